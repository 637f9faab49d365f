#!/usr/bin/env python3
"""corvane.exe typed at Wine's console: runs it in a tmux pane, types lines and "exit" as a user
would, and checks each answer as it appears, that the program ends at "exit", and the stored list.

  console_check.py BUILD   (in the prefix of scripts/test-windows, with the stand-in registered)
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from wine_host import windows_path  # noqa: E402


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
        raise AssertionError("%s did not happen; the pane shows:\n%s" % (what, self.screen()))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def console_has_the_terminal(tty):
    # Wine's console switches the terminal out of canonical mode once it reads keys itself; keys
    # typed before that are echoed by the terminal and the first line goes unanswered.
    settings = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True).stdout
    return "-icanon" in settings.split()


def main():
    if len(sys.argv) != 2 or not os.environ.get("WINEPREFIX"):
        raise SystemExit("usage: console_check.py BUILD, in the prefix of scripts/test-windows")
    exe = os.path.join(os.path.abspath(sys.argv[1]), "corvane.exe")
    store = tempfile.mkdtemp(prefix="corvane-console-")
    command = "env CORVANE_SHELL_STORE=%s wine %s App; echo \"ended with $?\"; sleep 600" % (
        shlex.quote(windows_path(store)), shlex.quote(exe))
    pane = Pane(command)
    try:
        pane.wait_for(lambda: console_has_the_terminal(pane.tty), "Wine's console taking the terminal")
        pane.type_line("bogus")
        pane.wait_for(lambda: pane.shows(["Unknown command: bogus", "Instead use:", ITEM_SYNTAX,
                                          "separator [category name]", "exit"]),
                      "the answer to a malformed line")
        pane.type_line("item A,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text")
        pane.type_line("item A")
        pane.wait_for(lambda: pane.shows(["item A", ITEM_SYNTAX]),
                      "the answer to an item line without its fields")
        pane.type_line("exit")
        pane.wait_for(lambda: "ended with 0" in pane.screen(), "the end of the program at exit")
        with open(os.path.join(store, "App.json"), "rb") as f:
            stored = json.loads(f.read().decode("ascii"))
        expected = {"appid": "App", "categories": [{"name": "A", "items": [
            {"path": "C:\\windows\\notepad.exe", "arguments": "C:\\foo.txt", "title": "Foo Text"}]}],
            "tasks": []}
        if stored != expected:
            raise AssertionError("stored %s, expected %s" % (json.dumps(stored), json.dumps(expected)))
    except AssertionError as problem:
        print("FAIL typed at Wine's console: %s" % problem)
        print("0 passed, 1 failed")
        return 1
    finally:
        pane.close()
        subprocess.run(["rm", "-rf", store])
    print("ok   typed at Wine's console: answers as typed, ends at exit, list stored")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
