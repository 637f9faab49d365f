#!/usr/bin/env python3
"""Checks under strace that a commit syncs the temporary file before its rename and the folder
after it: the order that makes a committed list survive a crash.

  check_syncs.py --exe build/native/corvane --input examples/readme.txt

Exits 77 (skipped) when strace cannot trace here, as in a container that forbids ptrace."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--input", required=True)
    options = parser.parse_args()
    if not shutil.which("strace"):
        print("skip: strace is not installed (scripts/install-deps installs it)")
        return SKIPPED
    if subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True).returncode != 0:
        print("skip: strace cannot trace processes here")
        return SKIPPED

    work = tempfile.mkdtemp(prefix="corvane-syncs-")
    try:
        store = os.path.join(work, "store")
        log = os.path.join(work, "trace")
        # The store exists already, as it does for every commit but the first.
        os.makedirs(store)
        env = dict(os.environ, CORVANE_SHELL_STORE=store)
        env.pop("CORVANE_SHELL_FAIL", None)
        # LeakSanitizer cannot run under ptrace; the sanitizer build's other checks still do.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        with open(options.input, "rb") as stdin:
            subprocess.run(["strace", "-f", "-o", log, "-e",
                            "trace=openat,open,fsync,fdatasync,rename,renameat,renameat2",
                            options.exe, "App"], stdin=stdin, env=env, check=True)
        with open(log) as f:
            calls = [re.sub(r"^\d+ +", "", line.strip()) for line in f]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    temporary = folder = None
    order = []
    for call in calls:
        opened = re.match(r'open(?:at)?\(.*"([^"]*)".*\)\s+=\s+(\d+)$', call)
        if opened and "/.incoming-" in opened.group(1):
            temporary = opened.group(2)
        elif opened and opened.group(1) == store and "O_DIRECTORY" in call:
            folder = opened.group(2)
        elif re.match(r"f(data)?sync\((\d+)\)\s+=\s+0", call):
            fd = re.match(r"f(?:data)?sync\((\d+)\)", call).group(1)
            order.append("sync file" if fd == temporary else
                         "sync folder" if fd == folder else "sync " + fd)
        elif re.match(r"rename(at2?)?\(.*\)\s+=\s+0", call):
            order.append("rename")
    if order != ["sync file", "rename", "sync folder"]:
        print("the commit made %r, expected sync file, rename, sync folder" % order)
        print("\n".join(calls))
        return 1
    print("ok: sync file, rename, sync folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
