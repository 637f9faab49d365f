"""The stack protector at work under Wine: a probe that overruns a buffer on its stack must end at
the guard, in both builds. Run by scripts/test-windows in its prefix, with /usr/bin/python3 -m
pytest; the builds are those of tests/release.
"""
import os
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILDS = os.environ.get("CORVANE_WINDOWS_BUILDS", "build/windows build/windows-clang").split()
# The low byte of STATUS_ILLEGAL_INSTRUCTION, where the guard's failure ends.
ILLEGAL_INSTRUCTION = 0x1D

pytestmark = pytest.mark.skipif(not os.environ.get("WINEPREFIX"),
                                reason="runs under Wine in the prefix of scripts/test-windows")


def run_probe(build, count):
    probe = os.path.join(ROOT, build, "tests", "wine", "stack-guard-check.exe")
    env = dict(os.environ, WINEDEBUG="-all")
    try:
        return subprocess.run(["wine", probe, str(count)], stdin=subprocess.DEVNULL,
                              capture_output=True, env=env, timeout=30)
    except subprocess.TimeoutExpired:
        # Without the guard, the overrun may as well return into a loop.
        return subprocess.CompletedProcess(probe, -1, b"", b"timed out")


@pytest.mark.parametrize("build", BUILDS)
def test_bytes_that_fit_the_buffer_pass(build):
    result = run_probe(build, 8)
    assert (result.returncode, result.stdout, result.stderr) == (0, b"120\r\n", b"")


@pytest.mark.parametrize("build", BUILDS)
@pytest.mark.parametrize("count", [9, 64])
def test_an_overrun_of_the_stack_ends_at_the_guard(build, count):
    result = run_probe(build, count)
    # The message goes to the console, which a run with its output captured does not have.
    assert (result.returncode, result.stdout, result.stderr) == (ILLEGAL_INSTRUCTION, b"", b"")
