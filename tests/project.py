"""The project's own facts that tests hold the builds against: where its sources are, the version
that project(VERSION) in CMakeLists.txt gives, the release's folder name, the programs it ships
with the short description that each one's version resource gives, the licence's copyright line,
and the file of a store folder that holds the stand-in's list."""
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
}


def licence_copyright():
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        return next(line.strip() for line in f if line.startswith("Copyright"))
