"""corvane.exe typed at Wine's console: runs it in a tmux pane, types lines and "exit" as a user
would, and checks each answer as it appears, that the program ends at "exit", and the stored
list."""
import json
import os
import shlex
import subprocess
import time

import pytest

from project import LIST_FILE_NAME


ITEM_SYNTAX = "item [category name],[executable path],[arguments],[name]"


class Pane:
    """One tmux pane on a server of its own, so that nothing of the user's tmux is touched."""

    def __init__(self, command):
        self.socket = "corvane-console-%d" % os.getpid()
        self.tmux("new-session", "-d", "-x", "160", "-y", "50", command)
        self.tty = self.tmux("display-message", "-p", "#{pane_tty}").strip()

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=True,
                              capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J")

    def shows(self, lines):
        """Whether these lines stand one below the other on the screen; the pane shows tabs as
        blanks, so leading and trailing blanks do not count."""
        screen = [line.strip() for line in self.screen().splitlines()]
        return any(screen[i:i + len(lines)] == lines for i in range(len(screen)))

    def type_line(self, text):
        self.tmux("send-keys", "-l", text)
        self.tmux("send-keys", "Enter")

    def wait_for(self, predicate, what, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        pytest.fail("%s did not happen; the pane shows:\n%s" % (what, self.screen()))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def console_has_the_terminal(tty):
    # Wine's console switches the terminal out of canonical mode once it reads keys itself; keys
    # typed before that are echoed by the terminal and the first line goes unanswered.
    settings = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True).stdout
    return "-icanon" in settings.split()


EXAMPLE_ITEM = "item A,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text"
EXAMPLE_LIST = {"appid": "App", "categories": [{"name": "A", "items": [
    {"path": "C:\\windows\\notepad.exe", "arguments": "C:\\foo.txt", "title": "Foo Text"}]}],
    "tasks": []}
UNKNOWN_ANSWER = ["Unknown command: bogus", "Instead use:", ITEM_SYNTAX, "separator [category name]",
                  "exit"]

# Each scenario: the steps (("type", line) types it and Enter; ("keys", key) sends one key;
# ("answer", lines) waits until these lines stand on the screen), how the program must end
# ("ended with N" on the screen; None: any end), and the list it must leave stored (None: no list
# at all). A scenario that Wine cannot show is marked skipped with the reason.
SCENARIOS = [
    pytest.param(
     [("type", "bogus"), ("answer", UNKNOWN_ANSWER), ("type", EXAMPLE_ITEM), ("type", "item A"),
      ("answer", ["item A", ITEM_SYNTAX]), ("type", "exit")],
     "ended with 0", EXAMPLE_LIST, id="answers as typed, ends at exit, list stored"),
    # Windows' console ends a read at a Ctrl-Z that begins a line; Wine 8's console hands it over
    # as a character instead, and the C runtime then reads a line holding byte 26.
    pytest.param(
     [("type", EXAMPLE_ITEM), ("type", "bogus"), ("answer", UNKNOWN_ANSWER), ("keys", "C-z"),
      ("keys", "Enter")],
     "ended with 0", EXAMPLE_LIST,
     id="Ctrl-Z then Enter at the start of a line ends the input and commits", marks=pytest.mark.skip(
         reason="Wine's console passes Ctrl-Z on as a character, where Windows' ends the input")),
    pytest.param(
     [("type", EXAMPLE_ITEM), ("type", "bogus"), ("answer", UNKNOWN_ANSWER), ("keys", "C-c")],
     None, None, id="Ctrl-C ends the program and commits nothing"),
]


@pytest.mark.parametrize("steps, ending, expected", SCENARIOS)
def test_typed_at_wines_console(build, standin, tmp_path, steps, ending, expected):
    store = tmp_path
    command = "env CORVANE_SHELL_STORE=%s wine %s App; echo \"ended with $?\"; sleep 600" % (
        shlex.quote(standin.path(store)), shlex.quote(os.path.join(build, "corvane.exe")))
    pane = Pane(command)
    try:
        pane.wait_for(lambda: console_has_the_terminal(pane.tty),
                      "Wine's console taking the terminal")
        for kind, what in steps:
            if kind == "type":
                pane.type_line(what)
            elif kind == "keys":
                pane.tmux("send-keys", what)
            else:
                pane.wait_for(lambda: pane.shows(what), "the answer %r" % what)
        if ending:
            pane.wait_for(lambda: ending in pane.screen(), "the program's end (%s)" % ending)
        else:
            pane.wait_for(lambda: "ended with" in pane.screen(), "the program's end")
    finally:
        pane.close()
    path = store / LIST_FILE_NAME
    stored = json.loads(path.read_bytes().decode("ascii")) if path.exists() else None
    assert stored == expected, "the stored list"
