"""What every Python test of the tool shares: the hosts that run a build (Linux directly, the
Windows build under Wine) and the fixtures around them: the build under test, a host for it, a
store folder for the shell stand-in, and a private 32-bit Wine prefix with or without the stand-in
registered.

  pytest tests/e2e --host native --build build/native
  pytest tests/e2e tests/wine --host wine --build build/windows --build build/windows-clang

A test asks for `host` and `store` to run the tool; for `build` (or `windows_build`, skipped on
Linux) to look at a build's files; for `standin` or `wines_own_shell` to run programs under Wine
with or without the stand-in; for `zip_build` and `clean_builds` to check the release.
"""
import hashlib
import json
import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "scripts", "lib"))
import wine_prefix  # noqa: E402
from wine_prefix import run, windows_path  # noqa: E402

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
                    help="two clean builds of the release that must give the same bytes")
    group.addoption("--zip-build", help="the build whose release zip is checked")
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


class NativeHost:
    """Runs the Linux build directly."""

    name = "native"
    line_end = b"\n"
    device_names_reserved = False

    def __init__(self, build, program=None):
        self.exe = os.path.join(build, program or "corvane")

    def path(self, folder):
        return folder

    def store_name_limit(self, folder):
        return os.pathconf(folder, "PC_NAME_MAX")

    def command(self, args):
        return [self.exe] + list(args)

    def run(self, args, stdin, env, timeout=60):
        return run(self.command(args), stdin, env, timeout)


class WineHost:
    """Runs the Windows build under Wine, in the prefix of the `wine` fixture. Output lines end in
    CR LF there."""

    name = "wine"
    line_end = b"\r\n"
    device_names_reserved = True

    def __init__(self, build, program=None):
        self.exe = os.path.join(build, program or "corvane.exe")
        self.launcher = os.path.join(build, "tests", "wine", "wine-launch.exe")

    def path(self, folder):
        return windows_path(folder)

    def store_name_limit(self, folder):
        """A whole path has at most MAX_PATH - 1 (259) UTF-16 units, the folder's and a backslash
        included."""
        return 259 - len((windows_path(folder) + "\\").encode("utf-16-le")) // 2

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


class Store:
    """The stand-in's store: a folder of one JSON file for each application's committed list."""

    def __init__(self, folder, host):
        os.makedirs(folder)
        self.folder = folder
        self.limit = host.store_name_limit(folder)
        self.device_names_reserved = host.device_names_reserved
        self.env = dict(os.environ, CORVANE_SHELL_STORE=host.path(folder))
        self.env.pop("CORVANE_SHELL_FAIL", None)

    def file_name(self, app_id):
        return store_file_name(app_id, self.limit, self.device_names_reserved)

    def put(self, app_id, contents):
        with open(os.path.join(self.folder, self.file_name(app_id)), "wb") as f:
            f.write(contents)

    def raw(self, app_id):
        with open(os.path.join(self.folder, self.file_name(app_id)), "rb") as f:
            return f.read()

    def files(self, ignored=()):
        return sorted(name for name in os.listdir(self.folder) if name not in ignored)

    def lists(self, ignored=()):
        """{file name: the stored document}; each must be ASCII JSON."""
        return {name: json.loads(self.raw_file(name).decode("ascii"))
                for name in self.files(ignored)}

    def raw_file(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def expected_files(self, lists):
        """The same form as lists(), for documents given by application id."""
        return {self.file_name(app_id): document for app_id, document in lists.items()}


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


@pytest.fixture(scope="session")
def zip_build(request):
    """The build whose release zip is checked."""
    build = request.config.getoption("zip_build")
    if not build:
        pytest.skip("needs the build that made the release zip: --zip-build BUILD")
    return os.path.abspath(build)


@pytest.fixture(scope="session")
def clean_builds(request):
    """Two clean builds of the release, in folders of their own."""
    builds = request.config.getoption("clean_builds")
    if not builds:
        pytest.skip("needs two clean builds of the release: --clean-builds A B")
    return [os.path.abspath(build) for build in builds]
