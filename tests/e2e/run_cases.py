#!/usr/bin/env python3
"""Runs the end-to-end case table against a built corvane executable, as a process: bytes in on
standard input; standard output, exit status, standard error and the stored lists checked.

  run_cases.py --exe build/native/corvane --host native
  run_cases.py --exe build/windows/corvane.exe --host wine   (in the prefix of scripts/test-windows)
"""
import argparse
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402
from wine_host import WineHost  # noqa: E402


DEVICE_NAMES = {"CON", "PRN", "AUX", "NUL"} | {p + str(n) for p in ("COM", "LPT") for n in range(1, 10)}


def store_file_name(app_id, limit=255, device_names_reserved=False):
    """The stand-in's file name for an id: UTF-8, every byte but A-Z a-z 0-9 . _ - as %XX (where
    device names are reserved and the part before the first dot is one, its first letter too), then
    .json; if that is longer than `limit`, as much of the escape as fits without cutting a %XX, "~",
    the SHA-256 of the UTF-8 in lowercase hex, and .json."""
    plain = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-")
    utf8 = app_id.encode("utf-8")
    escaped = "".join(chr(b) if b in plain else "%%%02X" % b for b in utf8)
    if device_names_reserved and escaped.split(".")[0].upper() in DEVICE_NAMES:
        escaped = "%%%02X" % ord(escaped[0]) + escaped[1:]
    if len(escaped) + 5 <= limit:
        return escaped + ".json"
    digest = hashlib.sha256(utf8).hexdigest()
    keep = min(max(limit - 1 - len(digest) - 5, 0), len(escaped))
    if keep >= 1 and escaped[keep - 1] == "%":
        keep -= 1
    elif keep >= 2 and escaped[keep - 2] == "%":
        keep -= 2
    return escaped[:keep] + "~" + digest + ".json"


class Result:
    def __init__(self, returncode, stdout, stderr):
        self.returncode, self.stdout, self.stderr = returncode, stdout, stderr


class NativeHost:
    """Runs the Linux build directly; the store is a folder named by CORVANE_SHELL_STORE."""

    name = "native"
    line_end = b"\n"
    device_names_reserved = False

    def __init__(self, exe):
        self.exe = exe

    def store_env(self, folder):
        return {"CORVANE_SHELL_STORE": folder}

    def store_name_limit(self, folder):
        return os.pathconf(folder, "PC_NAME_MAX")

    def command(self, args):
        return [self.exe] + args

    def run(self, args, stdin, env, timeout=60):
        result = subprocess.run(self.command(args), input=stdin, capture_output=True, env=env,
                                timeout=timeout)
        return Result(result.returncode, result.stdout, result.stderr)

    def close(self):
        pass


def run_process_case(host, case, env):
    """Cases about the process rather than its input: closed or broken streams, an address-space
    limit, a signal before the end of the input."""
    command = host.command(case["args"])
    if "address_limit" in case:
        command = ["prlimit", "--as=%d" % case["address_limit"], "--"] + command
    stdin_mode = case.get("stdin_mode")
    stdin = subprocess.DEVNULL if stdin_mode == "closed" else subprocess.PIPE
    directory = nonblocking_read = nonblocking_write = None
    if stdin_mode == "directory":
        directory = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
        stdin = directory
    elif stdin_mode == "nonblocking":
        # The flag belongs to the pipe's open file, which the process shares.
        nonblocking_read, nonblocking_write = os.pipe()
        os.set_blocking(nonblocking_read, False)
        stdin = nonblocking_read
    stdout_mode = case.get("stdout_mode", "pipe")
    closed = {0} if stdin_mode == "closed" else set()
    if stdout_mode == "closed":
        closed.add(1)
    broken_read = broken_write = None
    stdout = subprocess.PIPE
    if stdout_mode == "broken":
        broken_read, broken_write = os.pipe()
        os.close(broken_read)
        stdout = broken_write

    def close_streams():
        for fd in closed:
            os.close(fd)

    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               env=env, preexec_fn=close_streams if closed else None)
    if broken_write is not None:
        os.close(broken_write)
    for fd in (directory, nonblocking_read):
        if fd is not None:
            os.close(fd)
    try:
        if nonblocking_write is not None:
            # Two parts with a pause between them: the read in between finds the pipe empty.
            half = len(case["stdin"]) // 2
            os.write(nonblocking_write, case["stdin"][:half])
            time.sleep(0.3)
            os.write(nonblocking_write, case["stdin"][half:])
            os.close(nonblocking_write)
        elif process.stdin:
            try:
                process.stdin.write(case["stdin"])
                process.stdin.flush()
                if "signal" in case:
                    # Let the lines be read, then end the process from outside.
                    time.sleep(0.3)
                    process.send_signal(getattr(signal, "SIG" + case["signal"]))
                else:
                    chunk = b"x" * (1 << 20)
                    for _ in range(case.get("stdin_tail_mib", 0)):
                        process.stdin.write(chunk)
                    process.stdin.close()
            except BrokenPipeError:
                pass
        stdout_bytes = process.stdout.read() if process.stdout else b""
        stderr_bytes = process.stderr.read()
        process.wait(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return Result(process.returncode, stdout_bytes, stderr_bytes)


class OutputCollector:
    """Reads a process's standard output as it comes, so that a test can wait for an answer while
    the process is still running."""

    def __init__(self, stream):
        self.data = b""
        self._changed = threading.Condition()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        while True:
            chunk = os.read(stream.fileno(), 65536)
            with self._changed:
                if not chunk:
                    self._changed.notify_all()
                    return
                self.data += chunk
                self._changed.notify_all()

    def wait_for(self, expected, timeout):
        with self._changed:
            return self._changed.wait_for(lambda: self.data == expected or
                                          not expected.startswith(self.data), timeout)

    def finish(self, timeout):
        self._thread.join(timeout)
        return self.data


def open_terminal():
    """A pseudo-terminal in canonical mode, as a user's would be, but with echo off, so that the
    output holds only what the tool wrote, and with the job-control keys off, so that a byte
    reaches the tool instead of stopping it. Returns (the side the test types into, the side
    the process reads)."""
    typing, reading = os.openpty()
    attributes = termios.tcgetattr(reading)
    attributes[3] &= ~(termios.ECHO | termios.ECHONL | termios.ISIG)
    termios.tcsetattr(reading, termios.TCSANOW, attributes)
    return typing, reading


def run_open_input_case(host, case, env, kind):
    """Writes the case's steps into standard input that stays open, checking each answer as it
    comes and whether the process ends by itself at "exit"."""
    problems = []
    if kind == "tty":
        typing, reading = open_terminal()
        stdin = reading
    else:
        stdin = subprocess.PIPE
    process = subprocess.Popen(host.command(case["args"]), stdin=stdin, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env, start_new_session=True)
    if kind == "tty":
        os.close(reading)
        write = lambda data: os.write(typing, data)  # noqa: E731
    else:
        def write(data):
            process.stdin.write(data)
            process.stdin.flush()
    output = OutputCollector(process.stdout)
    errors = OutputCollector(process.stderr)
    line_end = host.line_end
    try:
        for step in case["open_input"]:
            try:
                write(step["write"])
            except (BrokenPipeError, OSError):
                pass  # the process may already have ended at "exit"
            if "answer" in step:
                expected = step["answer"].replace(b"\n", line_end)
                if not output.wait_for(expected, 20) or output.data != expected:
                    problems.append("while the input was open, expected the answer %r, got %r" %
                                    (expected, output.data))
                    break
            time.sleep(step.get("pause", 0))
        if case["ending"] == "exit" and not problems:
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                problems.append("did not end at exit while its input stayed open")
        if process.poll() is None:
            if kind == "tty":
                write(b"\x04")  # Ctrl-D at the start of a line
            else:
                process.stdin.close()
        process.wait(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        if kind == "tty":
            os.close(typing)
        elif not process.stdin.closed:
            try:
                process.stdin.close()
            except BrokenPipeError:
                pass
    return problems, Result(process.returncode, output.finish(10), errors.finish(10))


HOSTS = {"native": NativeHost, "wine": WineHost}


def check_case(host, case, work, stdin_kind=None):
    """Returns a list of problems, empty when the case passed."""
    store = os.path.join(work, "store")
    os.makedirs(store)
    limit = host.store_name_limit(store)

    def file_of(app_id):
        return store_file_name(app_id, limit, host.device_names_reserved)

    for app_id, contents in case.get("before", {}).items():
        with open(os.path.join(store, file_of(app_id)), "wb") as f:
            f.write(contents)
    env = dict(os.environ)
    env.pop("CORVANE_SHELL_FAIL", None)
    env.update(host.store_env(store))
    problems = []
    leftovers = []
    if "killed_first" in case:
        # A run killed inside its commit before this one: the old lists stay byte for byte, and
        # its temporary file, which this run's commit must not be confused by, stays too.
        killed = host.run(case["args"], case["stdin"], dict(env, **case["killed_first"]))
        if killed.returncode != 137:
            problems.append("the killed run's exit status is %d" % killed.returncode)
        if killed.stderr:
            problems.append("the killed run wrote %r" % killed.stderr)
        lists = {file_of(i) for i in case.get("before", {})}
        leftovers = [name for name in os.listdir(store) if name not in lists]
        if len(leftovers) > 1:
            problems.append("the killed run left %r" % leftovers)
        for app_id, contents in case.get("before", {}).items():
            with open(os.path.join(store, file_of(app_id)), "rb") as f:
                if f.read() != contents:
                    problems.append("the killed run changed the list of %r" % app_id)
    env.update(case.get("env", {}))
    process_keys = {"stdin_mode", "stdout_mode", "address_limit", "signal", "stdin_tail_mib"}
    if "open_input" in case:
        open_problems, result = run_open_input_case(host, case, env, stdin_kind)
        problems += open_problems
    elif process_keys & set(case):
        result = run_process_case(host, case, env)
    elif "command_line" in case:
        result = host.run_command_line(case["command_line"], case["stdin"], env)
    else:
        result = host.run(case["args"], case["stdin"], env)

    expected_stdout = case["stdout"].replace(b"\n", host.line_end)
    if result.stdout != expected_stdout:
        problems.append("stdout\n  expected %r\n  actual   %r" % (expected_stdout, result.stdout))
    if result.returncode != case.get("status", 0):
        problems.append("exit status %d" % result.returncode)
    if result.stderr:
        problems.append("stderr %r" % result.stderr)

    expected_files = {file_of(i): doc for i, doc in case["store"].items()}
    actual_files = sorted(name for name in os.listdir(store) if name not in leftovers)
    if actual_files != sorted(expected_files):
        problems.append("store holds %r, expected %r" % (actual_files, sorted(expected_files)))
    for name, expected in expected_files.items():
        path = os.path.join(store, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            raw = f.read()
        try:
            actual = json.loads(raw.decode("ascii"))
        except (UnicodeDecodeError, ValueError) as error:
            problems.append("%s is not ASCII JSON: %s" % (name, error))
            continue
        if actual != expected:
            problems.append("%s\n  expected %s\n  actual   %s" % (
                name, json.dumps(expected), json.dumps(actual)))
    return problems


def runs_of(table):
    """Each case once, and each open-input case once for every kind of standard input it names."""
    for case in table:
        if "open_input" in case:
            for kind in case.get("stdin_kinds", ["pipe", "tty"]):
                yield case, kind
        else:
            yield case, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--host", choices=sorted(HOSTS), default="native")
    parser.add_argument("-k", dest="pattern", default="", help="run only cases whose name has this")
    parser.add_argument("--no-address-limit", action="store_true",
                        help="skip the cases that run under an address-space limit (for builds "
                             "with AddressSanitizer, whose shadow memory cannot fit under one)")
    options = parser.parse_args()

    host = HOSTS[options.host](os.path.abspath(options.exe))
    passed = failed = skipped = 0
    try:
        for case, stdin_kind in runs_of(cases.CASES):
            name = case["name"] + (" [%s]" % stdin_kind if stdin_kind else "")
            if options.pattern not in name:
                continue
            if host.name not in case.get("hosts", [host.name]):
                continue
            if options.no_address_limit and "address_limit" in case:
                skipped += 1
                print("skip %s (no address-space limit in this build)" % name)
                continue
            if stdin_kind == "tty" and host.name != "native":
                skipped += 1
                print("skip %s (a pseudo-terminal is no Windows console: the tmux check types at "
                      "Wine's console instead)" % name)
                continue
            work = tempfile.mkdtemp(prefix="corvane-e2e-")
            try:
                problems = check_case(host, case, work, stdin_kind)
            finally:
                shutil.rmtree(work, ignore_errors=True)
            if problems:
                failed += 1
                print("FAIL %s" % name)
                for problem in problems:
                    print("  " + problem)
            else:
                passed += 1
                print("ok   %s" % name)
    finally:
        host.close()
    print("%d passed, %d failed" % (passed, failed) + (", %d skipped" % skipped if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
