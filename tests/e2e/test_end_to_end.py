"""The end-to-end table run against a build, as a process (corvane, or the program a row names):
bytes in on standard input; standard output, exit status, standard error and the stored lists
checked. Each row of cases.py is a case,
and each row with input that stays open is one for every kind of standard input it names."""
import os
import signal
import subprocess
import tempfile
import threading
import time

import pytest
import termios

from cases import CASES
from project import LIST_FILE_NAME


def run_process_case(host, case, env):
    """Cases about the process rather than its input: closed or broken streams, an address-space
    limit, a signal before the end of the input."""
    command = host.command(case.args)
    if case.address_limit is not None:
        command = ["prlimit", "--as=%d" % case.address_limit, "--"] + command
    stdin_mode = case.stdin_mode
    stdin = subprocess.DEVNULL if stdin_mode == "closed" else subprocess.PIPE
    directory = nonblocking_read = nonblocking_write = input_file = None
    if stdin_mode == "file":
        input_file = tempfile.TemporaryFile()
        input_file.write(case.stdin)
        chunk = b"x" * (1 << 20)
        for start in range(0, case.file_tail, len(chunk)):
            input_file.write(chunk[:case.file_tail - start])
        input_file.seek(0)
        stdin = input_file
    elif stdin_mode == "directory":
        directory = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
        stdin = directory
    elif stdin_mode == "nonblocking":
        # The flag belongs to the pipe's open file, which the process shares.
        nonblocking_read, nonblocking_write = os.pipe()
        os.set_blocking(nonblocking_read, False)
        stdin = nonblocking_read
    stdout_mode = case.stdout_mode
    closed = {0} if stdin_mode == "closed" else set()
    if stdout_mode == "closed":
        closed.add(1)
    broken_read = broken_write = None
    stdout = subprocess.PIPE
    if stdout_mode == "broken":
        broken_read, broken_write = os.pipe()
        os.close(broken_read)
        stdout = broken_write

    def prepare_child():
        for fd in closed:
            os.close(fd)
        # A shell that started the tests in the background ignores SIGINT, and so would the tool.
        signal.signal(signal.SIGINT, signal.SIG_DFL)

    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               env=env, preexec_fn=prepare_child)
    if broken_write is not None:
        os.close(broken_write)
    for fd in (directory, nonblocking_read):
        if fd is not None:
            os.close(fd)
    if input_file is not None:
        input_file.close()
    try:
        if nonblocking_write is not None:
            # Two parts with a pause between them: the read in between finds the pipe empty.
            half = len(case.stdin) // 2
            os.write(nonblocking_write, case.stdin[:half])
            time.sleep(0.3)
            os.write(nonblocking_write, case.stdin[half:])
            os.close(nonblocking_write)
        elif process.stdin:
            try:
                process.stdin.write(case.stdin)
                process.stdin.flush()
                if case.signal:
                    # Let the lines be read, then end the process from outside.
                    time.sleep(0.3)
                    process.send_signal(getattr(signal, "SIG" + case.signal))
                else:
                    chunk = b"x" * (1 << 20)
                    for _ in range(case.stdin_tail_mib):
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
    return subprocess.CompletedProcess(command, process.returncode, stdout_bytes, stderr_bytes)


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
    if kind == "tty":
        typing, reading = open_terminal()
        stdin = reading
    else:
        stdin = subprocess.PIPE
    process = subprocess.Popen(host.command(case.args), stdin=stdin, stdout=subprocess.PIPE,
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
        for step in case.open_input:
            try:
                write(step.write)
            except (BrokenPipeError, OSError):
                pass  # the process may already have ended at "exit"
            if step.answer is not None:
                expected = step.answer.replace(b"\n", line_end)
                output.wait_for(expected, 20)
                assert output.data == expected, "the answer while the input was open"
            time.sleep(step.pause)
        if case.ending == "exit":
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pytest.fail("did not end at exit while its input stayed open")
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
    return subprocess.CompletedProcess(process.args, process.returncode, output.finish(10),
                                       errors.finish(10))


def runs_of(table):
    """Each case once, and each open-input case once for every kind of standard input it names."""
    for case in table:
        if case.open_input:
            for kind in case.stdin_kinds:
                yield pytest.param(case, kind, id="%s [%s]" % (case.name, kind))
        else:
            yield pytest.param(case, None, id=case.name)


@pytest.mark.parametrize("case, stdin_kind", runs_of(CASES))
def test_case(case, stdin_kind, host, store, request):
    if host.name not in case.hosts:
        pytest.skip("hands the tool an exact Windows command line, through a launcher under Wine"
                    if case.command_line is not None else
                    "a case for the %s host only" % " and ".join(case.hosts))
    if case.address_limit is not None and request.config.getoption("no_address_limit"):
        pytest.skip("no address-space limit in this build")
    if stdin_kind == "tty" and host.name != "native":
        pytest.skip("a pseudo-terminal is no Windows console: the console test types at Wine's "
                    "console instead")
    if case.program != "corvane":
        host = host.other_program(case.program)
    if case.before is not None:
        store.put(case.before)
    if case.removed:
        store.put_removed(case.removed)
    env = store.env
    leftovers = []
    if case.killed_first is not None:
        # A run killed inside its commit before this one: the old lists stay byte for byte, and
        # its temporary file, which this run's commit must not be confused by, stays too.
        killed = host.run(case.args, case.stdin, dict(env, **case.killed_first))
        assert killed.returncode == 137, "the killed run's exit status"
        assert killed.stderr == b"", "the killed run's standard error"
        leftovers = [name for name in store.files() if name != LIST_FILE_NAME]
        assert len(leftovers) <= 1, "the killed run's temporary files"
        assert store.raw() == case.before, "the killed run changed the list"

    env = dict(env, **case.env)
    if case.open_input:
        result = run_open_input_case(host, case, env, stdin_kind)
    elif case.is_about_the_process:
        result = run_process_case(host, case, env)
    elif case.command_line is not None:
        result = host.run_command_line(case.command_line, case.stdin, env)
    else:
        result = host.run(case.args, case.stdin, env)

    assert result.stdout == case.stdout.replace(b"\n", host.line_end), "standard output"
    assert result.returncode == case.status, "exit status"
    assert result.stderr == case.stderr.replace(b"\n", host.line_end), "standard error"
    assert store.files(leftovers) == ([] if case.store is None else [LIST_FILE_NAME]), \
        "the files in the store"
    assert store.list() == case.store, "the stored list"
