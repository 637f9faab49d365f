"""corvane-check --svg replaces its picture whole or not at all: the picture goes to a new file
beside the target and is renamed onto it once written, so that a write that fails (here a file
size limit, as a full disk would) leaves the old picture, no temporary file, status 2 and one
line.

  pytest tests/checker/test_picture_file.py --host native --build build/native
"""
import os
import resource
import signal
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_checker import ROOT, checker, host_path  # noqa: E402

OLD_PICTURE = b"<svg>the picture of an earlier run</svg>\n"


def limited_file_size():
    # Writes past 512 bytes fail with EFBIG instead of ending the process.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (512, resource.RLIM_INFINITY))


@pytest.mark.parametrize("case", ["replaced", "write fails"])
def test_the_picture_is_replaced_whole_or_not_at_all(host, build, tmp_path, case):
    picture = tmp_path / "menu.svg"
    picture.write_bytes(OLD_PICTURE)
    # A leftover of a run that was killed, under the first temporary name: never opened.
    leftover = tmp_path / "menu.svg.01.tmp"
    leftover.write_bytes(b"half a picture")
    args = ["--svg", host_path(host, picture), "examples/readme.txt"]
    if case == "replaced":
        status, out, err = checker(host, build, args)
        assert (status, err) == (0, b"")
        with open(os.path.join(ROOT, "docs", "checker-example.svg"), "rb") as f:
            assert picture.read_bytes() == f.read()
    else:
        if host.name != "native":
            pytest.skip("no full disk to give Wine here: a file size limit does not make its "
                        "writes fail (the checker exits 0 under one)")
        status, out, err = checker(host, build, args, preexec_fn=limited_file_size)
        assert status == 2
        assert out == b""
        assert err == ("corvane-check: cannot write %s: File too large\n" %
                       host_path(host, picture)).encode()
        assert picture.read_bytes() == OLD_PICTURE
    assert leftover.read_bytes() == b"half a picture"
    assert sorted(os.listdir(tmp_path)) == ["menu.svg", "menu.svg.01.tmp"]
