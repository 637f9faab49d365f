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
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "scripts", "lib"))
import wine_prefix  # noqa: E402
from wine_prefix import run, windows_path  # noqa: E402
from project import LIST_FILE_NAME, REMOVED_FILE_NAME  # noqa: E402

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
    group.addoption("--native-build", help="the Linux build whose corvane-check the WebAssembly "
                                           "checker and its page are compared with")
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




class NativeHost:
    """Runs the Linux build directly."""

    name = "native"
    line_end = b"\n"
    suffix = ""

    def __init__(self, build, program=None):
        self.build = build
        self.exe = os.path.join(build, program or "corvane")

    def other_program(self, name):
        """The same host for another program of the build, such as corvane-delete."""
        return type(self)(self.build, name + self.suffix)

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
    suffix = ".exe"

    def __init__(self, build, program=None):
        self.build = build
        self.exe = os.path.join(build, program or "corvane.exe")
        self.launcher = os.path.join(build, "tests", "wine", "wine-launch.exe")

    other_program = NativeHost.other_program

    def path(self, folder):
        return windows_path(folder)

    def command(self, args):
        return ["wine", self.exe] + list(args)

    def run(self, args, stdin, env, timeout=60):
        return run(self.command(args), stdin, env, timeout)

    def run_command_line(self, command_line, stdin, env, timeout=60):
        """Runs the program with exactly this command line, program name first."""
        def hexed(text):
            return text.encode("utf-8").hex()

        command = ["wine", self.launcher, hexed(windows_path(self.exe)), hexed(command_line)]
        return run(command, stdin, env, timeout)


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


@pytest.fixture(scope="session")
def wine(request):
    """The session's Wine prefix; the builds' own programs are run in it."""
    if request.config.getoption("host") != "wine":
        pytest.skip("runs the Windows build under Wine: --host wine")
    builds = [os.path.abspath(b) for b in request.config.getoption("build")]
    keeper = os.path.join(builds[0], "tests", "wine", "desktop-keeper.exe")
    with wine_prefix.booted(keeper) as prefix:
        yield prefix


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


def folder_option(request, option, skip_reason):
    """The folder an option names, made absolute; without it the test is skipped for the reason."""
    folder = request.config.getoption(option)
    if not folder:
        pytest.skip(skip_reason)
    return os.path.abspath(folder)


@pytest.fixture(scope="session")
def zip_build(request):
    """The build whose programs the release ships."""
    return folder_option(request, "zip_build",
                         "needs the build whose programs the release ships: --zip-build BUILD")


@pytest.fixture(scope="session")
def release(request):
    """The folder of the release's assets, as scripts/release made them."""
    return folder_option(request, "release", "needs the release's assets: --release FOLDER")


@pytest.fixture(scope="session")
def clean_builds(request):
    """Two clean builds of the release, in folders of their own."""
    builds = request.config.getoption("clean_builds")
    if not builds:
        pytest.skip("needs two clean builds of the release: --clean-builds A B")
    return [os.path.abspath(build) for build in builds]
