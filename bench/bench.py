#!/usr/bin/python3
"""Corvane's benchmark: what a run costs next to the floors a user cannot go below.

  bench.py [--exe build/bench/corvane] [--windows-exe build/windows/corvane.exe] [--quick]

Prints, from one run each:
  1. the usage example end to end against /bin/true (median of many runs, ratio);
  2. generated inputs of 10k, 100k and 1M lines against `wc -l` on the same file (ratio), and the
     time per line at each size; a 1M-line input over 10k categories as well;
  3. the peak resident size at each size, and per entry next to the size of the entry's strings;
  4. where the instructions go at 1M lines, by callgrind;
  5. the size of the Windows executable and the DLLs it imports.

Processes are started and timed by a small helper (bench/spawn.cc, built by CMake beside the
program, as scripts/bench does) that reaps them with wait4,
which also gives the peak resident size; the floor and the tool run alternately, a few runs at a
time, so that drift of the machine hits both.
"""
import argparse
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "readme.txt")
APP_ID = "Contoso.Bench"

sys.path.insert(0, os.path.join(ROOT, "tests", "wine"))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from project import LIST_FILE_NAME  # noqa: E402
from system_dlls import SYSTEM_DLLS  # noqa: E402


# --- inputs ---------------------------------------------------------------------------------------

class Input:
    """A generated input file and what the stand-in must store for it."""

    def __init__(self, path, lines, categories, expected, string_units):
        self.path = path
        self.lines = lines
        self.categories = categories
        self.expected = expected  # category name -> entry count; "-" are the user tasks
        self.string_units = string_units  # code units of path, arguments and title over all items

    @property
    def entries(self):
        return sum(self.expected.values())

    @property
    def items(self):
        return self.string_units[1]


def generate(path, lines, categories, seed):
    """Items across `categories` categories and the user tasks, about 5% separators and 1%
    malformed lines of four kinds, in random order of category."""
    rng = random.Random(seed)
    width = len(str(categories - 1))
    names = ["Category %0*d" % (width, i) for i in range(categories)]
    expected = {}
    units = 0
    items = 0
    out = []
    for n in range(lines):
        roll = rng.random()
        name = "-" if rng.random() < 0.01 else names[rng.randrange(categories)]
        if roll < 0.01:
            kind = n % 4
            if kind == 0:
                out.append("item %s,C:\\Program Files\\Contoso\\app.exe,%d\n" % (name, n))
            elif kind == 1:
                out.append("Item %s,C:\\a.exe,b,c\n" % name)
            elif kind == 2:
                out.append("separator \n")
            else:
                out.append("open %s\n" % name)
            continue
        expected[name] = expected.get(name, 0) + 1
        if roll < 0.06:
            out.append("separator %s\n" % name)
            continue
        program = "C:\\Program Files\\Contoso\\app%03d.exe" % rng.randrange(1000)
        arguments = "--open \"C:\\Users\\Public\\Documents\\file%07d.txt\"" % n
        title = "Document %07d" % n
        out.append("item %s,%s,%s,%s\n" % (name, program, arguments, title))
        units += len(program) + len(arguments) + len(title)
        items += 1
    with open(path, "w", encoding="ascii", newline="") as f:
        f.writelines(out)
    return Input(path, lines, categories, expected, (units, items))


# --- processes ------------------------------------------------------------------------------------

SPAWNER = None
EMPTY_CXX = None


def spawn(runs, argv, stdin_path, env):
    """Runs a command `runs` times through the helper; returns the list of (seconds, bytes)."""
    output = subprocess.run([SPAWNER, str(runs), stdin_path] + argv, env=env, check=True,
                            capture_output=True, text=True).stdout
    return [(int(t) / 1e9, int(r)) for t, r in (line.split() for line in output.splitlines())]


def alternate(runs, commands, chunk=10):
    """Runs each (argv, stdin, env) of `commands` in turn, `chunk` runs at a time, `runs` times in
    all; returns per command the median time and the median peak resident size."""
    results = [[] for _ in commands]
    done = 0
    while done < runs:
        count = min(chunk, runs - done)
        for i, (argv, stdin, env) in enumerate(commands):
            results[i] += spawn(count, argv, stdin, env)
        done += count
    return [(statistics.median(t for t, _ in r), statistics.median(s for _, s in r))
            for r in results]


def check_store(store, expected):
    """The committed document must hold exactly what the input filed, or the figures mean
    nothing."""
    with open(os.path.join(store, LIST_FILE_NAME), encoding="ascii") as f:
        document = json.load(f)
    found = {c["name"]: len(c["items"]) for c in document["categories"]}
    if document["tasks"]:
        found["-"] = len(document["tasks"])
    names = [c["name"] for c in document["categories"]]
    if found != expected or names != sorted(names):
        sys.exit("bench: the stored list does not match the input")


# --- reporting ------------------------------------------------------------------------------------

def ms(seconds):
    return "%.3f ms" % (seconds * 1e3)


def mib(size):
    return "%.1f MiB" % (size / (1 << 20))


def goal(met):
    return "met" if met else "NOT MET"


def table(rows):
    widths = [max(len(str(row[i])) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        print("  " + "  ".join(str(cell).ljust(w) for cell, w in zip(row, widths)).rstrip())


# --- the five figures -----------------------------------------------------------------------------

def small_run(exe, env, runs):
    print("1. Small run: the usage example end to end, median of %d runs" % runs)
    # Beside the full run, the parts of it: the same binary writing only its usage text (start-up
    # and exit), and the full run with the stand-in's commit failed (no document, no store file).
    unstored = dict(env, CORVANE_SHELL_FAIL="CommitList")
    commands = [(["/bin/true"], EXAMPLE, env), ([exe, "Contoso.GM.Readme.1"], EXAMPLE, env),
                ([exe], EXAMPLE, env), ([exe, "Contoso.GM.Readme.1"], EXAMPLE, unstored)]
    commands.append(([EMPTY_CXX], EXAMPLE, env))
    results = alternate(runs, commands)
    (true_time, true_rss), (tool_time, tool_rss) = results[:2]
    rows = [["", "time", "ratio", "peak resident"],
            ["/bin/true", ms(true_time), "1.00x", mib(true_rss)],
            ["corvane", ms(tool_time), "%.2fx" % (tool_time / true_time), mib(tool_rss)]]
    for label, (time_, rss) in zip(["  usage text only", "  full run, its commit failed"],
                                   results[2:4]):
        rows.append([label, ms(time_), "%.2fx" % (time_ / true_time), mib(rss)])
    empty_time, empty_rss = results[4]
    rows.append(["empty C++ program, libstdc++ loaded", ms(empty_time),
                 "%.2fx" % (empty_time / true_time), mib(empty_rss)])
    table(rows)
    ratio = tool_time / true_time
    print("  ratio %.2fx /bin/true (goal <= 1.5x: %s)" % (ratio, goal(ratio <= 1.5)))
    print()
    return tool_rss


def throughput(exe, env, store, inputs, runs, base_rss):
    print("2. Throughput and 3. memory: generated inputs, median of the runs shown")
    print("  items across 1k categories (1M/10k: across 10k) and the user tasks, 5% separators,"
          " 1% malformed lines")
    rows = [["input", "runs", "wc -l", "corvane", "ratio", "per line", "peak resident",
             "per entry"]]
    results = {}
    for label, data in inputs:
        n = runs[label]
        (wc_time, _), (tool_time, tool_rss) = alternate(
            n, [(["/usr/bin/wc", "-l"], data.path, env), ([exe, APP_ID], data.path, env)],
            chunk=1)
        check_store(store, data.expected)
        per_entry = (tool_rss - base_rss) / data.entries
        results[label] = (tool_time, tool_rss, data, tool_time / wc_time)
        rows.append([label, n, ms(wc_time), ms(tool_time), "%.1fx" % (tool_time / wc_time),
                     "%.0f ns" % (tool_time / data.lines * 1e9), mib(tool_rss),
                     "%.0f B" % per_entry])
    table(rows)
    print("  (per entry: peak resident above that of the small run, over the entries filed)")
    t100k, rss100k, d100k, _ = results["100k"]
    t1m, rss1m, d1m, wc_ratio = results["1M"]
    linearity = (t1m / d1m.lines) / (t100k / d100k.lines)
    print("  1M lines: %.1fx wc -l (goal <= 25x: %s)" % (wc_ratio, goal(wc_ratio <= 25)))
    print("  time per line, 1M over 100k: %.2fx (goal <= 1.1x: %s)" %
          (linearity, goal(linearity <= 1.1)))
    if "1M/10k" in results:
        t10k, _, d10k, _ = results["1M/10k"]
        print("  10k categories over 1k at 1M lines: %.2fx the time per line" %
              ((t10k / d10k.lines) / (t1m / d1m.lines)))
    slope = (rss1m - rss100k) / (d1m.entries - d100k.entries)
    units, items = d1m.string_units
    print("  memory from 100k to 1M lines: %.0f B per entry filed" % slope)
    print("  strings of an item: %.1f code units of path, arguments and title on average, "
          "%.0f B as UTF-16, %.0f B as the %d-byte wchar_t of this build" %
          (units / items, 2 * units / items, 4 * units / items, 4))
    print()


# Phases of a run, by the inclusive cost of the functions that carry them out.
PHASES = [
    ("reading lines", ["corvane::LineReader::ReadLine"]),
    ("splitting fields", ["corvane::SplitFields"]),
    ("creating entries", ["corvane::CreateLinkEntry", "corvane::CreateSeparatorEntry"]),
    ("filing into categories", ["corvane::JumpListBuilder::AddToCategory"]),
    ("handing categories over", ["DestinationList::AppendCategory",
                                 "DestinationList::AddUserTasks"]),
    ("committing (document)", ["DestinationList::CommitList"]),
    ("writing the store", ["corvane::standin::FileStore::Replace"]),
    ("releasing references", ["corvane::JumpListBuilder::~JumpListBuilder"]),
    ("freeing objects", ["corvane::standin::EndOfApartment"]),
    ("the command loop", ["corvane::RunCommandLoop"]),
]


def inclusive_costs(profile):
    """Inclusive instruction counts by function name, from callgrind_annotate."""
    output = subprocess.run(
        ["callgrind_annotate", "--inclusive=yes", "--threshold=100", profile],
        capture_output=True, text=True, check=True).stdout
    costs = {}
    total = None
    for line in output.splitlines():
        match = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(.*)$", line)
        if not match:
            continue
        count = int(match.group(1).replace(",", ""))
        rest = match.group(2)
        if rest.startswith("PROGRAM TOTALS"):
            total = count
            continue
        name = rest.split(":", 1)[1] if ":" in rest.split(" ")[0] else rest
        name = re.sub(r"\s*\[[^\]]*\]\s*$", "", name)
        costs[name] = max(costs.get(name, 0), count)
    return total, costs


def cost_of(costs, names):
    """The inclusive cost of each named function (its thunks and clones count once), summed."""
    def one(name):
        pattern = re.compile(r"(^|[\s:])" + re.escape(name) + r"(\[abi:[^\]]*\])?\(")
        found = [c for n, c in costs.items() if pattern.search(n)]
        if not found:
            # A renamed or inlined function would otherwise count as a phase that costs nothing.
            sys.exit("bench: no function %s in the instruction profile" % name)
        return max(found)
    return sum(one(name) for name in names)


def where_time_goes(exe, env, data):
    print("4. Where the instructions go at 1M lines (callgrind, inclusive of what each calls;")
    print("   user space only: the kernel's side of reading, page faults and writing is not counted)")
    if not shutil.which("valgrind"):
        print("  valgrind is not installed")
        print()
        return
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "callgrind.out")
        with open(data.path, "rb") as stdin:
            subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile,
                            exe, APP_ID], stdin=stdin, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env, check=True)
        total, costs = inclusive_costs(profile)
    raw = {label: cost_of(costs, prefixes) for label, prefixes in PHASES}
    loop = raw.pop("the command loop")
    phases = [
        ("reading lines", raw["reading lines"]),
        ("splitting fields", raw["splitting fields"]),
        ("creating entries", raw["creating entries"]),
        ("filing into categories", raw["filing into categories"]),
        ("the rest of the command loop", loop - raw["reading lines"] - raw["splitting fields"] -
         raw["creating entries"] - raw["filing into categories"]),
        ("handing categories over", raw["handing categories over"]),
        ("committing: building the document",
         raw["committing (document)"] - raw["writing the store"]),
        ("writing the store", raw["writing the store"]),
        ("releasing references", raw["releasing references"] - raw["committing (document)"] -
         raw["handing categories over"]),
        ("freeing objects", raw["freeing objects"]),
    ]
    phases.append(("start-up and the rest", total - sum(c for _, c in phases)))
    rows = [["phase", "instructions", "share", "per line"]]
    for label, count in phases:
        rows.append([label, "{:,}".format(count), "%.1f%%" % (100.0 * count / total),
                     "%.0f" % (count / data.lines)])
    rows.append(["total", "{:,}".format(total), "100.0%", "%.0f" % (total / data.lines)])
    table(rows)
    print()


def windows_size(path):
    print("5. Windows executable: %s" % os.path.relpath(path, ROOT))
    if not os.path.exists(path):
        print("  not built (the Windows build makes it: cmake --preset windows && "
              "cmake --build --preset windows)")
        return
    pe = pefile.PE(path)
    size = os.path.getsize(path)
    print("  size %d bytes (%.1f KiB; goal <= 96 KiB: %s)" %
          (size, size / 1024, goal(size <= 96 * 1024)))
    print("  sections: %s" % ", ".join(
        "%s %.1f KiB" % (section.Name.rstrip(b"\0").decode("ascii"), section.SizeOfRawData / 1024)
        for section in pe.sections))
    dlls = [entry.dll.decode("ascii") for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    print("  imports: %s" % (", ".join(dlls) or "none"))
    print("  system DLLs only: %s%s" % (goal(not foreign),
                                        "" if not foreign else " (%s)" % ", ".join(foreign)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "bench", "corvane"))
    parser.add_argument("--windows-exe",
                        default=os.path.join(ROOT, "build", "windows", "corvane.exe"))
    parser.add_argument("--quick", action="store_true",
                        help="fewer runs and no callgrind, for trying the script itself")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    global SPAWNER, EMPTY_CXX
    helpers = os.path.dirname(exe)
    SPAWNER = os.path.join(helpers, "bench-spawn")
    EMPTY_CXX = os.path.join(helpers, "bench-empty-cxx")
    for program in (exe, SPAWNER, EMPTY_CXX):
        if not os.access(program, os.X_OK):
            sys.exit("bench: no executable at %s (scripts/bench builds it)" % program)

    with tempfile.TemporaryDirectory(prefix="corvane-bench-") as folder:
        store = os.path.join(folder, "store")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "CORVANE_SHELL_STORE": store,
               "LC_ALL": "C"}
        print("Corvane benchmark: %s" % exe)
        print()
        base_rss = small_run(exe, env, 100 if args.quick else 1000)

        inputs = [
            ("10k", generate(os.path.join(folder, "10k.txt"), 10_000, 1000, 1)),
            ("100k", generate(os.path.join(folder, "100k.txt"), 100_000, 1000, 2)),
            ("1M", generate(os.path.join(folder, "1M.txt"), 1_000_000, 1000, 3)),
            ("1M/10k", generate(os.path.join(folder, "1M-10k.txt"), 1_000_000, 10_000, 4)),
        ]
        runs = {"10k": 21, "100k": 11, "1M": 5, "1M/10k": 5}
        if args.quick:
            runs = {label: 3 for label in runs}
        throughput(exe, env, store, inputs, runs, base_rss)
        if not args.quick:
            where_time_goes(exe, env, inputs[2][1])
        windows_size(os.path.abspath(args.windows_exe))


if __name__ == "__main__":
    main()
