"""A private 32-bit Wine prefix for the tests (tests/conftest.py) and the Wine benchmark
(bench/wine_startup.py): booted once, with the null graphics driver, a desktop that stays up as
Explorer does on Windows, and the shell stand-in registered in place of Wine's own Shell classes
or not. Closed, it leaves no process of the prefix behind.

  with wine_prefix.booted(keeper) as prefix: ...   keeper: a build's desktop-keeper.exe
"""
import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time

WINE_ENV = {
    "WINEARCH": "win32",
    "WINEDEBUG": "-all",
    # Wine turns the Unix arguments into UTF-16 by the locale's character set.
    "LC_ALL": "C.UTF-8",
    # No Mono or Gecko to install, and no menu entries written into the user's desktop.
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def of_prefix(pid, prefix):
    """Whether the process was started for the prefix: it has the prefix's WINEPREFIX in its
    environment, which Wine hands on to everything it starts (the wineserver, its services and
    devices among them)."""
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return b"WINEPREFIX=" + os.fsencode(prefix) in f.read().split(b"\0")
    except OSError:
        return False  # gone meanwhile, or not ours to read


def prefix_processes(prefix):
    """The ids of the running processes started for the prefix."""
    return [int(name) for name in os.listdir("/proc")
            if name.isdigit() and int(name) != os.getpid() and of_prefix(int(name), prefix)]


def end_processes(prefix, timeout=60):
    """Stops the prefix's wineserver, waits for every process of the prefix to end and kills, by
    its id, any that is left: a `wine` still starting when the wineserver is stopped starts one
    anew, and what it starts can outlive the stopped one (a winedevice.exe was seen running long
    after its prefix was gone)."""
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, WINEPREFIX=prefix)
    stop = ["wineserver", "-k"]
    subprocess.run(stop, env=env, **quiet)
    try:
        # It waits for a wineserver that a late start brought up, too, whose clients the loop
        # below ends.
        subprocess.run(["wineserver", "-w"], env=env, timeout=5, **quiet)
    except subprocess.TimeoutExpired:
        pass
    start = time.monotonic()
    while True:
        left = prefix_processes(prefix)
        if not left:
            return
        waited = time.monotonic() - start
        if waited > timeout:
            raise RuntimeError("processes of the Wine prefix %s outlived it: %s" % (prefix, left))
        if waited < 2:
            # A wineserver that a late start brought up ends its clients as the first one did.
            subprocess.run(stop, env=env, **quiet)
        else:
            for pid in left:
                kill(pid, prefix)
        time.sleep(0.1)


def kill(pid, prefix):
    """SIGKILL to the process if it is still the prefix's, through a descriptor of it, so that an
    id that a new process took over meanwhile is not hit."""
    try:
        descriptor = os.pidfd_open(pid)
    except ProcessLookupError:
        return
    try:
        if of_prefix(pid, prefix):
            signal.pidfd_send_signal(descriptor, signal.SIGKILL)
    except ProcessLookupError:
        pass
    finally:
        os.close(descriptor)


def run(command, stdin=b"", env=None, timeout=60, cwd=None):
    """Runs a program to its end; one that outlives `timeout` is reported as status -1."""
    try:
        return subprocess.run(command, input=stdin, capture_output=True, env=env, cwd=cwd,
                              timeout=timeout)
    except subprocess.TimeoutExpired as expired:
        return subprocess.CompletedProcess(command, -1, expired.stdout or b"",
                                           b"timed out after %d s" % timeout)


class WinePrefix:
    """A private 32-bit prefix, booted once, whose wineserver and desktop stay up for the session.
    Wine's services and its desktop process inherit the standard handles of the call that starts
    them, and would hold a test's pipes open: they are started here with all output to /dev/null."""

    def __init__(self, folder, keeper):
        self.folder = folder
        self.registered = None
        self.saved = {}  # class id: Wine's own registration, exported
        saved = {name: os.environ.get(name) for name in
                 list(WINE_ENV) + ["WINEPREFIX", "DISPLAY", "WAYLAND_DISPLAY"]}
        self._saved = saved
        self.prefix = os.path.join(folder, "prefix")
        os.environ.update(WINE_ENV, WINEPREFIX=self.prefix)
        os.environ.pop("DISPLAY", None)
        os.environ.pop("WAYLAND_DISPLAY", None)
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineboot", "--init"], timeout=300, check=True, **quiet)
        subprocess.run(["wineserver", "-k"], **quiet)
        subprocess.run(["wineserver", "-w"], **quiet)
        subprocess.run(["wineserver", "-p"], check=True, **quiet)
        self.import_registry(
            '[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Graphics"="null"\r\n')
        ready = os.path.join(folder, "keeper")
        with open(ready, "wb") as out:
            self.keeper = subprocess.Popen(["wine", keeper], stdin=subprocess.DEVNULL, stdout=out,
                                           stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while b"ready" not in open(ready, "rb").read():
            if time.monotonic() > deadline or self.keeper.poll() is not None:
                raise RuntimeError("Wine's desktop did not come up")
            time.sleep(0.1)

    def import_registry(self, text):
        """Imports registry text through regedit, which reads UTF-16 files whatever the paths
        hold."""
        path = os.path.join(self.folder, "import.reg")
        with open(path, "wb") as f:
            f.write(("\ufeffWindows Registry Editor Version 5.00\r\n\r\n" + text)
                    .encode("utf-16-le"))
        subprocess.run(["wine", "regedit", "/S", windows_path(path)], timeout=120, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def register_standin(self, build):
        """Registers this build's stand-in DLL as the in-process server of the three classes, in
        place of whatever was registered before. The first time, Wine's own registrations are
        saved, so that unregister_standin can give them back."""
        if self.registered == build:
            return
        ids = run(["wine", os.path.join(build, "tests", "wine", "class-ids.exe")])
        clsids = ids.stdout.decode("ascii").split()
        assert ids.returncode == 0 and len(clsids) == 3, "class-ids printed %r" % ids.stdout
        if not self.saved:
            for clsid in clsids:
                saved = os.path.join(self.folder, "wine-%s.reg" % clsid.strip("{}"))
                subprocess.run(["wine", "regedit", "/E", windows_path(saved), self.key(clsid)],
                               timeout=120, check=True, capture_output=True)
                self.saved[clsid] = saved
        dll = windows_path(os.path.join(build, "corvane-shell-standin.dll")).replace("\\", "\\\\")
        self.import_registry("".join(
            '[%s]\r\n@="%s"\r\n"ThreadingModel"="Apartment"\r\n\r\n' % (self.key(clsid), dll)
            for clsid in clsids))
        self.registered = build

    def unregister_standin(self):
        if not self.registered:
            return
        self.import_registry("".join("[-%s]\r\n\r\n" % self.key(c) for c in self.saved))
        for saved in self.saved.values():
            subprocess.run(["wine", "regedit", "/S", windows_path(saved)], timeout=120, check=True,
                           capture_output=True)
        self.registered = None

    @staticmethod
    def path(path):
        return windows_path(path)

    @staticmethod
    def run(program, args=(), stdin=b"", env=None, timeout=60, cwd=None):
        """Runs a Windows program of this prefix to its end."""
        return run(["wine", program] + list(args), stdin, env, timeout, cwd)

    @staticmethod
    def key(clsid):
        return "HKEY_CLASSES_ROOT\\CLSID\\%s\\InprocServer32" % clsid

    def close(self):
        try:
            end_processes(self.prefix)
            self.keeper.wait()
        finally:
            for name, value in self._saved.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value


@contextlib.contextmanager
def booted(keeper):
    """A prefix in a temporary folder of its own, its wineserver stopped and the folder removed at
    the end."""
    folder = tempfile.mkdtemp(prefix="corvane-wine-")
    try:
        prefix = WinePrefix(folder, keeper)
    except BaseException:
        end_processes(os.path.join(folder, "prefix"))
        shutil.rmtree(folder, ignore_errors=True)
        raise
    try:
        yield prefix
    finally:
        try:
            prefix.close()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
