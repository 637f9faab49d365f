"""The Windows binaries as files: their version resource against project(VERSION), and the stack
protector in the tool's own objects with the guard of our own in place of libssp's.

Run by scripts/test-windows after both builds, with /usr/bin/python3 -m pytest; the builds are
those of test_notices.py.
"""
import glob
import os
import re
import subprocess

import pefile
import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILDS = os.environ.get("CORVANE_WINDOWS_BUILDS", "build/windows build/windows-clang").split()
NM = "i686-w64-mingw32-nm"

VFT_APP, VFT_DLL = 1, 2
BINARIES = [
    ("corvane.exe", VFT_APP),
    ("corvane-shell-standin.dll", VFT_DLL),
]


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(corvane VERSION (\d+\.\d+\.\d+)\b", f.read(), re.M).group(1)


def licence_copyright():
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        return next(line.strip() for line in f if line.startswith("Copyright"))


def version_strings(pe):
    """{name: value} of the StringFileInfo table, and its language and code page."""
    for info in pe.FileInfo[0] if hasattr(pe, "FileInfo") else []:
        if info.Key == b"StringFileInfo":
            (table,) = info.StringTable
            return ({k.decode(): v.decode() for k, v in table.entries.items()},
                    table.LangID.decode())
    return {}, None


@pytest.mark.parametrize("build", BUILDS)
@pytest.mark.parametrize("name,file_type", BINARIES)
def test_version_resource_tells_the_project_version(build, name, file_type):
    pe = pefile.PE(os.path.join(ROOT, build, name))
    assert hasattr(pe, "VS_FIXEDFILEINFO"), "%s has no version resource" % name
    version = project_version()
    major, minor, patch = (int(part) for part in version.split("."))
    fixed = pe.VS_FIXEDFILEINFO[0]
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == (major << 16 | minor, patch << 16)
    assert (fixed.ProductVersionMS, fixed.ProductVersionLS) == (major << 16 | minor, patch << 16)
    assert fixed.FileType == file_type
    strings, language = version_strings(pe)
    assert language == "040904B0"
    assert strings["FileVersion"] == strings["ProductVersion"] == version
    assert strings["ProductName"] == "Corvane"
    assert strings["OriginalFilename"] == name
    assert strings["LegalCopyright"] == licence_copyright()
    assert strings["FileDescription"]


@pytest.mark.parametrize("build", BUILDS)
def test_the_stand_in_does_not_describe_itself_as_the_tool(build):
    tool, _ = version_strings(pefile.PE(os.path.join(ROOT, build, "corvane.exe")))
    standin, _ = version_strings(pefile.PE(os.path.join(ROOT, build,
                                                        "corvane-shell-standin.dll")))
    assert tool["FileDescription"] != standin["FileDescription"]
    assert "stand-in" in standin["FileDescription"]


def undefined_symbols(path):
    return set(subprocess.run([NM, "-u", path], capture_output=True, text=True,
                              check=True).stdout.split())


# Our own objects, library by library, the stand-in's too (main.cc has no frame that the flag
# guards).
OWN_OBJECTS = {
    "corvane_core": "CMakeFiles/corvane_core.dir/**/*.obj",
    "corvane_platform": "platform/CMakeFiles/corvane_platform.dir/**/*.obj",
    "corvane_standin": "standin/CMakeFiles/corvane_standin.dir/**/*.obj",
}


@pytest.mark.parametrize("build", BUILDS)
@pytest.mark.parametrize("library", sorted(OWN_OBJECTS))
def test_the_tools_own_objects_are_built_with_the_stack_protector(build, library):
    """-fstack-protector-strong guards the frames with arrays or addressed locals, so some of
    every library's objects call the guard's failure end; without the flag none does."""
    objects = glob.glob(os.path.join(ROOT, build, OWN_OBJECTS[library]), recursive=True)
    assert objects, "no objects of %s in %s" % (library, build)
    guarded = [path for path in objects if "___stack_chk_fail" in undefined_symbols(path)]
    assert guarded, "no object of %s references __stack_chk_fail" % library


@pytest.mark.parametrize("build", BUILDS)
@pytest.mark.parametrize("binary", ["corvane", "corvane-shell-standin"])
def test_the_guard_is_ours_and_libssps_is_not_linked(build, binary):
    with open(os.path.join(ROOT, build, binary + ".map"), encoding="latin-1") as f:
        text = f.read()
    # GNU ld names libssp.a(ssp.o), lld ssp.o:(.text).
    assert not re.search(r"(?<![\w-])ssp\.o\b", text)
    assert "stack_guard-win32.cc.obj" in text
