"""The release's assets that scripts/release makes: the zip's entries, their line ends, times and
attributes; SHA256SUMS over every asset; the winget and Scoop manifests against the zip and against
their package managers' published schemas (schemas/); and a failed release that leaves no asset
behind.

The release checked is the one of --release, made of the programs of --zip-build; the other tests
run cmake/make_release.py on those programs into folders of their own.
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import time
import zipfile

import jsonschema
import pytest
import yaml

from project import ROOT, SHIPPED_PROGRAMS, project_version, release_top

MAKE_RELEASE = os.path.join(ROOT, "cmake", "make_release.py")

# (name in the zip, file in the repository), after the programs, in the zip's order.
DOCUMENTS = [
    ("LICENSE.txt", "LICENSE"),
    ("THIRD-PARTY-NOTICES.txt", "THIRD-PARTY-NOTICES.txt"),
    ("README.txt", "docs/zip-readme.txt"),
    ("CHANGELOG.md", "CHANGELOG.md"),
    ("docs/windows.md", "docs/windows.md"),
    ("examples/readme.txt", "examples/readme.txt"),
]

# The checker's page, after the programs; scripts/release gives it.
PAGE = "corvane-check.html"
TOP = release_top()
ZIP = TOP + ".zip"
URL_TEMPLATE = "https://downloads.example.org/corvane/{version}/{file}"
HOMEPAGE = "https://corvane.example.org/"
MANIFESTS = ["Corvane.Corvane.yaml", "Corvane.Corvane.installer.yaml",
             "Corvane.Corvane.locale.en-US.yaml", "corvane.json"]
NO_KEY_LINE = "the programs are not signed: no code-signing key (CORVANE_SIGNING_KEY) given"
NO_URL_LINE = "no winget or Scoop manifests: no download URL template (--url-template) given"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sha256(path):
    return hashlib.sha256(read(path)).hexdigest()


def make_release(zip_build, out, env=None, url_template=None, deb=None, **options):
    """Runs the release of zip_build's programs into out; returns the finished process. The options
    go to subprocess.run."""
    command = [sys.executable, MAKE_RELEASE, "--source", ROOT, "--version", project_version(),
               "--out", str(out)]
    for program in SHIPPED_PROGRAMS:
        command += ["--exe", os.path.join(zip_build, program)]
    if deb:
        command += ["--deb", str(deb)]
    if url_template:
        command += ["--url-template", url_template, "--homepage", HOMEPAGE]
    if env is None:
        env = {k: v for k, v in os.environ.items() if not k.startswith("CORVANE_SIGNING")}
    return subprocess.run(command, env=env, capture_output=True, text=True, **options)


def a_package(folder):
    """A stand-in for the Debian package: make_release copies it as it is."""
    path = os.path.join(str(folder), "corvane-check_%s_i386.deb" % project_version())
    with open(path, "wb") as f:
        f.write(b"!<arch>\nnot a real package\n")
    return path


def assets(folder):
    """The asset files in a release folder, signed programs aside."""
    return sorted(name for name in os.listdir(folder)
                  if os.path.isfile(os.path.join(folder, name)))


@pytest.fixture(scope="module")
def archive(release):
    path = os.path.join(release, ZIP)
    if not os.path.exists(path):
        pytest.fail("no %s: run scripts/release first" % path)
    with zipfile.ZipFile(path) as opened:
        yield opened


def test_the_zip_holds_the_release_files_in_a_fixed_order(archive):
    assert archive.namelist() == [TOP + "/" + name for name in
                                  list(SHIPPED_PROGRAMS) + [PAGE] + [n for n, _ in DOCUMENTS]]


def test_the_page_is_an_asset_and_in_the_zip_as_built(archive, release):
    page = read(os.path.join(release, PAGE))
    assert archive.read(TOP + "/" + PAGE) == page
    assert page.startswith(b"<!DOCTYPE html>") and b"Content-Security-Policy" in page


@pytest.mark.parametrize("program", list(SHIPPED_PROGRAMS))
def test_the_programs_in_the_zip_are_the_ones_built(archive, zip_build, program):
    assert archive.read(TOP + "/" + program) == read(os.path.join(zip_build, program))


@pytest.mark.parametrize("name,source", DOCUMENTS)
def test_text_files_have_cr_lf_line_ends_and_the_repository_lf(archive, name, source):
    data = archive.read(TOP + "/" + name)
    kept = read(os.path.join(ROOT, source))
    assert b"\r" not in kept, "%s in the repository has CR" % source
    assert data == kept.replace(b"\n", b"\r\n")
    assert data.endswith(b"\r\n")


def last_commit_time():
    return int(subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"],
                              capture_output=True, text=True, check=True).stdout)


def zip_time(seconds):
    # Two seconds is all that a zip's time tells.
    return time.gmtime(seconds - seconds % 2)[:6]


def test_entries_carry_the_last_commits_time_and_no_unix_fields(archive):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        pytest.skip("SOURCE_DATE_EPOCH gives the time; the test that follows covers it")
    for entry in archive.infolist():
        assert entry.date_time == zip_time(last_commit_time()), entry.filename
        assert (entry.create_system, entry.external_attr, entry.extra) == (0, 0x20, b""), \
            entry.filename


def without_signing(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORVANE_SIGNING")}
    env.update(extra)
    return env


def test_source_date_epoch_sets_the_entries_time(zip_build, tmp_path):
    epoch = 1700000001
    made = make_release(zip_build, tmp_path, without_signing(SOURCE_DATE_EPOCH=str(epoch)))
    assert made.returncode == 0, made.stderr
    with zipfile.ZipFile(tmp_path / ZIP) as archive:
        assert {entry.date_time for entry in archive.infolist()} == {zip_time(epoch)}


def test_the_zips_bytes_do_not_follow_the_time_zone(zip_build, tmp_path):
    made = []
    # Far from UTC on either side, and one with summer time on the commit's date or not.
    for zone in ("UTC", "Pacific/Kiritimati", "America/St_Johns"):
        out = tmp_path / zone.replace("/", "-")
        result = make_release(zip_build, out, without_signing(TZ=zone))
        assert result.returncode == 0, result.stderr
        made.append(read(out / ZIP))
    assert made[0] == made[1] == made[2]


def test_without_a_key_or_a_url_template_the_release_says_so_in_one_line_each(zip_build,
                                                                             tmp_path):
    made = make_release(zip_build, tmp_path)
    assert made.returncode == 0, made.stderr
    assert [line for line in made.stdout.splitlines() if not line.startswith(str(tmp_path))] == [
        NO_KEY_LINE, NO_URL_LINE]
    assert made.stderr == ""
    assert assets(tmp_path) == sorted([ZIP, "SHA256SUMS"])


def sums(folder):
    """{file name: digest} of the folder's SHA256SUMS, each line in sha256sum's format."""
    with open(os.path.join(folder, "SHA256SUMS"), encoding="ascii") as f:
        lines = f.read().splitlines()
    assert all(re.fullmatch(r"[0-9a-f]{64}  [^/ ]+", line) for line in lines), lines
    return {line[66:]: line[:64] for line in lines}


def test_sha256sums_lists_every_asset_and_sha256sum_accepts_it(release):
    listed = sums(release)
    assert sorted(listed) == [name for name in assets(release) if name != "SHA256SUMS"]
    assert ZIP in listed and any(name.endswith(".deb") for name in listed)
    checked = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=release,
                             capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr


@pytest.fixture(scope="module")
def with_manifests(zip_build, tmp_path_factory):
    """A release made with a download URL template: its folder."""
    out = tmp_path_factory.mktemp("with-manifests")
    made = make_release(zip_build, out, url_template=URL_TEMPLATE, deb=a_package(out.parent))
    assert made.returncode == 0, made.stderr
    assert NO_URL_LINE not in made.stdout
    return str(out)


def test_with_a_url_template_every_manifest_is_made_and_summed(with_manifests):
    assert set(MANIFESTS) <= set(sums(with_manifests))


def load(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return json.load(f) if name.endswith(".json") else yaml.safe_load(f)


def zip_names(folder):
    with zipfile.ZipFile(os.path.join(folder, ZIP)) as archive:
        return set(archive.namelist())


def test_the_winget_manifests_name_the_zip_its_hash_version_and_programs(with_manifests):
    version, installer, locale = (load(with_manifests, name) for name in MANIFESTS[:3])
    for manifest in (version, installer, locale):
        assert manifest["PackageIdentifier"] == "Corvane.Corvane"
        assert manifest["PackageVersion"] == project_version()
    (download,) = installer["Installers"]
    assert download["InstallerUrl"] == URL_TEMPLATE.format(version=project_version(), file=ZIP)
    assert download["InstallerSha256"] == sha256(os.path.join(with_manifests, ZIP)).upper()
    assert download["Architecture"] == "x86"
    assert (installer["InstallerType"], installer["NestedInstallerType"]) == ("zip", "portable")
    nested = installer["NestedInstallerFiles"]
    assert [n["PortableCommandAlias"] for n in nested] == [p[:-4] for p in SHIPPED_PROGRAMS]
    paths = {n["RelativeFilePath"].replace("\\", "/") for n in nested}
    assert paths <= zip_names(with_manifests), "paths that the zip lacks"
    assert (locale["License"], locale["Publisher"]) == ("MIT", "The Corvane authors")


def test_the_scoop_manifest_names_the_zip_its_hash_version_and_programs(with_manifests):
    manifest = load(with_manifests, "corvane.json")
    assert manifest["version"] == project_version()
    assert manifest["url"] == URL_TEMPLATE.format(version=project_version(), file=ZIP)
    assert manifest["hash"] == sha256(os.path.join(with_manifests, ZIP))
    assert manifest["bin"] == list(SHIPPED_PROGRAMS)
    paths = {manifest["extract_dir"] + "/" + program for program in manifest["bin"]}
    assert paths <= zip_names(with_manifests), "paths that the zip lacks"
    assert manifest["license"] == "MIT"


# (manifest, its schemas under schemas/: the version that it declares, and the latest published)
SCHEMAS = [
    ("Corvane.Corvane.yaml", ["manifest.version.1.6.0.json", "manifest.version.latest.json"]),
    ("Corvane.Corvane.installer.yaml",
     ["manifest.installer.1.6.0.json", "manifest.installer.latest.json"]),
    ("Corvane.Corvane.locale.en-US.yaml",
     ["manifest.defaultLocale.1.6.0.json", "manifest.defaultLocale.latest.json"]),
    ("corvane.json", ["scoop.schema.json"]),
]


def schema_problems(document, schema_name):
    """What the published schema finds wrong with the document, one line each."""
    with open(os.path.join(ROOT, "tests", "release", "schemas", schema_name),
              encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft7Validator(schema,
                                           format_checker=jsonschema.Draft7Validator.FORMAT_CHECKER)
    return ["%s: %s" % ("/".join(map(str, error.absolute_path)), error.message)
            for error in validator.iter_errors(document)]


@pytest.mark.parametrize("name,schema_name",
                         [(name, schema) for name, schemas in SCHEMAS for schema in schemas])
def test_each_manifest_passes_its_package_managers_published_schema(with_manifests, name,
                                                                    schema_name):
    assert schema_problems(load(with_manifests, name), schema_name) == []


def test_both_manifests_name_the_home_page(with_manifests):
    locale = load(with_manifests, "Corvane.Corvane.locale.en-US.yaml")
    assert (locale["PackageUrl"], load(with_manifests, "corvane.json")["homepage"]) == (
        HOMEPAGE, HOMEPAGE)


def test_a_url_template_without_a_home_page_is_refused_before_anything_is_removed(zip_build,
                                                                                tmp_path):
    assert make_release(zip_build, tmp_path).returncode == 0
    command = [sys.executable, MAKE_RELEASE, "--source", ROOT, "--version", project_version(),
               "--out", str(tmp_path), "--url-template", URL_TEMPLATE]
    command += ["--exe=" + os.path.join(zip_build, program) for program in SHIPPED_PROGRAMS]
    refused = subprocess.run(command, capture_output=True, text=True)
    assert refused.returncode == 2 and "--homepage URL" in refused.stderr, refused.stderr
    assert assets(tmp_path) == sorted([ZIP, "SHA256SUMS"])


def test_a_release_without_a_url_template_removes_an_earlier_releases_manifests(zip_build,
                                                                               tmp_path):
    assert make_release(zip_build, tmp_path, url_template=URL_TEMPLATE).returncode == 0
    assert make_release(zip_build, tmp_path).returncode == 0
    assert assets(tmp_path) == sorted([ZIP, "SHA256SUMS"])


def checkout_changes(repository, folder, revision="HEAD"):
    """The files whose bytes a clone of the revision with core.autocrlf=true (Git for Windows'
    default) has other than committed."""
    subprocess.run(["git", "-c", "core.autocrlf=true", "clone", "-q", "--no-checkout", repository,
                    str(folder)], check=True)
    subprocess.run(["git", "-C", str(folder), "-c", "core.autocrlf=true", "checkout", "-q",
                    revision], check=True, capture_output=True)
    committed = subprocess.run(["git", "-C", str(folder), "ls-files", "-z"], capture_output=True,
                               check=True).stdout.split(b"\0")
    changed = []
    for name in filter(None, committed):
        blob = subprocess.run(["git", "-C", str(folder), "cat-file", "blob",
                               "%s:%s" % (revision, name.decode())], capture_output=True,
                              check=True).stdout
        if read(os.path.join(str(folder), name.decode())) != blob:
            changed.append(name.decode())
    return changed


def test_a_checkout_with_autocrlf_keeps_every_files_committed_bytes(tmp_path):
    assert checkout_changes(ROOT, tmp_path / "clone") == []
