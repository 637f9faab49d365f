#!/usr/bin/python3
"""The checker's page: what it weighs, how soon it answers, and the module against the native
checker.

  page_bench.py --wasm-build build/wasm --native-build build/native [--quick | --smoke]

Prints:
  1. the size of corvane-check.html (goal: 160 KiB at most), of the module and of its loader;
  2. in Debian's headless Chromium, the time from navigation to the first result shown, for a
     link that holds the usage example (goal: under 100 ms), over fresh loads;
  3. the module's check under node (the JSON report and the picture, as the page asks for them)
     against the native checker's whole process on the same file, paired and interleaved, on the
     usage example and on a generated 100k-line list (goal at 100k: within 2x the native process).

--quick makes fewer runs; --smoke, which scripts/test-page runs, makes every figure on small
inputs and fails unless each one is produced, checking no goal.
"""
import argparse
import base64
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "readme.txt")
PAGE_GOAL = 160 * 1024
FIRST_RESULT_GOAL_MS = 100
NATIVE_RATIO_GOAL = 2.0


def goal(met):
    return "goal met" if met else "goal NOT met"


def generate(path, lines, seed):
    """Items across 1k categories, 5% separators and 1% malformed lines."""
    rng = random.Random(seed)
    with open(path, "wb") as f:
        for i in range(lines):
            kind = rng.random()
            if kind < 0.01:
                f.write(b"itme broken line %d\n" % i)
            elif kind < 0.06:
                f.write(b"separator Category %d\n" % rng.randrange(1000))
            else:
                f.write(b"item Category %d,C:\\Program Files\\App\\app%d.exe,--open %d,Entry %d\n"
                        % (rng.randrange(1000), i % 97, i, i))


def sizes(wasm_build):
    page = os.path.getsize(os.path.join(wasm_build, "corvane-check.html"))
    module = os.path.join(wasm_build, "checker", "page", "corvane-check-module")
    print("1. sizes")
    print("   corvane-check.html        %7.1f KiB  (%s: at most %d KiB)"
          % (page / 1024, goal(page <= PAGE_GOAL), PAGE_GOAL // 1024))
    print("   the module (.wasm)        %7.1f KiB" % (os.path.getsize(module + ".wasm") / 1024))
    print("   its loader (.js)          %7.1f KiB" % (os.path.getsize(module + ".js") / 1024))


def first_result(wasm_build, runs):
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service

    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-gpu"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    with open(EXAMPLE, "rb") as f:
        example = f.read()
    fragment = urllib.parse.urlencode({"name": "readme.txt", "list": base64.urlsafe_b64encode(
        example).decode().rstrip("=")})
    link = "file://%s#%s" % (os.path.abspath(os.path.join(wasm_build, "corvane-check.html")),
                             fragment)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    times = []
    try:
        for _ in range(runs + 1):
            driver.get("about:blank")
            driver.get(link)
            deadline = time.time() + 30
            shown = None
            while shown is None and time.time() < deadline:
                shown = driver.execute_script(
                    "const m = performance.getEntriesByName('corvane-check-shown');"
                    "return m.length ? m[0].startTime : null;")
            if shown is None:
                raise SystemExit("page_bench.py: the page showed no result")
            times.append(shown)
    finally:
        driver.quit()
    times = times[1:]  # the first load warms the browser's caches
    median = statistics.median(times)
    print("2. navigation to the first result (usage example, from a link), %d loads" % runs)
    print("   median %.1f ms, min %.1f ms, max %.1f ms  (%s: under %d ms)"
          % (median, min(times), max(times), goal(median < FIRST_RESULT_GOAL_MS),
             FIRST_RESULT_GOAL_MS))


def against_native(wasm_build, native_build, inputs, runs):
    node = shutil.which("node")
    timer = subprocess.Popen(
        [node, os.path.join(ROOT, "bench", "module_timer.js"),
         os.path.join(os.path.abspath(wasm_build), "checker", "page", "corvane-check-module.js"),
         os.path.join(ROOT, "checker", "page", "check_call.js")],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    native = os.path.join(native_build, "corvane-check")
    print("3. the module's check under node against the native process, %d pairs, interleaved"
          % runs)
    with tempfile.TemporaryDirectory() as scratch:
        picture = os.path.join(scratch, "picture.svg")
        for label, path, has_goal in inputs:
            folder, name = os.path.split(path)
            ratios, module_ms, native_ms = [], [], []
            for run in range(runs + 1):
                timer.stdin.write("%s\t%s\n" % (path, name))
                timer.stdin.flush()
                module_time = float(timer.stdout.readline().split()[0])
                start = time.perf_counter()
                subprocess.run([native, "--format", "json", "--svg", picture, name], cwd=folder,
                               stdout=subprocess.DEVNULL)
                native_time = (time.perf_counter() - start) * 1000
                if run:  # the first pair warms both
                    module_ms.append(module_time)
                    native_ms.append(native_time)
                    ratios.append(module_time / native_time)
            ratio = statistics.median(ratios)
            verdict = ("  (%s: within %.0fx)" % (goal(ratio <= NATIVE_RATIO_GOAL),
                                                 NATIVE_RATIO_GOAL)) if has_goal else ""
            print("   %-22s module %8.2f ms, native %8.2f ms, median ratio %.2f%s"
                  % (label, statistics.median(module_ms), statistics.median(native_ms), ratio,
                     verdict))
    timer.stdin.close()
    timer.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wasm-build", default=os.path.join(ROOT, "build", "wasm"))
    parser.add_argument("--native-build", default=os.path.join(ROOT, "build", "native"))
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--quick", action="store_true")
    mode.add_argument("--smoke", action="store_true")
    args = parser.parse_args()
    runs = 3 if args.smoke else 10 if args.quick else 30
    lines = 1000 if args.smoke else 100000
    sizes(args.wasm_build)
    first_result(args.wasm_build, runs)
    with tempfile.TemporaryDirectory() as scratch:
        generated = os.path.join(scratch, "generated.txt")
        generate(generated, lines, seed=27)
        against_native(args.wasm_build, args.native_build,
                       [("usage example", EXAMPLE, False),
                        ("%dk lines" % (lines // 1000), generated, not args.smoke)], runs)


if __name__ == "__main__":
    sys.exit(main())
