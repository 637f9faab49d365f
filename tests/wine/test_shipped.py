"""The release as a Windows user gets it: two clean clones give the same bytes for the binaries
and every asset of the release, and the zip that scripts/release made, unpacked, runs its
corvane.exe on the example under Wine, directly and in the forms of calling it that
docs/windows.md gives for cmd, and its corvane-delete.exe removes that list again; the guide's
cmd line that checks the zip against SHA256SUMS says whether it matches. What the zip holds is
checked in tests/release/test_release.py."""
import hashlib
import json
import os
import shutil
import subprocess
import zipfile

import pytest

from e2e.cases import EXAMPLE_LIST
from project import LIST_FILE_NAME, ROOT, project_version, release_top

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


def guide_line(start):
    """The guide's command line, in its section on checking the download, that starts so, for this
    version."""
    with open(os.path.join(ROOT, "docs", "windows.md"), encoding="utf-8") as f:
        section = f.read().split("\n## Checking the download\n", 1)[1].split("\n## ", 1)[0]
    (line,) = [line[4:] for line in section.splitlines() if line.startswith("    " + start)]
    return line.replace("VERSION", project_version())


def certutil_batch(hash_text, layout):
    """A stand-in for certutil that prints the hash it is given as certutil -hashfile FILE SHA256
    does: on Windows 10 and later in one word, on Windows 7 with a blank between the bytes."""
    if layout == "Windows 7":
        head, hashed = "SHA256 hash of file %2:", " ".join(
            hash_text[i:i + 2] for i in range(0, len(hash_text), 2))
    else:
        head, hashed = "SHA256 hash of %2:", hash_text
    return ("@echo off\r\necho %s\r\necho %s\r\n"
            "echo CertUtil: -hashfile command completed successfully.\r\n" % (head, hashed))


@pytest.mark.parametrize("layout", ["Windows 10", "Windows 7"])
@pytest.mark.parametrize("true_hash", [True, False], ids=["the zip's hash", "a wrong hash"])
def test_the_guides_cmd_line_says_whether_the_zip_matches_its_sums_line(wine, release, tmp_path,
                                                                        layout, true_hash):
    """The line, typed at Wine's cmd (its standard input a file, as Wine's cmd reads a pipe
    otherwise) in a folder with the zip and SHA256SUMS, after a folder with a stand-in certutil
    (Wine's own prints no hash) is put first on the PATH."""
    zip_name = release_top() + ".zip"
    folder = tmp_path / "download"
    folder.mkdir()
    for name in (zip_name, "SHA256SUMS"):
        shutil.copyfile(os.path.join(release, name), folder / name)
    digest = hashlib.sha256((folder / zip_name).read_bytes()).hexdigest()
    if not true_hash:
        digest = digest[:-1] + ("0" if digest[-1] != "0" else "1")
    tools = tmp_path / "tools"
    tools.mkdir()
    (tools / "certutil.bat").write_bytes(certutil_batch(digest, layout).encode("ascii"))
    typed = tmp_path / "typed.txt"
    typed.write_bytes(("set PATH=%s;%%PATH%%\r\n%s\r\nexit\r\n"
                       % (wine.path(tools), guide_line("cmd "))).encode("ascii"))
    with open(typed, "rb") as stdin:
        result = subprocess.run(["wine", "cmd"], stdin=stdin, capture_output=True, cwd=folder,
                                timeout=120)
    prompt = wine.path(folder) + ">"
    answers = [line.replace(prompt, "") for line in
               result.stdout.decode("ascii", "replace").replace("\r", "").splitlines()]
    verdict = "matches" if true_hash else "DOES NOT MATCH"
    assert [line for line in answers if "SHA256SUMS" in line] == [
        "%s %s SHA256SUMS" % (zip_name, verdict)], result.stdout
