"""The Debian package of the Linux corvane-check that scripts/release made: what it holds, that
its program is hardened and stripped and, unpacked, checks the usage example that it ships where
the man page says, that lintian reports no error and no hardening tag, and that its bytes are fixed
by SOURCE_DATE_EPOCH (or the last commit) whatever the umask."""
import glob
import gzip
import io
import os
import re
import subprocess
import tarfile

import pytest

from project import ROOT, project_version

PROGRAM = "usr/bin/corvane-check"
DOCS = "usr/share/doc/corvane-check/"
EXAMPLE = DOCS + "examples/readme.txt"
MAN_PAGE = "usr/share/man/man1/corvane-check.1.gz"


@pytest.fixture(scope="module")
def package(release):
    found = glob.glob(os.path.join(release, "corvane-check_%s_*.deb" % project_version()))
    if len(found) != 1:
        pytest.fail("no single Debian package in %s: run scripts/release first" % release)
    return found[0]


def members(package):
    """{path without ./: tarfile.TarInfo} of the package's files and folders."""
    data = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], capture_output=True,
                          check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        return {m.name[2:] if m.name.startswith("./") else m.name: m
                for m in archive.getmembers()}


def man_pages():
    return sorted(os.path.basename(path) for pattern in ("checker/*.1", "docs/*.1")
                  for path in glob.glob(os.path.join(ROOT, pattern)))


def test_the_package_holds_the_program_its_docs_and_man_pages(package):
    held = members(package)
    expected = [PROGRAM, DOCS + "copyright", DOCS + "changelog.gz", DOCS + "corvane-check.html",
                EXAMPLE]
    expected += ["usr/share/man/man1/%s.gz" % page for page in man_pages()]
    assert [name for name in expected if name not in held] == []
    assert held[PROGRAM].mode == 0o755
    assert {m.mode for m in held.values() if m.isdir()} == {0o755}
    assert {(m.uid, m.gid) for m in held.values()} == {(0, 0)}


def source_time():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    return int(subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"],
                              capture_output=True, text=True, check=True).stdout)


def test_every_entry_has_the_sources_time(package):
    assert {m.mtime for m in members(package).values()} == {source_time()}


def test_lintian_reports_no_error(package):
    checked = subprocess.run(["lintian", package], capture_output=True, text=True)
    errors = [line for line in checked.stdout.splitlines() if line.startswith("E:")]
    assert errors == [], checked.stdout + checked.stderr


def lintian(*options):
    return subprocess.run(["lintian", "--pedantic", "--display-info"] + list(options),
                          capture_output=True, text=True)


def test_lintian_reports_no_hardening_tag_and_no_unneeded_section(package):
    checked = lintian(package)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    reported = [line for line in checked.stdout.splitlines()
                if "hardening-" in line or "binary-has-unneeded-section" in line]
    assert reported == [], checked.stdout


def test_the_one_lintian_override_is_the_fortify_heuristic(package):
    """lintian finds no checked call of a function on its list (debian's lintian-overrides says
    why); the test that follows shows that the program is fortified all the same."""
    checked = lintian("--show-overrides", package)
    overridden = {re.sub(r" \[.*", "", line.split(": ", 2)[2])
                  for line in checked.stdout.splitlines() if line.startswith("O:")}
    assert overridden == {"hardening-no-fortify-functions"}, checked.stdout


def readelf(*arguments):
    return subprocess.run(["readelf", "-W"] + list(arguments), capture_output=True, text=True,
                          check=True).stdout


def test_the_program_is_hardened_as_debian_builds_its_packages(unpacked):
    program = str(unpacked / PROGRAM)
    imports = readelf("--dyn-syms", program)
    assert "__stack_chk_fail" in imports, "no stack protector"
    assert re.search(r"\b__\w+_chk\b", imports.replace("__stack_chk_fail", "")), \
        "no fortified call"
    assert "GNU_RELRO" in readelf("--program-headers", program)
    dynamic = readelf("--dynamic", program)
    assert "BIND_NOW" in dynamic and re.search(r"FLAGS_1.*\bNOW\b.*\bPIE\b", dynamic), dynamic
    assert ".comment" not in readelf("--section-headers", program)


def test_the_man_pages_example_is_the_shipped_example(unpacked):
    with gzip.open(str(unpacked / MAN_PAGE), "rt", encoding="utf-8") as f:
        page = f.read()
    assert "corvane-check /" + EXAMPLE + "\n" in page
    with open(os.path.join(ROOT, "examples", "readme.txt"), "rb") as f:
        assert (unpacked / EXAMPLE).read_bytes() == f.read()


@pytest.fixture(scope="module")
def unpacked(package, tmp_path_factory):
    folder = tmp_path_factory.mktemp("deb")
    subprocess.run(["dpkg-deb", "-x", package, str(folder)], check=True)
    return folder


def test_the_program_is_stripped(unpacked):
    described = subprocess.run(["file", "-b", str(unpacked / PROGRAM)], capture_output=True,
                               text=True, check=True).stdout
    assert "ELF" in described and ", stripped" in described, described


def test_the_unpacked_program_checks_the_usage_example(unpacked):
    checked = subprocess.run([str(unpacked / PROGRAM), str(unpacked / EXAMPLE)],
                             capture_output=True, text=True, timeout=60)
    assert (checked.returncode, checked.stderr) == (0, ""), checked.stdout + checked.stderr
    # The list, and the example's one warning: its separator in a custom category.
    assert 'category "Readme List"' in checked.stdout
    assert "[separator-in-category]" in checked.stdout


def test_the_package_is_made_with_the_same_bytes_under_another_umask(package, release):
    """The package is made again by the same target, in the same build, under a umask that would
    take every bit from the group and others."""
    build = os.path.join(os.path.dirname(release), "linux-release")
    with open(package, "rb") as f:
        released = f.read()
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(source_time()))
    made = subprocess.run("umask 077 && cmake --build %s --target deb" % build, shell=True,
                          env=env, capture_output=True, text=True)
    assert made.returncode == 0, made.stdout + made.stderr
    with open(os.path.join(build, os.path.basename(package)), "rb") as f:
        assert f.read() == released
