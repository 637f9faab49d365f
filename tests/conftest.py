"""What every Python test of the tool shares: the hosts that run a build (Linux directly, the
Windows build under Wine) and the fixtures around them: the build under test, a host for it, a
store folder for the shell stand-in, and a private 32-bit Wine prefix with or without the stand-in
registered.

  pytest tests/e2e --host native --build build/native
  pytest tests/e2e tests/wine --host wine --build build/windows --build build/windows-clang

A test asks for `host` and `store` to run the tool; for `build` (or `windows_build`, skipped on
Linux) to look at a build's files; for `standin` or `wines_own_shell` to run programs under Wine
with or without the stand-in; for `zip_build`, `release` and `clean_builds` to check the release.
"""
import json
import os
import shutil
import subprocess
import tempfile
import time

import pytest

from project import LIST_FILE_NAME, REMOVED_FILE_NAME

WINE_ENV = {
    "WINEARCH": "win32",
    "WINEDEBUG": "-all",
    # Wine turns the Unix arguments into UTF-16 by the locale's character set.
    "LC_ALL": "C.UTF-8",
    # No Mono or Gecko to install, and no menu entries written into the user's desktop.
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}


def pytest_addoption(parser):
    group = parser.getgroup("corvane")
    group.addoption("--host", choices=["native", "wine"], default="native",
                    help="how the builds run: natively on Linux, or the Windows build under Wine")
    group.addoption("--build", action="append", default=[],
                    help="a build folder to test; may be given more than once")
    group.addoption("--no-address-limit", action="store_true",
                    help="skip the cases that run under an address-space limit (for builds with "
                         "AddressSanitizer, whose shadow memory cannot fit under one)")
    group.addoption("--clean-builds", nargs=2, metavar="BUILD",
                    help="the build folders (build/) of two clean clones that made the release, "
                         "which must give the same bytes")
    group.addoption("--zip-build", help="the build whose programs the release ships")
    group.addoption("--release", help="the folder of the release's assets (scripts/release "
                                      "writes build/release)")
    group.addoption("--program", help="the program of the build that the host runs, if not the "
                                      "build's own (corvane, or corvane.exe under Wine)")


def pytest_generate_tests(metafunc):
    if "build" in metafunc.fixturenames:
        builds = [os.path.abspath(b) for b in metafunc.config.getoption("build")]
        if not builds:
            raise pytest.UsageError("no --build given")
        # Grouped by file, and within a file by build.
        metafunc.parametrize("build", builds, ids=[os.path.basename(b) for b in builds],
                             scope="module")


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class NativeHost:
    """Runs the Linux build directly."""

    name = "native"
    line_end = b"\n"

    def __init__(self, build, program=None):
        self.exe = os.path.join(build, program or "corvane")

    def path(self, folder):
        return folder

    def command(self, args):
        return [self.exe] + list(args)

    def run(self, args, stdin, env, timeout=60):
        return run(self.command(args), stdin, env, timeout)


class WineHost:
    """Runs the Windows build under Wine, in the prefix of the `wine` fixture. Output lines end in
    CR LF there."""

    name = "wine"
    line_end = b"\r\n"

    def __init__(self, build, program=None):
        self.exe = os.path.join(build, program or "corvane.exe")
        self.launcher = os.path.join(build, "tests", "wine", "wine-launch.exe")

    def path(self, folder):
        return windows_path(folder)

    def command(self, args):
        return ["wine", self.exe] + list(args)

    def run(self, args, stdin, env, timeout=60):
        return run(self.command(args), stdin, env, timeout)

    def run_command_line(self, command_line, stdin, env, timeout=60):
        """Runs corvane.exe with exactly this command line, program name first."""
        def hexed(text):
            return text.encode("utf-8").hex()

        command = ["wine", self.launcher, hexed(windows_path(self.exe)), hexed(command_line)]
        return run(command, stdin, env, timeout)


def run(command, stdin=b"", env=None, timeout=60, cwd=None):
    """Runs a program to its end; one that outlives `timeout` is reported as status -1."""
    try:
        return subprocess.run(command, input=stdin, capture_output=True, env=env, cwd=cwd,
                              timeout=timeout)
    except subprocess.TimeoutExpired as expired:
        return subprocess.CompletedProcess(command, -1, expired.stdout or b"",
                                           b"timed out after %d s" % timeout)


class Store:
    """The stand-in's store: a folder that holds one committed list, in LIST_FILE_NAME, the
    application's id inside the document."""

    def __init__(self, folder, host):
        os.makedirs(folder)
        self.folder = folder
        self.path = os.path.join(folder, LIST_FILE_NAME)
        self.env = dict(os.environ, CORVANE_SHELL_STORE=host.path(folder))
        self.env.pop("CORVANE_SHELL_FAIL", None)

    def put(self, contents):
        with open(self.path, "wb") as f:
            f.write(contents)

    def put_removed(self, links):
        """The links the user removed: (path, arguments, title) each."""
        with open(os.path.join(self.folder, REMOVED_FILE_NAME), "wb") as f:
            f.write(b"".join(("\t".join(link) + "\n").encode("utf-8") for link in links))

    def raw(self):
        with open(self.path, "rb") as f:
            return f.read()

    def files(self, ignored=()):
        """The files of the folder, but for the removed links a test put there."""
        return sorted(name for name in os.listdir(self.folder)
                      if name not in ignored and name != REMOVED_FILE_NAME)

    def list(self):
        """The stored document, which must be ASCII JSON; None if there is none."""
        if not os.path.exists(self.path):
            return None
        return json.loads(self.raw().decode("ascii"))


@pytest.fixture
def host(request, build):
    program = request.config.getoption("program")
    if request.config.getoption("host") == "native":
        return NativeHost(build, program)
    request.getfixturevalue("standin")
    return WineHost(build, program)


@pytest.fixture
def store(host, tmp_path):
    return Store(str(tmp_path / "store"), host)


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
        os.environ.update(WINE_ENV, WINEPREFIX=os.path.join(folder, "prefix"))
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
        subprocess.run(["wineserver", "-k"], capture_output=True)
        subprocess.run(["wineserver", "-w"], capture_output=True)
        self.keeper.wait()
        for name, value in self._saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


@pytest.fixture(scope="session")
def wine(request):
    """The session's Wine prefix; the builds' own programs are run in it."""
    if request.config.getoption("host") != "wine":
        pytest.skip("runs the Windows build under Wine: --host wine")
    builds = [os.path.abspath(b) for b in request.config.getoption("build")]
    folder = tempfile.mkdtemp(prefix="corvane-wine-")
    try:
        prefix = WinePrefix(folder,
                            os.path.join(builds[0], "tests", "wine", "desktop-keeper.exe"))
    except BaseException:
        subprocess.run(["wineserver", "-k"], capture_output=True)
        shutil.rmtree(folder, ignore_errors=True)
        raise
    yield prefix
    prefix.close()
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def standin(wine, build):
    """The prefix with this build's stand-in registered for the Shell classes."""
    wine.register_standin(build)
    return wine


@pytest.fixture
def wines_own_shell(wine):
    """The prefix with nothing registered: Wine's own Shell classes answer."""
    wine.unregister_standin()
    return wine


@pytest.fixture
def windows_build(request, build):
    """A Windows build's folder, for checks of its files."""
    if request.config.getoption("host") != "wine":
        pytest.skip("checks the files of the Windows build: --host wine")
    return build


@pytest.fixture(scope="session")
def windows_builds(request):
    """Every Windows build given, for checks over all of them together."""
    if request.config.getoption("host") != "wine":
        pytest.skip("checks the files of the Windows builds: --host wine")
    return [os.path.abspath(b) for b in request.config.getoption("build")]


@pytest.fixture(scope="session")
def zip_build(request):
    """The build whose programs the release ships."""
    build = request.config.getoption("zip_build")
    if not build:
        pytest.skip("needs the build whose programs the release ships: --zip-build BUILD")
    return os.path.abspath(build)


@pytest.fixture(scope="session")
def release(request):
    """The folder of the release's assets, as scripts/release made them."""
    folder = request.config.getoption("release")
    if not folder:
        pytest.skip("needs the release's assets: --release FOLDER")
    return os.path.abspath(folder)


@pytest.fixture(scope="session")
def clean_builds(request):
    """Two clean builds of the release, in folders of their own."""
    builds = request.config.getoption("clean_builds")
    if not builds:
        pytest.skip("needs two clean builds of the release: --clean-builds A B")
    return [os.path.abspath(build) for build in builds]
