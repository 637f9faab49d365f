"""The release's signing path, with throwaway self-signed certificates made in a temporary folder:
the signed programs verify against their certificate and no other, and with the signature removed
have the bytes of the unsigned build. A key without a password signs too; without a time-stamp
server one warning line says so. A signing that fails (a wrong password, a missing one, a
certificate that the given CA did not issue) leaves no asset, even where an earlier release made
them, and the password never reaches osslsigncode's command line. A write that fails (a full disk)
ends the release in one line.

Leaves the signed corvane.exe as corvane-signed.exe in the build of --zip-build, beside the build's
helpers, for scripts/test-windows to run the end-to-end table on it under Wine.
"""
import os
import resource
import shutil
import stat
import subprocess
import zipfile

import pytest

from project import SHIPPED_PROGRAMS
from test_release import TOP, URL_TEMPLATE, ZIP, a_package, assets, make_release

SIGNED_COPY = "corvane-signed.exe"
PASSWORD = "throwaway-Pa55word"
SIGNED_LINE = "the programs are signed and their signatures verified"
NO_TIMESTAMP_LINE = ("make_release: warning: no time-stamp server (CORVANE_TIMESTAMP_URL): the "
                     "signatures stop being valid when the certificate expires")


def run(*command, **options):
    return subprocess.run(list(command), capture_output=True, text=True, **options)


def make_certificate(folder, name, password=PASSWORD):
    key, cert, bundle = (os.path.join(folder, name + suffix) for suffix in (".key", ".pem", ".p12"))
    made = run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
               "-out", cert, "-days", "2", "-subj", "/CN=Corvane throwaway %s" % name,
               "-addext", "extendedKeyUsage=codeSigning")
    assert made.returncode == 0, made.stderr
    made = run("openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", bundle,
               "-passout", "pass:" + password)
    assert made.returncode == 0, made.stderr
    return cert, bundle


@pytest.fixture(scope="module")
def certificates(tmp_path_factory):
    folder = tmp_path_factory.mktemp("certificates")
    cert, bundle = make_certificate(str(folder), "signer")
    other_cert, _ = make_certificate(str(folder), "other")
    open_cert, open_bundle = make_certificate(str(folder), "without-password", password="")
    return dict(cert=cert, bundle=bundle, other_cert=other_cert, open_cert=open_cert,
                open_bundle=open_bundle)


def signing_env(certificates, **changes):
    env = dict(os.environ, CORVANE_SIGNING_KEY=certificates["bundle"],
               CORVANE_SIGNING_PASSWORD=PASSWORD, CORVANE_SIGNING_CA=certificates["cert"])
    env.pop("CORVANE_TIMESTAMP_URL", None)
    env.update(changes)
    return env


@pytest.fixture(scope="module")
def signed(zip_build, certificates, tmp_path_factory):
    out = tmp_path_factory.mktemp("signed-release")
    made = make_release(zip_build, out, signing_env(certificates))
    assert made.returncode == 0, made.stdout + made.stderr
    shutil.copyfile(os.path.join(str(out), "signed", "corvane.exe"),
                    os.path.join(zip_build, SIGNED_COPY))
    return dict(folder=str(out), output=made.stdout, errors=made.stderr)


def signed_program(signed, program):
    return os.path.join(signed["folder"], "signed", program)


def test_the_release_says_that_it_signed_and_verified(signed):
    assert SIGNED_LINE in signed["output"].splitlines()


def test_without_a_time_stamp_server_one_line_warns_that_the_signatures_end(signed):
    assert signed["errors"].splitlines() == [NO_TIMESTAMP_LINE]


@pytest.mark.parametrize("password", [None, ""], ids=["no password variable", "an empty one"])
def test_a_key_without_a_password_signs(zip_build, certificates, tmp_path, password):
    env = signing_env(certificates, CORVANE_SIGNING_KEY=certificates["open_bundle"],
                      CORVANE_SIGNING_CA=certificates["open_cert"])
    env.pop("CORVANE_SIGNING_PASSWORD")
    if password is not None:
        env["CORVANE_SIGNING_PASSWORD"] = password
    made = make_release(zip_build, tmp_path, env)
    assert made.returncode == 0, made.stdout + made.stderr
    assert SIGNED_LINE in made.stdout.splitlines()
    for program in SHIPPED_PROGRAMS:
        verified = run("osslsigncode", "verify", "-CAfile", certificates["open_cert"], "-in",
                       os.path.join(str(tmp_path), "signed", program))
        assert verified.returncode == 0, verified.stdout + verified.stderr


@pytest.mark.parametrize("program", list(SHIPPED_PROGRAMS))
def test_the_signed_program_in_the_zip_is_the_one_kept_beside_it(signed, program):
    with zipfile.ZipFile(os.path.join(signed["folder"], ZIP)) as archive:
        with open(signed_program(signed, program), "rb") as f:
            assert archive.read(TOP + "/" + program) == f.read()


@pytest.mark.parametrize("program", list(SHIPPED_PROGRAMS))
def test_the_signed_program_verifies_against_its_certificate_and_no_other(signed, certificates,
                                                                         program):
    path = signed_program(signed, program)
    verified = run("osslsigncode", "verify", "-CAfile", certificates["cert"], "-in", path)
    assert verified.returncode == 0, verified.stdout + verified.stderr
    assert "Message digest algorithm  : SHA256" in verified.stdout
    other = run("osslsigncode", "verify", "-CAfile", certificates["other_cert"], "-in", path)
    assert other.returncode != 0


@pytest.mark.parametrize("program", list(SHIPPED_PROGRAMS))
def test_without_its_signature_the_program_has_the_unsigned_builds_bytes(signed, zip_build,
                                                                        tmp_path, program):
    unsigned = str(tmp_path / "unsigned.exe")
    removed = run("osslsigncode", "remove-signature", "-in", signed_program(signed, program),
                  "-out", unsigned)
    assert removed.returncode == 0, removed.stdout + removed.stderr
    with open(unsigned, "rb") as f, open(os.path.join(zip_build, program), "rb") as g:
        stripped, built = f.read(), g.read()
    with open(signed_program(signed, program), "rb") as f:
        assert f.read() != built, "the signed program is the unsigned one"
    assert stripped == built


@pytest.fixture
def earlier_release(zip_build, tmp_path):
    """A folder that an earlier, unsigned release filled with every kind of asset."""
    made = make_release(zip_build, tmp_path, url_template=URL_TEMPLATE,
                        deb=a_package(tmp_path.parent))
    assert made.returncode == 0, made.stderr
    assert len(assets(tmp_path)) == 7, assets(tmp_path)
    return tmp_path


@pytest.mark.parametrize("change", [
    pytest.param(dict(CORVANE_SIGNING_PASSWORD="wrong"), id="a wrong password"),
    pytest.param("other CA", id="a certificate that the given CA did not issue"),
    pytest.param(dict(CORVANE_SIGNING_PASSWORD=None), id="no password for a key that has one"),
])
def test_a_failed_signing_leaves_no_asset_even_where_an_earlier_release_made_them(
        zip_build, certificates, earlier_release, change):
    if change == "other CA":
        change = dict(CORVANE_SIGNING_CA=certificates["other_cert"])
    env = {name: value for name, value in signing_env(certificates, **change).items()
           if value is not None}
    made = make_release(zip_build, earlier_release, env, url_template=URL_TEMPLATE,
                        deb=a_package(earlier_release.parent))
    assert made.returncode != 0, made.stdout
    if "CORVANE_SIGNING_PASSWORD" in env:
        assert "failed" in made.stderr
    else:
        assert made.stderr.splitlines()[-1] == (
            "make_release: the code-signing key %s cannot be read without a password: set "
            "CORVANE_SIGNING_PASSWORD" % certificates["bundle"])
    assert os.listdir(earlier_release) == []


def test_a_write_that_fails_ends_the_release_in_one_line_and_leaves_no_asset(zip_build,
                                                                             earlier_release):
    """A limit on the size of a file that the release writes fails its writes as a full disk
    does (Python ignores SIGXFSZ, so the write fails with EFBIG)."""
    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (16384, 16384))
    made = make_release(zip_build, earlier_release, url_template=URL_TEMPLATE,
                        deb=a_package(earlier_release.parent), preexec_fn=limit_file_size)
    assert made.returncode == 1
    (line,) = made.stderr.splitlines()
    assert line == "make_release: the release in %s failed: File too large" % earlier_release
    assert os.listdir(earlier_release) == []


def test_the_password_never_reaches_osslsigncodes_command_line(zip_build, certificates,
                                                              tmp_path):
    """A wrapper ahead of osslsigncode on the PATH writes down each command line it is given."""
    real = shutil.which("osslsigncode")
    tools = tmp_path / "tools"
    tools.mkdir()
    log = tmp_path / "command-lines"
    wrapper = tools / "osslsigncode"
    wrapper.write_text('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\nexec "%s" "$@"\n' % (log, real))
    wrapper.chmod(wrapper.stat().st_mode | stat.S_IXUSR)
    env = signing_env(certificates, PATH="%s:%s" % (tools, os.environ["PATH"]))
    made = make_release(zip_build, tmp_path / "release", env)
    assert made.returncode == 0, made.stdout + made.stderr
    lines = log.read_text().splitlines()
    assert len(lines) == 2 * len(SHIPPED_PROGRAMS), lines
    assert [line for line in lines if PASSWORD in line] == []
