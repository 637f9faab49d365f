#!/usr/bin/env python3
"""Makes every asset of a release in one folder, and one SHA256SUMS that lists them all.

  make_release.py --source DIR --version X.Y.Z --out DIR --exe PROGRAM.exe [--exe ...]
                  [--page corvane-check.html] [--deb PACKAGE.deb]
                  [--url-template URL --homepage URL]

Run by scripts/release. The assets:
- corvane-X.Y.Z-win32.zip: one folder, corvane-X.Y.Z-win32, with the programs, their licence and
  notices, the checker's page when --page names it, a short README.txt, the guide, the example and
  the change log; the text files get CR LF
  line ends, as Windows' older editors want them, while the repository keeps LF. The bytes depend
  on the sources alone: every entry has the same time (SOURCE_DATE_EPOCH when set, else the time
  of the source's last commit), the entries come in a fixed order, and no entry carries a Unix
  owner, mode or extra field.
- the checker's page given with --page, as it is (the same bytes as in the zip);
- the Debian package given with --deb, as it is;
- with --url-template (the download location of an asset, {version} and {file} standing for the
  version and the asset's file name), the winget manifests (Corvane.Corvane.yaml, .installer.yaml
  and .locale.en-US.yaml) and Scoop's corvane.json, which also name the project's home page
  (--homepage, which Scoop requires); without a template none, and one line says so;
- SHA256SUMS, in sha256sum's format, for all of the above.

Nothing is left half made: the assets of an earlier release in the folder are removed first, the
new ones are written under temporary names and renamed into place only when all of them are made,
SHA256SUMS last. A failed release leaves none.

When CORVANE_SIGNING_KEY names a PKCS#12 file, every program is signed with osslsigncode (SHA-256)
before it goes into the zip, and its signature is verified; the signed programs are also kept in
the folder's signed/.
  CORVANE_SIGNING_KEY        the PKCS#12 file (certificate chain and private key)
  CORVANE_SIGNING_PASSWORD   its password, if it has one, handed to osslsigncode through a
                             private file
  CORVANE_TIMESTAMP_URL      an RFC 3161 time-stamp server, if any; without one, one warning line
                             says that the signatures end with the certificate
  CORVANE_SIGNING_CA         the certificates to verify against (default: the system's)
Without a key nothing is signed, and one line says so.

A file that cannot be read or written (a full disk) ends the release with one line that says which.
"""
import argparse
import glob
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

# (file in the sources, name in the zip, text with CR LF line ends); the programs come first.
DOCUMENTS = [
    ("LICENSE", "LICENSE.txt", True),
    ("THIRD-PARTY-NOTICES.txt", "THIRD-PARTY-NOTICES.txt", True),
    ("docs/zip-readme.txt", "README.txt", True),
    ("CHANGELOG.md", "CHANGELOG.md", True),
    ("docs/windows.md", "docs/windows.md", True),
    ("examples/readme.txt", "examples/readme.txt", True),
]

SUMS = "SHA256SUMS"
PAGE = "corvane-check.html"
SIGNED = "signed"
WINGET_ID = "Corvane.Corvane"
WINGET_MANIFESTS = [WINGET_ID + ".yaml", WINGET_ID + ".installer.yaml",
                    WINGET_ID + ".locale.en-US.yaml"]
SCOOP_MANIFEST = "corvane.json"
PUBLISHER = "The Corvane authors"
LICENCE = "MIT"
DESCRIPTION = "Sets the jump list of a Windows application from a list of commands"


def zip_name(version):
    return "corvane-%s-win32.zip" % version


def release_assets(folder):
    """Whatever an earlier release may have left in the folder."""
    names = glob.glob(os.path.join(folder, "corvane-*-win32.zip"))
    names += glob.glob(os.path.join(folder, "*.deb"))
    names += [os.path.join(folder, PAGE)]
    names += [os.path.join(folder, name) for name in WINGET_MANIFESTS + [SCOOP_MANIFEST, SUMS]]
    return [name for name in names if os.path.exists(name)]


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


def sign(programs, folder):
    """Signs a copy of each program in folder when a key is given; returns the files that go into
    the zip."""
    key = os.environ.get("CORVANE_SIGNING_KEY")
    if not key:
        print("the programs are not signed: no code-signing key (CORVANE_SIGNING_KEY) given")
        return programs
    timestamp_url = os.environ.get("CORVANE_TIMESTAMP_URL")
    if not timestamp_url:
        print("make_release: warning: no time-stamp server (CORVANE_TIMESTAMP_URL): the "
              "signatures stop being valid when the certificate expires", file=sys.stderr)
    password = os.environ.get("CORVANE_SIGNING_PASSWORD")
    password_file = os.path.join(folder, "password")
    read_password = []
    if password:
        # The password goes through a file of the owner's alone, never through the command line,
        # which every user of the machine can read.
        descriptor = os.open(password_file, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(descriptor, "w") as f:
            f.write(password)
        read_password = ["-readpass", password_file]
    signed = []
    try:
        for program in programs:
            copy = os.path.join(folder, os.path.basename(program))
            command = ["osslsigncode", "sign", "-pkcs12", key] + read_password + [
                "-h", "sha256", "-n", "Corvane", "-in", program, "-out", copy]
            if timestamp_url:
                command += ["-ts", timestamp_url]
            result = subprocess.run(command, capture_output=True, text=True,
                                    stdin=subprocess.DEVNULL)
            if result.returncode != 0 and not password and "Failed to read key" in (
                    result.stdout + result.stderr):
                sys.exit("make_release: the code-signing key %s cannot be read without a "
                         "password: set CORVANE_SIGNING_PASSWORD" % key)
            check(command, result)
            verify = ["osslsigncode", "verify", "-in", copy]
            if os.environ.get("CORVANE_SIGNING_CA"):
                verify += ["-CAfile", os.environ["CORVANE_SIGNING_CA"]]
            check(verify, subprocess.run(verify, capture_output=True, text=True,
                                         stdin=subprocess.DEVNULL))
            signed.append(copy)
    finally:
        if read_password:
            os.remove(password_file)
    print("the programs are signed and their signatures verified")
    return signed


def check(command, result):
    if result.returncode != 0:
        sys.exit("make_release: %s failed:\n%s%s" % (" ".join(command[:2]), result.stdout,
                                                     result.stderr))


def write_zip(path, top, files, entry_time):
    # A zip stores the time without a zone, to two seconds, from 1980 on; it is taken in UTC, so
    # that the bytes do not follow the zone of the machine that makes them.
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


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def yaml_text(value):
    """A YAML scalar in double quotes, which holds any text."""
    return json.dumps(value)


def winget_manifests(version, top, programs, url, sha256, homepage):
    """{file name: text} of winget's three manifests: a zip with the programs as nested portable
    exes, each under its own command alias."""
    head = "PackageIdentifier: %s\nPackageVersion: %s\n" % (WINGET_ID, yaml_text(version))
    tail = "ManifestVersion: 1.6.0\n"
    nested = "".join("  - RelativeFilePath: %s\n    PortableCommandAlias: %s\n"
                     % (yaml_text(top + "\\" + program), yaml_text(program[:-len(".exe")]))
                     for program in programs)
    return {
        WINGET_MANIFESTS[0]: head + "DefaultLocale: en-US\nManifestType: version\n" + tail,
        WINGET_MANIFESTS[1]: head + "InstallerType: zip\nNestedInstallerType: portable\n"
        "NestedInstallerFiles:\n" + nested + "Installers:\n  - Architecture: x86\n"
        "    InstallerUrl: %s\n    InstallerSha256: %s\nManifestType: installer\n"
        % (yaml_text(url), sha256.upper()) + tail,
        WINGET_MANIFESTS[2]: head + "PackageLocale: en-US\nPublisher: %s\nPackageName: Corvane\n"
        "PackageUrl: %s\nLicense: %s\nShortDescription: %s\nManifestType: defaultLocale\n"
        % (yaml_text(PUBLISHER), yaml_text(homepage), LICENCE, yaml_text(DESCRIPTION)) + tail,
    }


def scoop_manifest(version, top, programs, url, sha256, homepage):
    document = {"version": version, "description": DESCRIPTION, "homepage": homepage,
                "license": LICENCE, "url": url, "hash": sha256, "extract_dir": top,
                "bin": list(programs)}
    return json.dumps(document, indent=4) + "\n"


def main():
    args = arguments()
    try:
        make_release(args)
    except OSError as error:
        where = " (%s)" % error.filename if error.filename else ""
        sys.exit("make_release: the release in %s failed: %s%s" % (args.out,
                                                                  error.strerror or error, where))


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--exe", action="append", required=True,
                        help="a Windows program of the release; may be given more than once")
    parser.add_argument("--page", help="the checker's page (%s) of the release" % PAGE)
    parser.add_argument("--deb", help="the Debian package of the release")
    parser.add_argument("--url-template",
                        help="where an asset will be downloaded from: {version} and {file} stand "
                             "for the version and the asset's file name")
    parser.add_argument("--homepage",
                        help="the project's home page, which the manifests name (with "
                             "--url-template)")
    args = parser.parse_args()
    if args.url_template and not args.homepage:
        parser.error("the manifests name the project's home page, which Scoop requires: give "
                     "--homepage URL with --url-template")
    return args


def make_release(args):

    os.makedirs(args.out, exist_ok=True)
    for old in release_assets(args.out):
        os.remove(old)
    shutil.rmtree(os.path.join(args.out, SIGNED), ignore_errors=True)

    top = zip_name(args.version)[:-len(".zip")]
    programs = [os.path.basename(exe) for exe in args.exe]
    entry_time = source_time(args.source)
    made = tempfile.mkdtemp(prefix=".release-", dir=args.out)
    signing = tempfile.mkdtemp(prefix="corvane-signing-")
    try:
        files = []
        for exe in sign(args.exe, signing):
            with open(exe, "rb") as f:
                files.append((os.path.basename(exe), f.read()))
        if args.page:
            with open(args.page, "rb") as f:
                page = f.read()
            files.append((PAGE, page))
        for source, name, text in DOCUMENTS:
            with open(os.path.join(args.source, source), "rb") as f:
                data = f.read()
            files.append((name, crlf(data) if text else data))
        write_zip(os.path.join(made, zip_name(args.version)), top, files, entry_time)
        assets = [zip_name(args.version)]
        if args.page:
            with open(os.path.join(made, PAGE), "wb") as f:
                f.write(page)
            assets.append(PAGE)
        if args.deb:
            shutil.copyfile(args.deb, os.path.join(made, os.path.basename(args.deb)))
            assets.append(os.path.basename(args.deb))
        if args.url_template:
            sha256 = digest(os.path.join(made, zip_name(args.version)))
            url = args.url_template.format(version=args.version, file=zip_name(args.version))
            manifests = winget_manifests(args.version, top, programs, url, sha256, args.homepage)
            manifests[SCOOP_MANIFEST] = scoop_manifest(args.version, top, programs, url, sha256,
                                                       args.homepage)
            for name, text in manifests.items():
                with open(os.path.join(made, name), "w", encoding="utf-8", newline="\n") as f:
                    f.write(text)
                assets.append(name)
        else:
            print("no winget or Scoop manifests: no download URL template (--url-template) given")
        # sha256sum's format: the digest, two spaces (a space and the text-mode flag), the name.
        with open(os.path.join(made, SUMS), "w", newline="\n") as f:
            f.writelines("%s  %s\n" % (digest(os.path.join(made, name)), name)
                         for name in sorted(assets))
        if signing_key_given():
            os.makedirs(os.path.join(made, SIGNED))
            for program in programs:
                shutil.copyfile(os.path.join(signing, program),
                                os.path.join(made, SIGNED, program))
            assets.append(SIGNED)
        for name in assets + [SUMS]:
            os.replace(os.path.join(made, name), os.path.join(args.out, name))
    finally:
        shutil.rmtree(made, ignore_errors=True)
        shutil.rmtree(signing, ignore_errors=True)
    for name in assets + [SUMS]:
        print(os.path.join(args.out, name))


def signing_key_given():
    return bool(os.environ.get("CORVANE_SIGNING_KEY"))


if __name__ == "__main__":
    main()
