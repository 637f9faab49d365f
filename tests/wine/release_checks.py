#!/usr/bin/env python3
"""Checks of the release as a Windows user gets it:

  release_checks.py same BUILD-A BUILD-B   two builds gave the same bytes for the exe, the DLL,
                                           the zip and SHA256SUMS
  release_checks.py zip BUILD              the zip that the release target made in BUILD holds
                                           what a release holds and nothing else; unpacked, its
                                           corvane.exe runs on the example under Wine, directly
                                           and in the forms of calling it that docs/windows.md
                                           gives for cmd

The zip check runs under Wine in the prefix of scripts/test-windows, with the stand-in registered.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import cases  # noqa: E402
from run_cases import store_file_name  # noqa: E402
from wine_host import windows_path  # noqa: E402

SAME_BYTES = ["corvane.exe", "corvane-shell-standin.dll", "corvane-%s-win32.zip", "SHA256SUMS"]
EXAMPLE_FILE = "examples\\readme.txt"


def check_same(first, second):
    results = []
    for name in [name.replace("%s", project_version(first)) for name in SAME_BYTES]:
        with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
            one, other = a.read(), b.read()
        problems = []
        if one != other:
            at = next((i for i, (x, y) in enumerate(zip(one, other)) if x != y),
                      min(len(one), len(other)))
            problems.append("first difference at byte 0x%x (sizes %d and %d)" % (
                at, len(one), len(other)))
        results.append(("two clean builds give the same %s" % name, problems))
    return results


def project_version(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.M).group(1)


def example_list(app_id):
    return dict(cases.EXAMPLE_LIST, appid=app_id)


# How docs/windows.md tells a user to call the program from cmd, run in the unpacked folder.
CMD_CASES = [
    ("cmd: corvane.exe App < list.txt", "Contoso.GM.Readme.1",
     ["cmd", "/c", "corvane.exe Contoso.GM.Readme.1 < %s" % EXAMPLE_FILE], None),
    ("cmd: type list.txt | corvane.exe App", "Contoso.GM.Readme.1",
     ["cmd", "/c", "type %s | corvane.exe Contoso.GM.Readme.1" % EXAMPLE_FILE], None),
    ("a batch file: the program and the list beside it, quoted", "Contoso.GM.Readme.1",
     ["cmd", "/c", "contoso-list.bat"],
     '@echo off\r\n"%%~dp0corvane.exe" Contoso.GM.Readme.1 < "%%~dp0%s"\r\n' % EXAMPLE_FILE),
]


def run_in(folder, command, stdin, store):
    env = dict(os.environ, CORVANE_SHELL_STORE=windows_path(store), WINEDEBUG="-all",
               LC_ALL="C.UTF-8")
    try:
        return subprocess.run(["wine"] + command, input=stdin, capture_output=True, env=env,
                              cwd=folder, timeout=60)
    except subprocess.TimeoutExpired as expired:
        return subprocess.CompletedProcess(command, -1, expired.stdout or b"", b"timed out")


def stored_problems(result, store, app_id):
    problems = []
    if result.returncode != 0:
        problems.append("exit status %d" % result.returncode)
    if result.stdout or result.stderr:
        problems.append("stdout %r, stderr %r" % (result.stdout, result.stderr))
    expected = store_file_name(app_id)
    if os.listdir(store) != [expected]:
        return problems + ["store holds %r, expected [%r]" % (os.listdir(store), expected)]
    with open(os.path.join(store, expected), "rb") as f:
        actual = json.loads(f.read().decode("ascii"))
    if actual != example_list(app_id):
        problems.append("stored %s" % json.dumps(actual))
    return problems


def check_zip(build):
    version = project_version(build)
    top = "corvane-%s-win32" % version
    path = os.path.join(build, top + ".zip")
    if not os.path.exists(path):
        return [("the release target made %s.zip" % top, ["no such file: %s" % path])]
    results = []
    with zipfile.ZipFile(path) as archive:
        files = sorted(i.filename for i in archive.infolist() if not i.is_dir())
        expected = sorted(top + "/" + name for name in
                          ["corvane.exe", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "README.txt",
                           "CHANGELOG.md", "docs/windows.md", "examples/readme.txt"])
        results.append(("%s.zip holds the program, its licence and notices, the read-me, the "
                         "change log, the guide and the example only" % top,
                        [] if files == expected else ["holds %r" % files]))
        work = tempfile.mkdtemp(prefix="corvane-zip-")
        try:
            archive.extractall(work)
            folder = os.path.join(work, top)
            with open(os.path.join(folder, "corvane.exe"), "rb") as packed, \
                    open(os.path.join(build, "corvane.exe"), "rb") as built:
                results.append(("the zip's corvane.exe is the one built",
                                [] if packed.read() == built.read() else ["the bytes differ"]))
            with open(os.path.join(folder, "examples", "readme.txt"), "rb") as f:
                example = f.read()
            results.extend(run_unpacked(folder, example))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return results


def run_unpacked(folder, example):
    results = []
    table = [("the unpacked corvane.exe sets the example's list", "Contoso.GM.Readme.1",
              ["corvane.exe", "Contoso.GM.Readme.1"], None)] + CMD_CASES
    for name, app_id, command, batch in table:
        store = tempfile.mkdtemp(prefix="corvane-store-")
        try:
            if batch:
                with open(os.path.join(folder, command[-1]), "w", newline="") as f:
                    f.write(batch)
            result = run_in(folder, command, example if command[0] != "cmd" else b"", store)
            results.append((name, stored_problems(result, store, app_id)))
        finally:
            shutil.rmtree(store, ignore_errors=True)
            if batch:
                os.remove(os.path.join(folder, command[-1]))
    return results


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "same":
        results = check_same(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "zip":
        results = check_zip(os.path.abspath(sys.argv[2]))
    else:
        sys.exit("usage: release_checks.py same BUILD-A BUILD-B | zip BUILD")
    failed = 0
    for name, problems in results:
        print("%s %s" % ("FAIL" if problems else "ok  ", name))
        for problem in problems:
            print("  " + problem)
        failed += bool(problems)
    print("%d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
