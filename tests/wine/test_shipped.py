"""The release as a Windows user gets it: two clean builds give the same bytes, and the zip that
CPack made holds the program, the guide and the example and nothing else; unpacked, its
corvane.exe runs on the example under Wine, directly and in the forms of calling it that
docs/windows.md gives for cmd."""
import json
import os
import re
import zipfile

import pytest

SAME_BYTES = ["corvane.exe", "corvane-shell-standin.dll"]
EXAMPLE_FILE = "examples\\readme.txt"
EXAMPLE_CATEGORIES = [{"name": "Readme List", "items": [
    {"path": "C:\\windows\\notepad.exe", "arguments": "C:\\windows\\system32\\drivers\\gmreadme.txt",
     "title": "GM Readme"},
    {"separator": True},
    {"path": "C:\\windows\\notepad.exe", "arguments": "C:\\foo.txt", "title": "Foo Text"}]}]
EXAMPLE_TASKS = [{"path": "C:\\windows\\notepad.exe", "arguments": "C:\\bar.txt",
                  "title": "User Task Bar"}]


@pytest.mark.parametrize("name", SAME_BYTES)
def test_two_clean_builds_give_the_same_bytes(clean_builds, name):
    first, second = (open(os.path.join(build, name), "rb").read() for build in clean_builds)
    at = next((i for i, (x, y) in enumerate(zip(first, second)) if x != y),
              min(len(first), len(second)))
    assert first == second, "first difference at byte 0x%x (sizes %d and %d)" % (
        at, len(first), len(second))


@pytest.fixture(scope="module")
def unpacked(zip_build, tmp_path_factory):
    """The release zip, unpacked: (the build it came from, its top folder's name, the files it
    holds, the unpacked top folder)."""
    build = zip_build
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.M).group(1)
    top = "corvane-%s-win32" % version
    work = tmp_path_factory.mktemp("zip")
    with zipfile.ZipFile(os.path.join(build, top + ".zip")) as archive:
        archive.extractall(work)
        files = sorted(i.filename for i in archive.infolist() if not i.is_dir())
    return build, top, files, str(work / top)


def test_the_zip_holds_the_program_the_guide_and_the_example_only(unpacked):
    _, top, files, _ = unpacked
    assert files == sorted(top + "/" + name for name in
                           ["corvane.exe", "docs/windows.md", "examples/readme.txt"])


def test_the_zips_corvane_exe_is_the_one_built(unpacked):
    build, _, _, folder = unpacked
    with open(os.path.join(folder, "corvane.exe"), "rb") as packed, \
            open(os.path.join(build, "corvane.exe"), "rb") as built:
        assert packed.read() == built.read()


# How docs/windows.md tells a user to call the program from cmd, run in the unpacked folder: the
# command, the id it sets the list of, and the batch file it runs, if any. cmd under Wine passes
# inner quotes on as \", so an id with a space goes through a batch file.
CALLS = [
    pytest.param(["corvane.exe", "Contoso.GM.Readme.1"], "Contoso.GM.Readme.1", None,
                 id="the unpacked corvane.exe sets the example's list"),
    pytest.param(["cmd", "/c", "corvane.exe Contoso.GM.Readme.1 < %s" % EXAMPLE_FILE],
                 "Contoso.GM.Readme.1", None, id="cmd: corvane.exe App < list.txt"),
    pytest.param(["cmd", "/c", "type %s | corvane.exe Contoso.GM.Readme.1" % EXAMPLE_FILE],
                 "Contoso.GM.Readme.1", None, id="cmd: type list.txt | corvane.exe App"),
    pytest.param(["cmd", "/c", "contoso-list.bat"], "Contoso GM Readme",
                 '@echo off\r\ncorvane.exe "Contoso GM Readme" < %s\r\n' % EXAMPLE_FILE,
                 id="a batch file: an id with a space, quoted"),
]


@pytest.mark.parametrize("command, app_id, batch", CALLS)
def test_called_as_the_guide_says(unpacked, wine, tmp_path, command, app_id, batch):
    build, _, _, folder = unpacked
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
    stored = store / (app_id.replace(" ", "%20") + ".json")
    assert os.listdir(store) == [stored.name]
    assert json.loads(stored.read_bytes().decode("ascii")) == {
        "appid": app_id, "categories": EXAMPLE_CATEGORIES, "tasks": EXAMPLE_TASKS}
