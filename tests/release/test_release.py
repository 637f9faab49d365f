"""The release files that the `release` target of the Windows build makes: the zip's entries, their
line ends, times and attributes, and SHA256SUMS.

The build that made them is the one of --zip-build, after its `release` target.
"""
import os
import re
import subprocess
import sys
import time
import zipfile

import pytest

from project import ROOT, project_version, release_top

MAKE_RELEASE = os.path.join(ROOT, "cmake", "make_release.py")

# (name in the zip, file in the repository or None for the program), in the zip's order.
CONTENTS = [
    ("corvane.exe", None),
    ("LICENSE.txt", "LICENSE"),
    ("THIRD-PARTY-NOTICES.txt", "THIRD-PARTY-NOTICES.txt"),
    ("README.txt", "docs/zip-readme.txt"),
    ("CHANGELOG.md", "CHANGELOG.md"),
    ("docs/windows.md", "docs/windows.md"),
    ("examples/readme.txt", "examples/readme.txt"),
]


TOP = release_top()


def read(path):
    with open(path, "rb") as f:
        return f.read()


@pytest.fixture(scope="module")
def archive(zip_build):
    path = os.path.join(zip_build, TOP + ".zip")
    if not os.path.exists(path):
        pytest.fail("no %s: build the release target first" % path)
    with zipfile.ZipFile(path) as opened:
        yield opened


def test_the_zip_holds_the_release_files_in_a_fixed_order(archive):
    assert archive.namelist() == [TOP + "/" + name for name, _ in CONTENTS]


def test_the_program_in_the_zip_is_the_one_built(archive, zip_build):
    assert archive.read(TOP + "/corvane.exe") == read(os.path.join(zip_build, "corvane.exe"))


@pytest.mark.parametrize("name,source", [c for c in CONTENTS if c[1]])
def test_text_files_have_cr_lf_line_ends_and_the_repository_lf(archive, name, source):
    data = archive.read(TOP + "/" + name)
    kept = read(os.path.join(ROOT, source))
    assert b"\r" not in kept, "%s in the repository has CR" % source
    assert data == kept.replace(b"\n", b"\r\n")
    assert data.endswith(b"\r\n")


def last_commit_time():
    return int(subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"],
                              capture_output=True, text=True, check=True).stdout)


def zip_time(seconds):
    # Two seconds is all that a zip's time tells.
    return time.gmtime(seconds - seconds % 2)[:6]


def test_entries_carry_the_last_commits_time_and_no_unix_fields(archive):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        pytest.skip("SOURCE_DATE_EPOCH gives the time; the test that follows covers it")
    for entry in archive.infolist():
        assert entry.date_time == zip_time(last_commit_time()), entry.filename
        assert (entry.create_system, entry.external_attr, entry.extra) == (0, 0x20, b""), \
            entry.filename


def test_source_date_epoch_sets_the_entries_time(zip_build, tmp_path):
    epoch = 1700000001
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
    env.pop("CORVANE_SIGNING_KEY", None)
    subprocess.run([sys.executable, MAKE_RELEASE, "--source", ROOT, "--exe",
                    os.path.join(zip_build, "corvane.exe"), "--version", project_version(),
                    "--out", str(tmp_path)], env=env, check=True, capture_output=True)
    with zipfile.ZipFile(tmp_path / (TOP + ".zip")) as made:
        assert {entry.date_time for entry in made.infolist()} == {zip_time(epoch)}


def test_without_a_key_the_release_says_in_one_line_that_nothing_is_signed(zip_build, tmp_path):
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORVANE_SIGNING")}
    made = subprocess.run([sys.executable, MAKE_RELEASE, "--source", ROOT, "--exe",
                           os.path.join(zip_build, "corvane.exe"), "--version", project_version(),
                           "--out", str(tmp_path)], env=env, check=True, capture_output=True,
                          text=True)
    assert [line for line in made.stdout.splitlines() if "sign" in line] == [
        "corvane.exe is not signed: no code-signing key (CORVANE_SIGNING_KEY) given"]
    assert made.stderr == ""


def test_sha256sums_covers_the_zip_and_sha256sum_accepts_it(zip_build):
    with open(os.path.join(zip_build, "SHA256SUMS"), encoding="ascii") as f:
        assert re.fullmatch(r"[0-9a-f]{64}  %s\.zip\n" % re.escape(TOP), f.read())
    checked = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=zip_build, capture_output=True,
                             text=True)
    assert (checked.returncode, checked.stdout) == (0, "%s.zip: OK\n" % TOP)
