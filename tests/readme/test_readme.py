"""The README's command lines as a newcomer meets them: every block of the README is either a
command line that is run here, in a clean clone, in the README's order and as written (the
repository's URL aside), each with status 0, or is named below with the reason why it is not. The
checker's line must print the example's report.

A clean clone builds what its lines name and nothing else; the test command itself (scripts/test)
is the one line left out: this test is part of it and cannot run it inside itself."""
import os
import shlex
import subprocess

import pytest

from project import ROOT, usage_example

CLONE_LINE = "git clone <the repository's URL> corvane"

# Each block of the README, in its order: the text, and why it is not run (None: it is run).
README_BLOCKS = [
    (CLONE_LINE + "\ncd corvane", None),
    ("scripts/run-example", None),
    ("scripts/test", "the test command, which runs this test: it cannot run inside itself"),
    ("scripts/test: every test passed (… s)", "what the test command prints at its end"),
    ("build/native/corvane-check examples/readme.txt", None),
    ("corvane Contoso.GM.Readme.1\n" + "".join(
        "    " + line for line in usage_example().decode("ascii").splitlines(keepends=True)
    ).rstrip("\n"), "the usage example's list as the tool reads it, not a command line"),
    ("cmake --preset windows\ncmake --build --preset windows --target corvane", None),
    ("corvane.exe Contoso.App < list.txt\ntype list.txt | corvane.exe Contoso.App",
     "cmd lines for Windows, which tests/wine/test_shipped.py runs under Wine"),
]

def readme_blocks():
    """The README's code blocks, fenced or indented by four blanks after a blank line, in order."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    blocks, fenced, indented = [], None, None
    previous = ""
    for line in lines + [""]:
        if fenced is not None:
            if line.startswith("```"):
                blocks.append("\n".join(fenced))
                fenced = None
            else:
                fenced.append(line)
        elif indented is not None and line.startswith("    "):
            indented.append(line[4:])
        else:
            if indented is not None:
                blocks.append("\n".join(indented))
                indented = None
            if line.startswith("```"):
                fenced = []
            elif line.startswith("    ") and previous == "":
                indented = [line[4:]]
        previous = line
    return blocks


def test_every_block_of_the_readme_is_run_or_said_why_not():
    assert readme_blocks() == [text for text, _ in README_BLOCKS]


@pytest.fixture(scope="module")
def run_in_a_clean_clone(tmp_path_factory):
    """Runs the README's command lines in one shell, in a folder of their own, each line's output
    kept apart: returns [(line, status, output)] up to the first line that fails. The clone gets
    the working tree's changes, so that what is tested is what is here."""
    work = tmp_path_factory.mktemp("newcomer")
    overlay = ("(cd %s && git ls-files -co --exclude-standard -z | tar --null -T - -cf -) | "
               "tar -xf - -C corvane" % shlex.quote(ROOT))
    script = ["cd %s" % shlex.quote(str(work))]
    # As the README has them; the test above holds them to the table.
    lines = [line for text, (_, why) in zip(readme_blocks(), README_BLOCKS) if why is None
             for line in text.splitlines()]
    for number, line in enumerate(lines):
        typed = line.replace("<the repository's URL>", shlex.quote(ROOT))
        script.append("echo '@@ %d'" % number)
        script.append("%s 2>&1; status=$?; echo \"@@ status $status\"; [ $status -eq 0 ] || "
                      "exit 1" % typed)
        if line == CLONE_LINE:
            script.append(overlay)
    env = dict(os.environ, CORVANE_SHELL_STORE=str(work / "store"))
    result = subprocess.run(["bash", "-c", "\n".join(script)], capture_output=True, text=True,
                            env=env, timeout=1800)
    ran = []
    for part in result.stdout.split("@@ ")[1:]:
        head, _, rest = part.partition("\n")
        if head.startswith("status "):
            ran[-1] = (ran[-1][0], int(head[7:]), ran[-1][2])
        else:
            ran.append((lines[int(head)], None, rest))
    return lines, ran, result.stderr


def test_the_readmes_lines_each_end_with_status_0(run_in_a_clean_clone):
    lines, ran, errors = run_in_a_clean_clone
    assert [(line, status) for line, status, _ in ran] == [(line, 0) for line in lines], (
        "\n".join("%s: %s\n%s" % (line, status, output) for line, status, output in ran) + errors)


def test_the_checkers_line_prints_the_examples_report(run_in_a_clean_clone):
    """The line after the two commands, as the README has it."""
    _, ran, _ = run_in_a_clean_clone
    (output,) = [output for line, _, output in ran
                 if line.endswith("corvane-check examples/readme.txt")]
    assert output.startswith("examples/readme.txt: the list as corvane will commit it\n"), output
    assert 'category "Readme List"' in output
    assert "examples/readme.txt:2:11: warning:" in output and "[separator-in-category]" in output
    assert output.endswith("0 errors, 1 warning, 0 notes\n"), output
