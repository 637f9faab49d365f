"""The project's own facts that tests hold the builds against: where its sources are, the version
that project(VERSION) in CMakeLists.txt gives, the release's folder name, the programs it ships
with the short description that each one's version resource gives, the licence's copyright line,
the DLLs a Windows program of the project may import, and the files of a store folder that hold
the stand-in's list and the removed links a test sets."""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The stand-in keeps one list per store folder, in this file (kListFileName in standin/store.h),
# and reads the links the user removed from the other (kRemovedFileName).
LIST_FILE_NAME = "jumplist.json"
REMOVED_FILE_NAME = "removed.txt"


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(corvane VERSION (\d+\.\d+\.\d+)\b", f.read(), re.M).group(1)


def release_top():
    """The one folder of the release zip, and the zip's name without .zip."""
    return "corvane-%s-win32" % project_version()


# Each Windows program of the release, by its build's target file, and its FileDescription: the
# short label that Explorer and Task Manager show.
SHIPPED_PROGRAMS = {
    "corvane.exe": "Corvane jump-list tool",
    "corvane-check.exe": "Checks a list for corvane before it ships",
    "corvane-delete.exe": "Removes the jump list that corvane set",
}


def licence_copyright():
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        return next(line.strip() for line in f if line.startswith("Copyright"))


def system_dlls():
    """The DLLs a Windows program of the project may import, from platform/system-dlls.txt."""
    with open(os.path.join(ROOT, "platform", "system-dlls.txt"), encoding="ascii") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def _read(*path):
    with open(os.path.join(ROOT, *path), "rb") as f:
        return f.read()


def usage_example():
    """The usage example's lines, as bytes."""
    return _read("examples", "readme.txt")


def usage_text():
    """The usage text the tool writes: tests/support/usage.txt, then the example with each line
    indented by two tabs."""
    return _read("tests", "support", "usage.txt") + b"".join(
        b"\t\t" + line for line in usage_example().splitlines(keepends=True))


def delete_usage():
    """corvane-delete's usage text: tests/support/delete_usage.txt."""
    return _read("tests", "support", "delete_usage.txt")


def unknown_command_tail():
    """What follows "Unknown command: " and the line itself."""
    return _read("tests", "support", "unknown_tail.txt")
