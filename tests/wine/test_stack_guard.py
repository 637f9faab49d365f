"""The stack protector at work under Wine: a probe that overruns a buffer on its stack must end at
the guard, in both builds."""
import os

import pytest

# The low byte of STATUS_ILLEGAL_INSTRUCTION, where the guard's failure ends.
ILLEGAL_INSTRUCTION = 0x1D


def run_probe(wine, build, count):
    # Without the guard, the overrun may as well return into a loop: the time-out ends it.
    return wine.run(os.path.join(build, "tests", "wine", "stack-guard-check.exe"), [str(count)],
                    timeout=30)


def test_bytes_that_fit_the_buffer_pass(wine, windows_build):
    result = run_probe(wine, windows_build, 8)
    assert (result.returncode, result.stdout, result.stderr) == (0, b"120\r\n", b"")


@pytest.mark.parametrize("count", [9, 64])
def test_an_overrun_of_the_stack_ends_at_the_guard(wine, windows_build, count):
    result = run_probe(wine, windows_build, count)
    # The message goes to the console, which a run with its output captured does not have.
    assert (result.returncode, result.stdout, result.stderr) == (ILLEGAL_INSTRUCTION, b"", b"")
