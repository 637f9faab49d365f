"""The Windows build under Wine, as a host for run_cases.py: corvane.exe runs in the 32-bit prefix
that WINEPREFIX names, with the shell stand-in registered and the wineserver and Wine's services
already running, as scripts/test-windows prepares it. Output lines end in CR LF there."""
import os
import subprocess


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineHost:
    name = "wine"
    line_end = b"\r\n"
    device_names_reserved = True

    def __init__(self, exe):
        if not os.environ.get("WINEPREFIX"):
            raise SystemExit("the wine host needs WINEPREFIX: run it through scripts/test-windows")
        self.exe = exe
        self.launcher = os.path.join(os.path.dirname(exe), "tests", "wine", "wine-launch.exe")

    def store_env(self, folder):
        return {"CORVANE_SHELL_STORE": windows_path(folder)}

    def store_name_limit(self, folder):
        """A whole path has at most MAX_PATH - 1 (259) UTF-16 units, the folder's and a backslash
        included."""
        return 259 - len((windows_path(folder) + "\\").encode("utf-16-le")) // 2

    def command(self, args):
        return ["wine", self.exe] + args

    def run(self, args, stdin, env, timeout=60):
        return self._run(self.command(args), stdin, env, timeout)

    def run_command_line(self, command_line, stdin, env, timeout=60):
        """Runs corvane.exe with exactly this command line, program name first."""
        def hexed(text):
            return text.encode("utf-8").hex()

        command = ["wine", self.launcher, hexed(windows_path(self.exe)), hexed(command_line)]
        return self._run(command, stdin, env, timeout)

    def close(self):
        pass

    @staticmethod
    def _run(command, stdin, env, timeout):
        # Wine turns the Unix arguments into UTF-16 by the locale's character set.
        env = dict(env, WINEDEBUG="-all", LC_ALL="C.UTF-8")
        try:
            return subprocess.run(command, input=stdin, capture_output=True, env=env,
                                  timeout=timeout)
        except subprocess.TimeoutExpired as expired:
            return subprocess.CompletedProcess(command, -1, expired.stdout or b"",
                                               b"timed out after %d s" % timeout)
