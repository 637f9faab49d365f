"""The Windows build's programs under Wine: the unit tests, corvane.exe and corvane-delete.exe
against Wine's own Shell classes, the checked C calls and the stack guard, the stand-in's own
checks in the prefix where it is registered, and the benchmark's floor under Wine against the
tool."""
import os

import pytest

from project import usage_example

EXAMPLE = usage_example()


def test_unit_tests_pass_with_no_registry_entry(build, wines_own_shell):
    """One program that serves the stand-in's classes itself, as corvane.exe runs on its own."""
    result = wines_own_shell.run(os.path.join(build, "tests", "corvane_tests.exe"),
                                 ["--gtest_brief=1"], timeout=600)
    assert result.returncode == 0, (result.stdout + result.stderr).decode("utf-8", "replace")


def test_with_wines_own_shell_the_tool_is_silent_and_exits_0(build, wines_own_shell, tmp_path):
    """Wine's own destination list answers E_NOTIMPL."""
    env = dict(os.environ, CORVANE_SHELL_STORE=wines_own_shell.path(tmp_path / "store"))
    result = wines_own_shell.run(os.path.join(build, "corvane.exe"), ["Contoso.GM.Readme.1"],
                                 EXAMPLE, env)
    assert (result.returncode, result.stdout, result.stderr) == (0, b"", b"")
    assert not os.path.exists(tmp_path / "store"), "the stand-in's store was written"


def test_with_wines_own_shell_corvane_delete_names_the_refused_call(build, wines_own_shell):
    """Wine's DeleteList is not implemented either: what a caller sees when a Shell refuses."""
    result = wines_own_shell.run(os.path.join(build, "corvane-delete.exe"), ["Contoso.App"])
    assert (result.returncode, result.stdout, result.stderr) == (
        1, b"", b"corvane-delete: DeleteList failed (0x80004001)\r\n")


def test_the_benchmark_floor_stores_what_the_tool_stores(build, standin, tmp_path):
    """bench-com-floor.exe makes the tool's Shell calls for the usage example, so its time under
    Wine is a floor of the same work."""
    stored = []
    for program, folder in (("corvane.exe", "tool"), ("bench-com-floor.exe", "floor")):
        env = dict(os.environ, CORVANE_SHELL_STORE=standin.path(tmp_path / folder))
        result = standin.run(os.path.join(build, program), ["Contoso.GM.Readme.1"], EXAMPLE, env)
        assert (result.returncode, result.stdout, result.stderr) == (0, b"", b""), program
        stored.append({name: open(tmp_path / folder / name, "rb").read()
                       for name in os.listdir(tmp_path / folder)})
    assert stored[1] == stored[0]


LEAK_LINE = (b"corvane-shell-standin: 1 objects still referenced, 0 task memory blocks still "
             b"allocated\r\n")

# Each: the program in tests/wine/, its arguments, whether the stand-in is registered, and the
# exit status, standard output and standard error it must give.
PROGRAMS = [
    ("a copy that fits its buffer passes the checked call", "fortify-check.exe", ["8"], False,
     0, b"0\r\n", b""),
    # 0x1D: the low byte of STATUS_ILLEGAL_INSTRUCTION, where a failed check or guard ends.
    ("a copy past its buffer stops at the checked call", "fortify-check.exe", ["9"], False,
     0x1D, b"", b""),
    ("bytes that fit a buffer on the stack pass the stack guard", "stack-guard-check.exe", ["8"],
     False, 0, b"120\r\n", b""),
    # The guard's message goes to the console, which a run with its output captured lacks.
    ("an overrun of a buffer on the stack ends at the stack guard", "stack-guard-check.exe",
     ["9"], False, 0x1D, b"", b""),
    ("a far overrun of a buffer on the stack ends at the stack guard", "stack-guard-check.exe",
     ["64"], False, 0x1D, b"", b""),
    ("our Shell identifiers equal the SDK's", "shell-ids-check.exe", [], True, 0, b"", b""),
    ("the stand-in answers every method as its contract says", "standin-check.exe",
     ["contract", "DLL"], True, 0, b"", b""),
    ("a reference held past the end of the apartment is reported", "standin-check.exe",
     ["leak"], True, 0, b"", LEAK_LINE),
    # The process ending lets go of what it held: the DLL, detached by it, says nothing.
    ("a reference held to the end of the process is not reported", "standin-check.exe",
     ["leak-at-exit"], True, 0, b"", b""),
    # 3 is the C runtime's status for abort().
    ("a release past zero aborts", "standin-check.exe", ["release-past-zero"], True,
     3, b"", b"corvane-shell-standin: Release past zero\r\n"),
]


@pytest.mark.parametrize("program, args, registered, status, stdout, stderr",
                         [pytest.param(*row[1:], id=row[0]) for row in PROGRAMS])
def test_program(request, build, program, args, registered, status, stdout, stderr):
    wine = request.getfixturevalue("standin" if registered else "wines_own_shell")
    dll = wine.path(os.path.join(build, "corvane-shell-standin.dll"))
    args = [dll if arg == "DLL" else arg for arg in args]
    # Without the guard, an overrun may as well return into a loop: the time-out ends it.
    result = wine.run(os.path.join(build, "tests", "wine", program), args, timeout=30)
    assert (result.returncode, result.stdout, result.stderr) == (status, stdout, stderr)


def test_the_stack_guard_is_seeded_anew_in_every_run(build, wines_own_shell):
    probe = os.path.join(build, "tests", "wine", "stack-guard-check.exe")
    guards = []
    for _ in range(3):
        result = wines_own_shell.run(probe, ["guard"], timeout=30)
        assert (result.returncode, result.stderr) == (0, b"")
        guards.append(result.stdout)
    assert len(set(guards)) == 3, "the guards of three runs: %r" % guards
