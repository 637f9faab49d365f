"""The release's signing path, with a throwaway self-signed certificate made in a temporary folder:
the signed program verifies against that certificate and no other, and with its signature removed
has the bytes of the unsigned build but for the PE CheckSum field (lld leaves it 0, osslsigncode
fills it in), which the comparison zeroes.

Leaves the signed program as corvane-signed.exe in the build of --zip-build, beside the build's
helpers, for scripts/test-windows to run the end-to-end table on it under Wine.
"""
import os
import shutil
import struct
import subprocess
import sys
import zipfile

import pytest

from project import ROOT, project_version
from test_release import MAKE_RELEASE, TOP

SIGNED_COPY = "corvane-signed.exe"
PASSWORD = "throwaway"


def run(*command, **options):
    return subprocess.run(list(command), capture_output=True, text=True, **options)


def make_certificate(folder, name):
    key, cert, bundle = (os.path.join(folder, name + suffix) for suffix in (".key", ".pem", ".p12"))
    made = run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
               "-out", cert, "-days", "2", "-subj", "/CN=Corvane throwaway %s" % name,
               "-addext", "extendedKeyUsage=codeSigning")
    assert made.returncode == 0, made.stderr
    made = run("openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", bundle,
               "-passout", "pass:" + PASSWORD)
    assert made.returncode == 0, made.stderr
    return cert, bundle


@pytest.fixture(scope="module")
def signed(zip_build, tmp_path_factory):
    folder = tmp_path_factory.mktemp("signing")
    cert, bundle = make_certificate(str(folder), "signer")
    other_cert, _ = make_certificate(str(folder), "other")
    env = dict(os.environ, CORVANE_SIGNING_KEY=bundle, CORVANE_SIGNING_PASSWORD=PASSWORD,
               CORVANE_SIGNING_CA=cert)
    env.pop("CORVANE_TIMESTAMP_URL", None)
    out = folder / "release"
    out.mkdir()
    made = run(sys.executable, MAKE_RELEASE, "--source", ROOT, "--exe",
               os.path.join(zip_build, "corvane.exe"), "--version", project_version(),
               "--out", str(out), env=env)
    assert made.returncode == 0, made.stdout + made.stderr
    with zipfile.ZipFile(out / (TOP + ".zip")) as archive:
        exe = folder / "corvane.exe"
        exe.write_bytes(archive.read(TOP + "/corvane.exe"))
    shutil.copyfile(exe, os.path.join(zip_build, SIGNED_COPY))
    return dict(exe=str(exe), cert=cert, other_cert=other_cert, folder=folder,
                output=made.stdout)


def test_the_release_says_that_it_signed_and_verified(signed):
    assert "corvane.exe is signed and its signature verified" in signed["output"].splitlines()


def test_the_signed_program_verifies_against_its_certificate(signed):
    verified = run("osslsigncode", "verify", "-CAfile", signed["cert"], "-in", signed["exe"])
    assert verified.returncode == 0, verified.stdout + verified.stderr
    assert "Message digest algorithm  : SHA256" in verified.stdout


def test_the_signed_program_does_not_verify_against_another_certificate(signed):
    verified = run("osslsigncode", "verify", "-CAfile", signed["other_cert"], "-in", signed["exe"])
    assert verified.returncode != 0


def checksum_zeroed(data):
    """The image with its PE CheckSum field set to 0."""
    field = struct.unpack_from("<I", data, 0x3C)[0] + 24 + 64
    return data[:field] + b"\0\0\0\0" + data[field + 4:]


def test_without_its_signature_the_program_has_the_unsigned_builds_bytes(signed, zip_build):
    unsigned = os.path.join(str(signed["folder"]), "unsigned.exe")
    removed = run("osslsigncode", "remove-signature", "-in", signed["exe"], "-out", unsigned)
    assert removed.returncode == 0, removed.stdout + removed.stderr
    with open(unsigned, "rb") as f, open(os.path.join(zip_build, "corvane.exe"), "rb") as g:
        stripped, built = f.read(), g.read()
    with open(signed["exe"], "rb") as f:
        assert f.read() != built, "the signed program is the unsigned one"
    assert checksum_zeroed(stripped) == checksum_zeroed(built)
