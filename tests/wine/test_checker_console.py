"""corvane-check.exe at Wine's console: where standard output is a console, the report goes to it as
characters (WriteConsoleW), so a list saved in Latin-1 shows what the Shell will show, whatever the
console's code page; through a pipe the same run gives the fixed answer's UTF-8 bytes."""
import os
import shlex
import subprocess

import pytest

from test_console import Pane

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LATIN1 = "tests/checker/lists/latin1.txt"

# What the screen shows of the Latin-1 fixture: é as itself, a tab and byte 0x85 by the visible
# rule.
SHOWN = ['category "Caf\u00e9"', '1: link "t\\x85" runs "C:\\Tools\\tool.exe" with "a\u2409b"']


@pytest.mark.parametrize("code_page", ["437", "65001"])
def test_a_latin1_list_shows_its_characters_at_the_console(wine, build, code_page):
    """Beside the tool's own console test; with fwrite the screen showed "CafÃ©", the symptom of
    a list wrongly saved as UTF-8."""
    program = wine.path(os.path.join(build, "corvane-check.exe"))
    inner = "chcp %s & %s %s" % (code_page, program, LATIN1.replace("/", "\\"))
    command = "cd %s && env LANG=C.UTF-8 wine cmd /c %s; echo \"ended with $?\"; sleep 600" % (
        shlex.quote(ROOT), shlex.quote(inner))
    pane = Pane(command)
    try:
        pane.wait_for(lambda: "ended with" in pane.screen(), "the checker's end", timeout=60)
        screen = [line.strip() for line in pane.screen().splitlines()]
    finally:
        pane.close()
    for line in SHOWN:
        assert line in screen, "\n".join(screen)
    assert "ended with 0" in screen


def test_through_a_pipe_the_bytes_are_the_fixed_answer(wine, build):
    result = subprocess.run(["wine", os.path.join(build, "corvane-check.exe"), LATIN1],
                            capture_output=True, cwd=ROOT, timeout=60)
    with open(os.path.join(ROOT, "tests", "checker", "expected", "latin1.txt.text"), "rb") as f:
        assert result.stdout.replace(b"\r\n", b"\n") == f.read()
