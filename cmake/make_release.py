#!/usr/bin/env python3
"""Makes the release zip of a Windows build, and SHA256SUMS beside it.

  make_release.py --source DIR --exe corvane.exe --version X.Y.Z --out DIR

Run by the build's `release` target. The zip holds one folder, corvane-X.Y.Z-win32, with the
program, its licence and notices, a short README.txt, the guide, the example and the change log;
the text files get CR LF line ends, as Windows' older editors want them, while the repository keeps
LF. The bytes depend on the sources alone: every entry has the same time (SOURCE_DATE_EPOCH when
set, else the time of the source's last commit), the entries come in a fixed order, and no entry
carries a Unix owner, mode or extra field.

When CORVANE_SIGNING_KEY names a PKCS#12 file, corvane.exe is signed with osslsigncode (SHA-256)
before it goes into the zip, and the signature is verified:
  CORVANE_SIGNING_KEY        the PKCS#12 file (certificate chain and private key)
  CORVANE_SIGNING_PASSWORD   its password, handed to osslsigncode through a private file
  CORVANE_TIMESTAMP_URL      an RFC 3161 time-stamp server, if any
  CORVANE_SIGNING_CA         the certificates to verify against (default: the system's)
Without a key nothing is signed, and one line says so.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

# (file in the sources or "corvane.exe", name in the zip, text with CR LF line ends)
CONTENTS = [
    ("corvane.exe", "corvane.exe", False),
    ("LICENSE", "LICENSE.txt", True),
    ("THIRD-PARTY-NOTICES.txt", "THIRD-PARTY-NOTICES.txt", True),
    ("docs/zip-readme.txt", "README.txt", True),
    ("CHANGELOG.md", "CHANGELOG.md", True),
    ("docs/windows.md", "docs/windows.md", True),
    ("examples/readme.txt", "examples/readme.txt", True),
]


def source_time(source):
    """SOURCE_DATE_EPOCH, else the committer time of the source's last commit."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    result = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                            capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout.strip():
        sys.exit("make_release: no SOURCE_DATE_EPOCH and no git history in %s to take the time "
                 "of the zip's entries from" % source)
    return int(result.stdout)


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def sign(exe, folder):
    """Signs a copy of exe in folder when a key is given; returns the file that goes into the
    zip."""
    key = os.environ.get("CORVANE_SIGNING_KEY")
    if not key:
        print("corvane.exe is not signed: no code-signing key (CORVANE_SIGNING_KEY) given")
        return exe
    signed = os.path.join(folder, "corvane.exe")
    password = os.path.join(folder, "password")
    # The password goes through a file of the owner's alone, never through the command line,
    # which every user of the machine can read.
    descriptor = os.open(password, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, "w") as f:
        f.write(os.environ.get("CORVANE_SIGNING_PASSWORD", ""))
    command = ["osslsigncode", "sign", "-pkcs12", key, "-readpass", password, "-h", "sha256",
               "-n", "Corvane", "-in", exe, "-out", signed]
    if os.environ.get("CORVANE_TIMESTAMP_URL"):
        command += ["-ts", os.environ["CORVANE_TIMESTAMP_URL"]]
    try:
        run(command)
    finally:
        os.remove(password)
    verify = ["osslsigncode", "verify", "-in", signed]
    if os.environ.get("CORVANE_SIGNING_CA"):
        verify += ["-CAfile", os.environ["CORVANE_SIGNING_CA"]]
    run(verify)
    print("corvane.exe is signed and its signature verified")
    return signed


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("make_release: %s failed:\n%s%s" % (command[1] if len(command) > 1 else command[0],
                                                     result.stdout, result.stderr))


def write_zip(path, top, files, entry_time):
    # A zip stores local time to two seconds, from 1980 on.
    stamp = time.gmtime(max(entry_time, 315532800))[:6]
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in files:
            entry = zipfile.ZipInfo(top + "/" + name, date_time=stamp)
            # Made on MS-DOS, as far as the zip tells: no Unix mode, owner or group. The archive
            # attribute, as Windows sets it; zipfile would put a Unix mode in a zero.
            entry.create_system = 0
            entry.external_attr = 0x20
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, data, compresslevel=9)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    top = "corvane-%s-win32" % args.version
    zip_path = os.path.join(args.out, top + ".zip")
    entry_time = source_time(args.source)
    folder = tempfile.mkdtemp(prefix="corvane-release-")
    try:
        exe = sign(args.exe, folder)
        files = []
        for source, name, text in CONTENTS:
            with open(exe if source == "corvane.exe" else os.path.join(args.source, source),
                      "rb") as f:
                data = f.read()
            files.append((name, crlf(data) if text else data))
        write_zip(zip_path, top, files, entry_time)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    with open(zip_path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    # sha256sum's format: the digest, two spaces (a space and the text-mode flag), the name.
    with open(os.path.join(args.out, "SHA256SUMS"), "w", newline="\n") as f:
        f.write("%s  %s\n" % (digest, os.path.basename(zip_path)))
    print("%s\n%s" % (zip_path, os.path.join(args.out, "SHA256SUMS")))


if __name__ == "__main__":
    main()
