"""The release as a Windows user gets it: two clean clones give the same bytes for the binaries
and every asset of the release, and the zip that scripts/release made, unpacked, runs its
corvane.exe on the example under Wine, directly and in the forms of calling it that
docs/windows.md gives for cmd, and its corvane-delete.exe removes that list again. What the zip
holds is checked in tests/release/test_release.py."""
import json
import os
import zipfile

import pytest

from e2e.cases import EXAMPLE_LIST
from project import LIST_FILE_NAME, project_version, release_top

# In the build folder of each clone.
SAME_BYTES = ["windows/corvane.exe", "windows/corvane-check.exe", "windows/corvane-delete.exe",
              "windows/corvane-shell-standin.dll", "release/corvane-%s-win32.zip",
              "release/corvane-check.html", "release/SHA256SUMS"]
EXAMPLE_FILE = "examples\\readme.txt"


@pytest.mark.parametrize("name", SAME_BYTES)
def test_two_clean_builds_give_the_same_bytes(clean_builds, name):
    name = name.replace("%s", project_version())
    first, second = (open(os.path.join(build, name), "rb").read() for build in clean_builds)
    at = next((i for i, (x, y) in enumerate(zip(first, second)) if x != y),
              min(len(first), len(second)))
    assert first == second, "first difference at byte 0x%x (sizes %d and %d)" % (
        at, len(first), len(second))


@pytest.fixture(scope="module")
def unpacked(zip_build, release, tmp_path_factory):
    """The release zip, unpacked: (the build it came from, the unpacked top folder)."""
    top = release_top()
    work = tmp_path_factory.mktemp("zip")
    with zipfile.ZipFile(os.path.join(release, top + ".zip")) as archive:
        archive.extractall(work)
    return zip_build, str(work / top)


# How docs/windows.md tells a user to call the program from cmd, run in the unpacked folder, each
# setting the example's list: the command, and the batch file it runs, if any.
APP_ID = EXAMPLE_LIST["appid"]
CALLS = [
    pytest.param(["corvane.exe", APP_ID], None,
                 id="the unpacked corvane.exe sets the example's list"),
    pytest.param(["cmd", "/c", "corvane.exe %s < %s" % (APP_ID, EXAMPLE_FILE)], None,
                 id="cmd: corvane.exe App < list.txt"),
    pytest.param(["cmd", "/c", "type %s | corvane.exe %s" % (EXAMPLE_FILE, APP_ID)], None,
                 id="cmd: type list.txt | corvane.exe App"),
    pytest.param(["cmd", "/c", "contoso-list.bat"],
                 '@echo off\r\n"%%~dp0corvane.exe" %s < "%%~dp0%s"\r\n' % (APP_ID, EXAMPLE_FILE),
                 id="a batch file: the program and the list beside it, quoted"),
]


@pytest.mark.parametrize("command, batch", CALLS)
def test_called_as_the_guide_says(unpacked, wine, tmp_path, command, batch):
    build, folder = unpacked
    wine.register_standin(build)
    if batch:
        with open(os.path.join(folder, command[-1]), "w", newline="") as f:
            f.write(batch)
    example = open(os.path.join(folder, "examples", "readme.txt"), "rb").read()
    store = tmp_path / "store"
    os.makedirs(store)
    env = dict(os.environ, CORVANE_SHELL_STORE=wine.path(store))
    try:
        result = wine.run(command[0], command[1:], example if command[0] != "cmd" else b"", env,
                          cwd=folder)
    finally:
        if batch:
            os.remove(os.path.join(folder, command[-1]))
    assert (result.returncode, result.stdout, result.stderr) == (0, b"", b"")
    stored = store / LIST_FILE_NAME
    assert os.listdir(store) == [stored.name]
    assert json.loads(stored.read_bytes().decode("ascii")) == EXAMPLE_LIST


def test_the_unpacked_corvane_delete_removes_the_list_that_corvane_set(unpacked, wine, tmp_path):
    build, folder = unpacked
    wine.register_standin(build)
    store = tmp_path / "store"
    os.makedirs(store)
    env = dict(os.environ, CORVANE_SHELL_STORE=wine.path(store))
    example = open(os.path.join(folder, "examples", "readme.txt"), "rb").read()
    assert wine.run("corvane.exe", [APP_ID], example, env, cwd=folder).returncode == 0
    assert os.listdir(store) == [LIST_FILE_NAME]
    result = wine.run("corvane-delete.exe", [APP_ID], b"", env, cwd=folder)
    assert (result.returncode, result.stdout, result.stderr) == (0, b"", b"")
    assert os.listdir(store) == []
