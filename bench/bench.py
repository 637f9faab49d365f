#!/usr/bin/python3
"""Corvane's benchmark: what a run costs next to the floors a user cannot go below.

  bench.py [--exe build/bench/corvane] [--windows-exe build/windows/corvane.exe]
           [--quick | --smoke]

Prints, from one run each:
  1. the usage example end to end against its floor, a static C program that reads the same input
     and commits the same document the same way (bench/store_floor.c), and against /bin/true;
  2. generated inputs of 10k, 100k and 1M lines against `wc -l` on the same file (ratio), and the
     time per line at each size; a 1M-line input over 10k categories as well;
  3. the peak resident size at each size, and per entry next to the size of the entry's strings;
  4. where the instructions go at 1M lines, by callgrind;
  5. the size of the Windows executable and the DLLs it imports;
  6. corvane-check against its floor, the tool's reading of the same list into a sink that keeps
     nothing (bench/read_floor.cc): instructions and paired wall time for each form at 100k and 1M
     lines, peak resident size against the tool's, and the time per line at 1M over 100k; its
     peak resident size on 1M malformed lines against the input's size and an allowance a line;
  7. a list crafted against the checker's hash index (bench/flood_list.cc) against a plain one of
     the same size.

Every ratio between two programs is taken per pair of runs made one after the other (in turns,
the order reversed every other pair, so that drift of the machine hits both), and printed as the
median over the pairs with the interquartile range and the number of pairs. The goals are in
bench/goals.py.

--quick makes fewer runs and no callgrind. --smoke, which the test command runs, makes every figure
on small inputs (about 1k lines for callgrind) and fails unless each one is produced: it checks the
benchmark itself, and says nothing about the goals.

Processes are started and timed by a small helper (bench/spawn.cc, built by CMake beside the
program, as scripts/bench does) that reaps them with wait4, which also gives the peak resident
size.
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

import goals

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "readme.txt")
APP_ID = "Contoso.Bench"

sys.path.insert(0, os.path.join(ROOT, "tests"))
from project import LIST_FILE_NAME  # noqa: E402


# The file in which the stand-in keeps the list of a store folder.
def store_file(store):
    return os.path.join(store, LIST_FILE_NAME)


def system_dlls():
    with open(os.path.join(ROOT, "platform", "system-dlls.txt"), encoding="ascii") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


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


def malformed_line(kind, name, n):
    """One of four malformed lines: an item with three fields, a command in the wrong case, a
    separator without a name, an unknown command."""
    if kind == 0:
        return "item %s,C:\\Program Files\\Contoso\\app.exe,%d\n" % (name, n)
    if kind == 1:
        return "Item %s,C:\\a.exe,b,c\n" % name
    if kind == 2:
        return "separator \n"
    return "open %s\n" % name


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
            out.append(malformed_line(n % 4, name, n))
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


def generate_malformed(path, lines, seed):
    """Only malformed lines, of the four kinds generate() makes, in random order: every line a
    problem for the checker and nothing filed by the tool."""
    rng = random.Random(seed)
    names = ["Category %03d" % i for i in range(1000)] + ["-"]
    out = []
    for n in range(lines):
        name = rng.choice(names)
        out.append(malformed_line(rng.randrange(4), name, n))
    with open(path, "w", encoding="ascii", newline="") as f:
        f.writelines(out)
    return Input(path, lines, 0, {}, (0, 0))


# --- processes ------------------------------------------------------------------------------------

SPAWNER = None
EMPTY_CXX = None
STORE_FLOOR = None
READ_FLOOR = None
FLOOD_LIST = None
CHECKER = None


def spawn(runs, argv, stdin_path, env):
    """Runs a command `runs` times through the helper; returns the list of (seconds, bytes)."""
    output = subprocess.run([SPAWNER, str(runs), stdin_path] + argv, env=env, check=True,
                            capture_output=True, text=True).stdout
    return [(int(t) / 1e9, int(r)) for t, r in (line.split() for line in output.splitlines())]


def paired(rounds, commands):
    """Runs each (argv, stdin, env) of `commands` once per round, in turns (every other round in
    the reverse order); returns per command its list of (seconds, bytes), one per round, so that
    the k-th runs of two commands make a pair."""
    results = [[] for _ in commands]
    for round_ in range(rounds):
        order = list(enumerate(commands))
        if round_ % 2:
            order.reverse()
        for i, (argv, stdin, env) in order:
            results[i] += spawn(1, argv, stdin, env)
    return results


def median_time(runs):
    return statistics.median(t for t, _ in runs)


def median_rss(runs):
    return statistics.median(r for _, r in runs)


def pair_ratios(runs, floor_runs):
    return [t / f for (t, _), (f, _) in zip(runs, floor_runs)]


def spread(ratios):
    """The median of per-pair ratios, with the interquartile range and the number of pairs."""
    median = statistics.median(ratios)
    if len(ratios) < 2:
        return median, "%.2fx (1 pair)" % median
    q1, _, q3 = statistics.quantiles(ratios, n=4, method="inclusive")
    return median, "%.2fx (IQR %.2f-%.2fx, %d pairs)" % (median, q1, q3, len(ratios))


def check_store(store, expected):
    """The committed document must hold exactly what the input filed, or the figures mean
    nothing."""
    with open(store_file(store), encoding="ascii") as f:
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

def stored_bytes(store):
    with open(store_file(store), "rb") as f:
        return f.read()


def small_run(exe, env, store, runs):
    print("1. Small run: the usage example end to end, %d runs of each in turns" % runs)
    app_id = "Contoso.GM.Readme.1"
    with open(EXAMPLE, "rb") as stdin:
        subprocess.run([exe, app_id], stdin=stdin, stdout=subprocess.DEVNULL, env=env, check=True)
    document = stored_bytes(store)
    floor = [STORE_FLOOR, store_file(store), document.decode("ascii")]
    # Beside the full run, the parts of it: the same binary writing only its usage text (start-up
    # and exit), and the full run with the stand-in's commit failed (no document, no store file).
    unstored = dict(env, CORVANE_SHELL_FAIL="CommitList")
    commands = [(floor, EXAMPLE, env), ([exe, app_id], EXAMPLE, env), (["/bin/true"], EXAMPLE, env),
                ([exe], EXAMPLE, env), ([exe, app_id], EXAMPLE, unstored),
                ([EMPTY_CXX], EXAMPLE, env)]
    results = paired(runs, commands)
    if stored_bytes(store) != document:
        sys.exit("bench: the floor did not store the tool's document")
    floor_runs = results[0]
    rows = [["", "time", "over the floor, per pair", "peak resident"],
            ["floor: read, then commit (static C)", ms(median_time(floor_runs)), "1.00x",
             mib(median_rss(floor_runs))]]
    labels = ["corvane", "/bin/true", "  corvane, usage text only", "  corvane, its commit failed",
              "empty C++ program, libstdc++ loaded"]
    for label, runs_ in zip(labels, results[1:]):
        rows.append([label, ms(median_time(runs_)), spread(pair_ratios(runs_, floor_runs))[1],
                     mib(median_rss(runs_))])
    table(rows)
    ratio, text = spread(pair_ratios(results[1], floor_runs))
    print("  corvane over the floor: %s (goal <= %.2fx: %s); over /bin/true: %s" %
          (text, goals.SMALL_RUN, goal(ratio <= goals.SMALL_RUN),
           spread(pair_ratios(results[1], results[2]))[1]))
    print()
    return median_rss(results[1])


def throughput(exe, env, store, inputs, runs, base_rss):
    print("2. Throughput and 3. memory: generated inputs, median of the runs shown")
    print("  items across %d categories (%s: across %d) and the user tasks, 5%% separators,"
          " 1%% malformed lines" % (inputs[0][1].categories, inputs[-1][0],
                                   inputs[-1][1].categories))
    rows = [["input", "runs", "wc -l", "corvane", "over wc -l, per pair", "per line",
             "peak resident", "per entry"]]
    results = {}
    for label, data in inputs:
        n = runs[label]
        wc_runs, tool_runs = paired(
            n, [(["/usr/bin/wc", "-l"], data.path, env), ([exe, APP_ID], data.path, env)])
        check_store(store, data.expected)
        tool_time, tool_rss = median_time(tool_runs), median_rss(tool_runs)
        per_entry = (tool_rss - base_rss) / data.entries
        ratio, text = spread(pair_ratios(tool_runs, wc_runs))
        results[label] = (tool_time, tool_rss, data, text)
        rows.append([label, n, ms(median_time(wc_runs)), ms(tool_time), text,
                     "%.0f ns" % (tool_time / data.lines * 1e9), mib(tool_rss),
                     "%.0f B" % per_entry])
    table(rows)
    print("  (per entry: peak resident above that of the small run, over the entries filed)")
    # The last three inputs: two sizes over the same categories, the larger over ten times as many.
    (middle, large, wide) = [label for label, _ in inputs[-3:]]
    t100k, rss100k, d100k, _ = results[middle]
    t1m, rss1m, d1m, wc_ratio = results[large]
    linearity = (t1m / d1m.lines) / (t100k / d100k.lines)
    # Reported with no goal: on Linux most of a large run is the stand-in's, not the tool's.
    print("  %s lines: %s wc -l" % (large, wc_ratio))
    print("  time per line, %s over %s: %.2fx" % (large, middle, linearity))
    t10k, _, d10k, _ = results[wide]
    print("  %d categories over %d at %s lines: %.2fx the time per line" %
          (d10k.categories, d1m.categories, large, (t10k / d10k.lines) / (t1m / d1m.lines)))
    slope = (rss1m - rss100k) / (d1m.entries - d100k.entries)
    units, items = d1m.string_units
    print("  memory from %s to %s lines: %.0f B per entry filed" % (middle, large, slope))
    print("  strings of an item: %.1f code units of path, arguments and title on average, "
          "%.0f B as UTF-16, %.0f B as the %d-byte wchar_t of this build" %
          (units / items, 2 * units / items, 4 * units / items, 4))
    print()
    return {label: (tool_rss, data) for label, (_, tool_rss, data, _) in results.items()}


# Phases of a run, by the inclusive cost of the functions that carry them out.
PHASES = [
    ("reading lines", ["corvane::LineReader::ReadInto<wchar_t>"]),
    ("splitting fields", ["corvane::SplitFields"]),
    ("creating entries", ["corvane::CreateLinkEntry", "corvane::CreateSeparatorEntry"]),
    ("filing into categories", ["corvane::JumpListBuilder::AddToCategory"]),
    ("handing categories over", ["DestinationList::AppendCategory",
                                 "DestinationList::AddUserTasks"]),
    ("committing", ["DestinationList::CommitList"]),
    ("storing", ["corvane::standin::FileStore::Replace"]),
    ("building the document", ["corvane::standin::JumpListDocument"]),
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


def where_time_goes(exe, env, label, data):
    print("4. Where the instructions go at %s lines (callgrind, inclusive of what each calls;" %
          label)
    print("   user space only: the kernel's side of reading, page faults and writing is not counted)")
    if not shutil.which("valgrind"):
        sys.exit("bench: valgrind is not installed (scripts/install-deps bench)")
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
        ("committing: copying the list", raw["committing"] - raw["storing"]),
        ("building the document", raw["building the document"]),
        ("writing the store", raw["storing"] - raw["building the document"]),
        ("releasing references", raw["releasing references"]),
        ("freeing objects", raw["freeing objects"]),
    ]
    phases.append(("start-up and the rest", total - sum(c for _, c in phases)))
    # A phase below zero means a function moved from under the one that was thought to call it:
    # the profile no longer splits the way PHASES says.
    negative = [label for label, count in phases if count < 0]
    if negative:
        sys.exit("bench: phases below zero, PHASES no longer matches the calls: " +
                 ", ".join(negative))
    rows = [["phase", "instructions", "share", "per line"]]
    for label, count in phases:
        rows.append([label, "{:,}".format(count), "%.1f%%" % (100.0 * count / total),
                     "%.0f" % (count / data.lines)])
    rows.append(["total", "{:,}".format(total), "100.0%", "%.0f" % (total / data.lines)])
    table(rows)
    print()


# What builds the programs of figure 5 with each compiler, as scripts/bench runs it when the cross
# compilers are here.
def windows_build(preset):
    return ("cmake --preset %s && cmake --build --preset %s --target corvane corvane_check"
            " corvane_delete" % (preset, preset))


def windows_size(path, required):
    """Figure 5 for the build of `path` (the one that ships, mingw-w64's gcc) and for clang's beside
    it, which only the release's own choice of compiler keeps from shipping."""
    folder = os.path.dirname(path)
    for build, preset, needed in [(folder, "windows", required),
                                  (os.path.join(os.path.dirname(folder), "windows-clang"),
                                   "windows-clang", False)]:
        print("5. Windows executables (%s): %s" % (preset, os.path.relpath(build, ROOT)))
        windows_sizes(path if build == folder else os.path.join(build, "corvane.exe"), preset,
                      needed)


def windows_sizes(path, preset, required):
    folder = os.path.dirname(path)
    for name, goal_kib in goals.SHIPPED_SIZE_KIB:
        program = path if name == "corvane.exe" else os.path.join(folder, name)
        print("  %s" % name)
        if not os.path.exists(program):
            message = "not built (scripts/install-deps windows, then: %s)" % windows_build(preset)
            if required:
                sys.exit("bench: %s is %s" % (name, message))
            print("    " + message)
            continue
        pe = pefile.PE(program)
        size = os.path.getsize(program)
        beyond = goals.SHIPPED_SIZE_BEYOND_KIB.get(name)
        print("    size %d bytes (%.1f KiB; goal <= %d KiB: %s%s)" %
              (size, size / 1024, goal_kib, goal(size <= goal_kib * 1024),
               "" if beyond is None else "; beyond, <= %d KiB: %s" % (
                   beyond, goal(size <= beyond * 1024))))
        print("    sections: %s" % ", ".join(
            "%s %.1f KiB" % (section.Name.rstrip(b"\0").decode("ascii"),
                             section.SizeOfRawData / 1024)
            for section in pe.sections))
        dlls = [entry.dll.decode("ascii") for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
        foreign = [d for d in dlls if d.lower() not in system_dlls()]
        print("    imports: %s" % (", ".join(dlls) or "none"))
        print("    system DLLs only: %s%s" % (goal(not foreign),
                                              "" if not foreign else " (%s)" % ", ".join(foreign)))


CHECKER_FORMS = ["text", "json", "sarif", "--svg"]


def instructions(argv):
    """User-space instructions of one run, counted by cachegrind without its cache model."""
    run = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                          "--cachegrind-out-file=/dev/null"] + argv, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True)
    match = re.search(r"I\s+refs:\s+([\d,]+)", run.stderr)
    if not match:
        sys.exit("bench: no instruction count from cachegrind for %s" % argv[0])
    return int(match.group(1).replace(",", ""))


def checker_argv(form, path, picture):
    # The exit status says whether problems reach --fail-on; here it must say only that it ran.
    options = ["--svg", picture] if form == "--svg" else ["--format", form]
    return [CHECKER, "--fail-on", "never"] + options + [path]


def malformed_memory(exe, env, picture, label, data, runs):
    """Figure 6's last part: the checker's peak resident size in each form on a list of malformed
    lines only, where every line is a problem to report, against the input's size and a fixed
    allowance per line; the tool's on the same input beside it. Returns the goals judged."""
    size = os.path.getsize(data.path)
    bound = size + goals.CHECKER_MALFORMED_BYTES_PER_LINE * data.lines
    print("  %s malformed lines (%s): peak resident against the input's size + %d B a line, %s" %
          (label, mib(size), goals.CHECKER_MALFORMED_BYTES_PER_LINE, mib(bound)))
    commands = [(checker_argv(form, data.path, picture), data.path, env) for form in CHECKER_FORMS]
    results = paired(runs, commands + [([exe, APP_ID], data.path, env)])
    tool_rss = median_rss(results[-1])
    rows = [["form", "peak resident", "over the bound", "over the tool's", "goal"]]
    judged = []
    for form, form_runs in zip(CHECKER_FORMS, results):
        rss = median_rss(form_runs)
        rows.append([form, mib(rss), "%.2fx" % (rss / bound), "%.1fx" % (rss / tool_rss),
                     goal(rss <= bound)])
        judged.append(("%s malformed %s peak resident <= the input + %d B a line" %
                       (label, form, goals.CHECKER_MALFORMED_BYTES_PER_LINE), rss <= bound))
    rows.append(["corvane, for reference", mib(tool_rss), "%.2fx" % (tool_rss / bound), "1.0x",
                 ""])
    table(rows)
    return judged


def checker_floor(exe, env, folder, inputs, runs, tool_memory, count_instructions, malformed):
    """Figure 6: each form of corvane-check over the tool's reading of the same list, and its
    memory on a list of malformed lines (`malformed`: label, input and runs)."""
    print("6. corvane-check against its floor (the tool's reading into a sink that keeps nothing);"
          " --svg writes the picture and the text form")
    picture = os.path.join(folder, "menu.svg")
    times = {}
    rows = [["input", "form", "instructions", "over the floor", "wall", "over the floor, per pair",
             "peak resident", "over the tool's"]]
    judged = []
    for label, data in inputs:
        commands = [([READ_FLOOR, data.path], data.path, env)] + [
            (checker_argv(form, data.path, picture), data.path, env) for form in CHECKER_FORMS]
        results = paired(runs[label], commands)
        floor_runs = results[0]
        floor_count = instructions([READ_FLOOR, data.path]) if count_instructions else None
        tool_rss = tool_memory[label][0]
        rows.append([label, "floor", "{:,}".format(floor_count) if floor_count else "-", "1.00x",
                     ms(median_time(floor_runs)), "1.00x", mib(median_rss(floor_runs)),
                     "%.2fx" % (median_rss(floor_runs) / tool_rss)])
        times[(label, "floor")] = median_time(floor_runs)
        for form, form_runs in zip(CHECKER_FORMS, results[1:]):
            count = instructions(checker_argv(form, data.path, picture)) \
                if count_instructions else None
            ratio, text = spread(pair_ratios(form_runs, floor_runs))
            rss = median_rss(form_runs)
            times[(label, form)] = median_time(form_runs)
            over = count / floor_count if count else None
            rows.append([label, form, "{:,}".format(count) if count else "-",
                         "%.2fx" % over if over else "-", ms(median_time(form_runs)), text,
                         mib(rss), "%.2fx" % (rss / tool_rss)])
            limit = goals.CHECKER_SVG_INSTRUCTIONS if form == "--svg" else goals.CHECKER_INSTRUCTIONS
            if over:
                judged.append(("%s %s instructions <= %.1fx" % (label, form, limit), over <= limit))
            if label == inputs[-1][0] and form != "--svg":
                judged.append(("%s %s paired wall <= %.1fx" % (label, form, goals.CHECKER_WALL_1M),
                               ratio <= goals.CHECKER_WALL_1M))
            judged.append(("%s %s peak resident <= the tool's" % (label, form), rss <= tool_rss))
    table(rows)
    (small, small_data), (large, large_data) = inputs[0], inputs[-1]
    linear = []
    for form in ["floor"] + CHECKER_FORMS:
        per_line = ((times[(large, form)] / large_data.lines) /
                    (times[(small, form)] / small_data.lines))
        linear.append("%s %.2fx" % (form, per_line))
        if form != "floor":
            judged.append(("%s time per line %s over %s <= %.1fx" %
                           (form, large, small, goals.CHECKER_LINEAR),
                           per_line <= goals.CHECKER_LINEAR))
    print("  time per line, %s over %s (medians): %s" % (large, small, ", ".join(linear)))
    judged += malformed_memory(exe, env, picture, *malformed)
    print("  goals: %d of %d met%s" % (sum(met for _, met in judged), len(judged), "".join(
        "\n    NOT MET: " + name for name, met in judged if not met)))
    print()


def checker_flood(env, folder, count, runs):
    """Figure 7: a list crafted against the checker's hash as built, over a plain list of the
    same shape and size."""
    print("7. corvane-check on %d category names crafted to fall into one cluster of its hash "
          "table, against as many plain ones" % count)
    paths = {}
    for kind in ("flood", "plain"):
        paths[kind] = os.path.join(folder, "%s-%d.txt" % (kind, count))
        with open(paths[kind], "wb") as out:
            subprocess.run([FLOOD_LIST, str(count), "7"] + ([] if kind == "flood" else ["plain"]),
                           stdout=out, check=True)
    if os.path.getsize(paths["flood"]) != os.path.getsize(paths["plain"]):
        sys.exit("bench: the crafted and the plain list differ in size")
    flood_runs, plain_runs = paired(runs, [(checker_argv("text", paths[k], None), paths[k], env)
                                           for k in ("flood", "plain")])
    ratio, text = spread(pair_ratios(flood_runs, plain_runs))
    print("  crafted %s, plain %s (%s each): crafted over plain %s (goal <= %.1fx: %s)" %
          (ms(median_time(flood_runs)), ms(median_time(plain_runs)),
           mib(os.path.getsize(paths["flood"])), text, goals.CHECKER_FLOOD,
           goal(ratio <= goals.CHECKER_FLOOD)))
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "bench", "corvane"))
    parser.add_argument("--windows-exe",
                        default=os.path.join(ROOT, "build", "windows", "corvane.exe"))
    speed = parser.add_mutually_exclusive_group()
    speed.add_argument("--quick", action="store_true",
                       help="fewer runs and no callgrind, for trying the script itself")
    speed.add_argument("--smoke", action="store_true",
                       help="every figure on small inputs, failing unless each is produced")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    global SPAWNER, EMPTY_CXX, STORE_FLOOR, READ_FLOOR, FLOOD_LIST, CHECKER
    helpers = os.path.dirname(exe)
    SPAWNER = os.path.join(helpers, "bench-spawn")
    EMPTY_CXX = os.path.join(helpers, "bench-empty-cxx")
    STORE_FLOOR = os.path.join(helpers, "bench-store-floor")
    READ_FLOOR = os.path.join(helpers, "bench-read-floor")
    FLOOD_LIST = os.path.join(helpers, "bench-flood-list")
    CHECKER = os.path.join(helpers, "corvane-check")
    for program in (exe, SPAWNER, EMPTY_CXX, STORE_FLOOR, READ_FLOOR, FLOOD_LIST, CHECKER):
        if not os.access(program, os.X_OK):
            sys.exit("bench: no executable at %s (scripts/bench builds it)" % program)

    with tempfile.TemporaryDirectory(prefix="corvane-bench-") as folder:
        store = os.path.join(folder, "store")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "CORVANE_SHELL_STORE": store,
               "LC_ALL": "C"}
        print("Corvane benchmark: %s" % exe)
        print()
        os.makedirs(store)
        base_rss = small_run(exe, env, store, 20 if args.smoke else 100 if args.quick else 1000)

        # (label, lines, categories, runs): the last three as throughput() reads them.
        if args.smoke:
            sizes = [("1k", 1_000, 100, 3), ("2k", 2_000, 100, 3), ("2k/1k", 2_000, 1000, 3)]
        else:
            sizes = [("10k", 10_000, 1000, 21), ("100k", 100_000, 1000, 11),
                     ("1M", 1_000_000, 1000, 5), ("1M/10k", 1_000_000, 10_000, 5)]
            if args.quick:
                sizes = [(label, lines, categories, 3) for label, lines, categories, _ in sizes]
        inputs = [(label, generate(os.path.join(folder, label.replace("/", "-") + ".txt"), lines,
                                   categories, seed))
                  for seed, (label, lines, categories, _) in enumerate(sizes, 1)]
        runs = {label: count for label, _, _, count in sizes}
        tool_memory = throughput(exe, env, store, inputs, runs, base_rss)
        if not args.quick:
            # The 1M-line input, or for the smoke the first one.
            label, data = inputs[0] if args.smoke else inputs[2]
            where_time_goes(exe, env, label, data)
        windows_size(os.path.abspath(args.windows_exe), required=args.smoke)
        print()
        # The two sizes over the same categories: for the smoke its first two, else 100k and 1M.
        checked = inputs[:2] if args.smoke else inputs[1:3]
        checker_runs = {label: 3 if args.smoke or args.quick else {"100k": 11, "1M": 5}[label]
                        for label, _ in checked}
        malformed_lines = 2_000 if args.smoke else 1_000_000
        malformed = ("2k" if args.smoke else "1M", generate_malformed(
            os.path.join(folder, "malformed.txt"), malformed_lines, len(sizes) + 1),
            3 if args.smoke or args.quick else 5)
        checker_floor(exe, env, folder, checked, checker_runs, tool_memory,
                      count_instructions=not args.quick, malformed=malformed)
        checker_flood(env, folder, 2_000 if args.smoke else 200_000,
                      3 if args.smoke or args.quick else 5)


if __name__ == "__main__":
    main()
