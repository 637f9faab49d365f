"""corvane-check when memory runs out, in whichever phase (reading, finding problems, building a
form, drawing the picture, writing): status 2, one line on standard error, nothing of that list
on standard output and no picture. Each row runs the checker under a ladder of address limits,
so that the runs end in different phases; each run either answers in full, as the run without a
limit does, or gives that answer.

Under Wine, whose 32-bit process cannot hold five category names of 400M characters in any
form, the shipped checker (built without exceptions) answers "out of memory" from its allocator.

  pytest tests/checker/test_out_of_memory.py --host native --build build/native
  pytest tests/checker/test_out_of_memory.py --host wine --build build/windows
"""
import filecmp
import os
import resource
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_checker import ROOT, checker, host_path  # noqa: E402

MIB = 1024 * 1024
# A malformed line on each: every line is a problem, in every form.
MILLION_PROBLEMS = b"bogus line here\n" * 1000000
# Five titles of 4,000,000 characters in one category: the picture cuts them, the text does not.
LONG_TITLES = b"".join(b"item Cat,C:\\a.exe,%d," % i + b"x" * 4000000 + b"\n" for i in range(5))

# Rows: the form's arguments, the list, and the address limits in MiB, from low enough that the
# reading runs out to high enough that the whole check fits, in steps that end the runs in the
# phases between (the checker keeps the million lines in about 56 MiB, the titles in 52).
LADDER = [20, 30, 40, 45, 50, 55, 60, 70, 100, 200]
ROWS = {
    "text": (["--format", "text"], MILLION_PROBLEMS, LADDER),
    "json": (["--format", "json"], MILLION_PROBLEMS, LADDER),
    "github": (["--format", "github"], MILLION_PROBLEMS, LADDER),
    "sarif": (["--format", "sarif"], MILLION_PROBLEMS, LADDER),
    "svg": (["--svg", "menu.svg"], LONG_TITLES, LADDER),
}


def run(build, folder, args, limit_mib, name):
    """The checker in `folder`, its standard output to a file there; (status, stderr)."""
    def limited():
        limit = limit_mib * MIB
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with open(folder / name, "wb") as out:
        result = subprocess.run([os.path.join(os.path.abspath(build), "corvane-check")] + args,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE,
                                cwd=folder, timeout=120,
                                preexec_fn=limited if limit_mib else None)
    return result.returncode, result.stderr


def out_of_memory_line(list_name):
    return ("corvane-check: %s is too large to hold in memory\n" % list_name).encode()


@pytest.fixture
def native_only(host, request):
    if host.name != "native":
        pytest.skip("runs the Linux checker under an address limit; the Windows build has the "
                    "rows under Wine below")
    if request.config.getoption("no_address_limit"):
        pytest.skip("--no-address-limit: this build cannot start under an address limit")


@pytest.mark.parametrize("row", sorted(ROWS))
def test_memory_running_out_is_an_answer(native_only, build, tmp_path, row):
    args, content, limits = ROWS[row]
    (tmp_path / "list.txt").write_bytes(content)
    picture = tmp_path / "menu.svg"
    status, err = run(build, tmp_path, args + ["list.txt"], None, "whole.out")
    assert (status, err) == (0 if row == "svg" else 1, b"")
    if row == "svg":
        os.rename(picture, tmp_path / "whole.svg")
    answers = []
    for limit in limits:
        status, err = run(build, tmp_path, args + ["list.txt"], limit, "limited.out")
        if status == 2:
            assert err == out_of_memory_line("list.txt"), limit
            assert (tmp_path / "limited.out").read_bytes() == b"", limit
            assert not picture.exists(), limit
        else:
            assert (status, err) == (0 if row == "svg" else 1, b""), limit
            assert filecmp.cmp(tmp_path / "limited.out", tmp_path / "whole.out", shallow=False)
            if row == "svg":
                assert filecmp.cmp(picture, tmp_path / "whole.svg", shallow=False), limit
                picture.unlink()
        assert sorted(os.listdir(tmp_path)) == sorted(["list.txt", "whole.out", "limited.out"]
                                                      + (["whole.svg"] if row == "svg" else []))
        answers.append(status)
    # The ladder reaches both ends: memory runs out at its foot and suffices at its top.
    assert answers[0] == 2 and answers[-1] != 2, answers


def test_memory_running_out_in_a_later_list_keeps_the_earlier_ones(native_only, build,
                                                                   tmp_path):
    """The run ends at the list that ran out; the report of the list before it stays whole."""
    with open(os.path.join(ROOT, "examples", "readme.txt"), "rb") as f:
        (tmp_path / "first.txt").write_bytes(f.read())
    (tmp_path / "second.txt").write_bytes(MILLION_PROBLEMS)
    status, err = run(build, tmp_path, ["first.txt"], None, "first.out")
    assert (status, err) == (0, b"")
    for limit in [25, 35, 45]:
        status, err = run(build, tmp_path, ["first.txt", "second.txt"], limit, "both.out")
        assert status == 2, limit
        assert err == out_of_memory_line("second.txt"), limit
        assert filecmp.cmp(tmp_path / "both.out", tmp_path / "first.out", shallow=False), limit


@pytest.fixture(scope="module")
def long_categories(tmp_path_factory):
    folder = tmp_path_factory.mktemp("long-categories")
    with open(folder / "list.txt", "wb") as f:
        # At 100M characters a name the checker holds all five (the text as its bytes) and answers
        # in full; at 400M the reading of the first needs more than the process can address.
        for i in range(5):
            f.write(b"item %d" % i + b"c" * 400000000 + b",C:\\a.exe,x,T\n")
    return folder / "list.txt"


@pytest.mark.parametrize("form", ["text", "json", "github", "sarif", "svg"])
def test_memory_running_out_under_wine(host, build, tmp_path, long_categories, form):
    if host.name != "wine":
        pytest.skip("the 32-bit address space of the Windows build is what runs out here")
    picture = tmp_path / "menu.svg"
    args = ["--svg", host_path(host, picture)] if form == "svg" else ["--format", form]
    status, out, err = checker(host, build, args + [host_path(host, long_categories)])
    assert status == 2
    assert err.replace(b"\r\n", b"\n") == b"corvane-check: out of memory\n"
    assert out == b""
    assert os.listdir(tmp_path) == []
