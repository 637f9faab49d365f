"""scripts/compare-checker's comparison (scripts/lib/compare_checker.py), between two stand-ins for
corvane-check that write what each case needs: what differs is named with the first differing
byte, whichever of standard output, standard error, the picture or the exit status it is."""
import os
import sys

import pytest

from project import ROOT

sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
import compare_checker  # noqa: E402

# A checker that writes OUT, ERR and, given --svg FILE, PICTURE into FILE, and exits with STATUS.
CHECKER = """#!/bin/sh
printf '%s' '{out}'
printf '%s' '{err}' >&2
while [ $# -gt 0 ]; do
  if [ "$1" = --svg ] && [ -n '{picture}' ]; then printf '%s' '{picture}' >"$2"; fi
  shift
done
exit {status}
"""
SAME = {"out": "abcdefgh", "err": "", "picture": "<svg/>", "status": 0}

# (what the working tree's checker writes differently from REF's, the differences reported)
CASES = [
    pytest.param({}, [], id="the same bytes and status"),
    pytest.param({"out": "abcdXfgh"}, ["standard output from byte 4 (8 bytes, REF's 8)"],
                 id="output differing in the second chunk"),
    pytest.param({"out": "abcdefghi"}, ["standard output from byte 8 (9 bytes, REF's 8)"],
                 id="output longer, the same to REF's end"),
    pytest.param({"out": ""}, ["standard output from byte 0 (0 bytes, REF's 8)"],
                 id="no output"),
    pytest.param({"err": "oops"}, ["standard error from byte 0 (4 bytes, REF's 0)"],
                 id="standard error from one only"),
    pytest.param({"status": 1}, ["exit status 1, REF's 0"], id="another exit status"),
    pytest.param({"picture": ""}, ["the picture written by REF only"], id="no picture"),
    pytest.param({"picture": "<svg />", "status": 2},
                 ["exit status 2, REF's 0", "the picture from byte 4 (7 bytes, REF's 6)"],
                 id="status and picture"),
]


def write_checker(path, **texts):
    with open(path, "w", encoding="ascii") as f:
        f.write(CHECKER.format(**texts))
    os.chmod(path, 0o755)
    return str(path)


@pytest.mark.parametrize("changed, differences", CASES)
def test_what_differs_is_named_with_its_first_byte(tmp_path, monkeypatch, changed, differences):
    # Chunks of four bytes, so that eight-byte outputs cross a chunk's end.
    monkeypatch.setattr(compare_checker, "CHUNK", 4)
    ref = write_checker(tmp_path / "ref-check", **SAME)
    here = write_checker(tmp_path / "check", **dict(SAME, **changed))
    found, _ = compare_checker.compare(str(tmp_path), "REF", ref, here,
                                       ["--svg", "PICTURE", "list.txt"])
    assert found == differences


def test_a_picture_left_by_one_case_is_not_the_next_ones(tmp_path):
    ref = write_checker(tmp_path / "ref-check", **SAME)
    compare_checker.compare(str(tmp_path), "REF", ref, ref, ["--svg", "PICTURE", "list.txt"])
    none = write_checker(tmp_path / "check", **dict(SAME, picture=""))
    found, wrote = compare_checker.compare(str(tmp_path), "REF", none, none,
                                           ["--format", "text", "list.txt"])
    assert (found, wrote) == ([], "exit 0, 8 bytes out")
