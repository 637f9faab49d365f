#!/usr/bin/env python3
"""Corvane's small run under Wine, next to a floor that makes the same Shell calls.

  wine_startup.py --keeper DESKTOP_KEEPER_EXE [--rounds N] [--runs N] BUILD...

For each Windows build folder (build/windows, build/windows-clang, or the build of another
checkout, to compare two in one sitting), times with hyperfine, in a private prefix of its own
(scripts/lib/wine_prefix.py, as the tests' own) under a wineserver and a desktop that stay up:
  - the usage example end to end: corvane.exe Contoso.GM.Readme.1 < examples/readme.txt, against
    the prefix's own Shell classes;
  - the floor: bench-com-floor.exe Contoso.GM.Readme.1 < examples/readme.txt from the same build,
    a program that reads the input and makes the tool's Shell calls for it in the tool's order
    (with the stand-in registered it stores the tool's document byte for byte), built with the
    same compiler and release flags.
All the commands of all the builds take turns, a few runs each, round after round (every other
round in the reverse order), so that the drift of a shared machine hits them alike. The k-th run
of corvane.exe in a round and the k-th of its floor make a pair; prints the medians, the ratio
over the floor as the median of the pairs' ratios with their interquartile range and number (the
goal is in bench/goals.py), the sizes of both programs, and the DLLs that the usage example loads
that the floor does not (WINEDEBUG=+loaddll), where a crypto provider would show. Then the same for
corvane-delete.exe over bench-delete-floor.exe, which makes its COM calls alone, with its size.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import wine_prefix  # noqa: E402

from goals import SHIPPED_SIZE_KIB, WINE_START_UP as GOAL  # noqa: E402

EXAMPLE = os.path.join(ROOT, "examples", "readme.txt")
APP_ID = "Contoso.GM.Readme.1"
CRYPTO_DLLS = {"rsaenh.dll", "crypt32.dll", "bcrypt.dll"}


def commands(build):
    exe = os.path.join(build, "corvane.exe")
    floor = os.path.join(build, "bench-com-floor.exe")
    for program in (exe, floor):
        if not os.path.exists(program):
            sys.exit("wine_startup: no %s (build the preset's corvane and bench-com-floor)" % program)
    return exe, floor


def hyperfine(command_lines, runs):
    """{command line: [seconds]} from one hyperfine call over all the command lines."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "--shell=bash", "--warmup", "2", "--runs", str(runs),
                        "--style", "none", "--export-json", out.name] + command_lines,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out.name, encoding="utf-8") as f:
            results = json.load(f)["results"]
    return {r["command"]: r["times"] for r in results}


def loaded_dlls(argv):
    env = dict(os.environ, WINEDEBUG="+loaddll")
    with open(EXAMPLE, "rb") as stdin:
        log = subprocess.run(["wine"] + argv, stdin=stdin, capture_output=True, env=env,
                             timeout=60).stderr.decode("utf-8", "replace")
    return {os.path.basename(name.replace("\\\\", "\\").replace("\\", "/")).lower()
            for name in re.findall(r'Loaded L"([^"]+)"', log)}


def shell_quote(path):
    return "'" + path.replace("'", "'\\''") + "'"


def take_turns(pairs, rounds, runs):
    """Times each build's (program, floor) command lines in turns, `runs` of each per round, every
    other round in the reverse order so that no command always follows the same one. Returns every
    time of each line, and each build's ratios of the k-th run of its program over the k-th of its
    floor in one round."""
    lines = [line for pair in pairs.values() for line in pair]
    times = {line: [] for line in lines}
    ratios = {build: [] for build in pairs}
    for round_ in range(rounds):
        order = lines if round_ % 2 == 0 else lines[::-1]
        taken = hyperfine(order, runs)
        for line in lines:
            times[line] += taken[line]
        for build, (program, floor) in pairs.items():
            ratios[build] += [p / f for p, f in zip(taken[program], taken[floor])]
    return times, ratios


def print_table(rows):
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        print("  " + "  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--runs", type=int, default=10, help="runs of each command per round")
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--keeper", required=True,
                        help="a Windows build's desktop-keeper.exe, which holds the desktop up")
    args = parser.parse_args()
    with wine_prefix.booted(args.keeper):
        measure(args)
        measure_delete(args)


def measure(args):
    # One run of each first, so that the prefix's first start of a program is not in the figures.
    for build in args.builds:
        with open(EXAMPLE, "rb") as stdin:
            subprocess.run(["wine", commands(os.path.abspath(build))[0], APP_ID], stdin=stdin,
                           capture_output=True, timeout=120)
    pairs = {}
    for build in args.builds:
        exe, floor = commands(os.path.abspath(build))
        pairs[build] = ("wine %s %s < %s" % (shell_quote(exe), APP_ID, shell_quote(EXAMPLE)),
                        "wine %s %s < %s" % (shell_quote(floor), APP_ID, shell_quote(EXAMPLE)))
    times, ratios = take_turns(pairs, args.rounds, args.runs)

    print("Small run under Wine: the usage example against a program that makes the same Shell "
          "calls")
    print("  median of %d runs each, in %d interleaved rounds" % (args.rounds * args.runs,
                                                                 args.rounds))
    rows = [["build", "corvane.exe", "floor", "over the floor, per pair", "goal <= %.2fx" % GOAL,
             "exe size", "floor size", "DLLs beyond the floor's"]]
    for build, (tool, floor) in pairs.items():
        tool_time, floor_time = statistics.median(times[tool]), statistics.median(times[floor])
        ratio = statistics.median(ratios[build])
        q1, _, q3 = statistics.quantiles(ratios[build], n=4, method="inclusive")
        exe, floor_exe = commands(os.path.abspath(build))
        extra = sorted(loaded_dlls([exe, APP_ID]) - loaded_dlls([floor_exe, APP_ID]) -
                       {"corvane.exe"})
        crypto = CRYPTO_DLLS & set(extra)
        rows.append([build, "%.1f ms" % (tool_time * 1e3), "%.1f ms" % (floor_time * 1e3),
                     "%.3fx (IQR %.3f-%.3fx, %d pairs)" % (ratio, q1, q3, len(ratios[build])),
                     "met" if ratio <= GOAL else "NOT MET",
                     "%d" % os.path.getsize(exe), "%d" % os.path.getsize(floor_exe),
                     ", ".join(extra) + (" (crypto: %s)" % ", ".join(sorted(crypto))
                                         if crypto else "")])
    print_table(rows)


def measure_delete(args):
    """corvane-delete.exe against bench-delete-floor.exe, which makes its COM calls alone, each
    for an id with no list (Wine's own DeleteList refuses it: both end with status 1), in turns and
    in pairs as above."""
    size_goal = dict(SHIPPED_SIZE_KIB)["corvane-delete.exe"] * 1024
    pairs = {}
    for build in args.builds:
        build = os.path.abspath(build)
        programs = [os.path.join(build, name) for name in ("corvane-delete.exe",
                                                           "bench-delete-floor.exe")]
        missing = [p for p in programs if not os.path.exists(p)]
        if missing:
            sys.exit("wine_startup: no %s (build the preset's corvane_delete and "
                     "bench-delete-floor)" % ", ".join(missing))
        # Both end with status 1 there, which hyperfine would take for a failed command.
        pairs[build] = ["wine %s %s 2>/dev/null || true" % (shell_quote(p), APP_ID)
                        for p in programs]
    times, ratios = take_turns(pairs, args.rounds, args.runs)
    print()
    print("corvane-delete under Wine against a program that makes the same COM calls")
    print("  median of %d runs each, in %d interleaved rounds" % (args.rounds * args.runs,
                                                                 args.rounds))
    rows = [["build", "corvane-delete.exe", "floor", "over the floor, per pair",
             "goal <= %.2fx" % GOAL, "exe size", "goal <= %d" % size_goal]]
    for build, (program, floor) in pairs.items():
        ratio = statistics.median(ratios[build])
        q1, _, q3 = statistics.quantiles(ratios[build], n=4, method="inclusive")
        size = os.path.getsize(os.path.join(build, "corvane-delete.exe"))
        rows.append([os.path.relpath(build),
                     "%.1f ms" % (statistics.median(times[program]) * 1e3),
                     "%.1f ms" % (statistics.median(times[floor]) * 1e3),
                     "%.3fx (IQR %.3f-%.3fx, %d pairs)" % (ratio, q1, q3, len(ratios[build])),
                     "met" if ratio <= GOAL else "NOT MET", "%d" % size,
                     "met" if size <= size_goal else "NOT MET"])
    print_table(rows)


if __name__ == "__main__":
    main()
