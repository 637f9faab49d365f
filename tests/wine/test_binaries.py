"""The Windows build's files themselves: PE32 for i386, console program, imports only Windows
system DLLs, the manifest and version resources (the version against project(VERSION)), the DLL's
two exports, the release build's headers, the stack protector in the tool's own objects with the
guard of our own in place of libssp's, and what the link maps show was linked in."""
import glob
import os
import re
import subprocess

import pefile
import pytest

from project import SHIPPED_PROGRAMS, licence_copyright, project_version, system_dlls

SYSTEM_DLLS = system_dlls()
WINDOWS_7 = (6, 1)
# The manifest's compatibility entries: Windows 7, 8, 8.1, and 10 and 11.
SUPPORTED_OS = [b"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", b"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                b"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]
# What winpthreads imports for the posix thread model; a program of one thread needs none of it.
THREAD_CONTROL = {b"SuspendThread", b"ResumeThread", b"GetThreadContext", b"SetThreadContext"}

EXE = "corvane.exe"
DLL = "corvane-shell-standin.dll"
TEST_PROGRAM = os.path.join("tests", "corvane_tests.exe")


def imports(pe):
    """{dll name in lower case: [imported names, or ordinals]}"""
    return {entry.dll.decode("ascii").lower(): [i.name or i.ordinal for i in entry.imports]
            for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}


def resources(pe):
    """[(type, name, language, bytes)], ids as numbers and names as text"""
    def key(entry):
        return entry.id if entry.name is None else str(entry.name)

    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return []
    return [(key(kind), key(name), key(language),
             pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size))
            for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries
            for name in kind.directory.entries
            for language in name.directory.entries]


def pe32_i386(pe):
    return (pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]
            and pe.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE)


def console_program(pe):
    return (pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]
            and not pe.FILE_HEADER.IMAGE_FILE_DLL)


def dll_for_i386(pe):
    return pe32_i386(pe) and pe.FILE_HEADER.IMAGE_FILE_DLL


def wide_entry(pe):
    runtime = imports(pe).get("msvcrt.dll", [])
    return b"__wgetmainargs" in runtime and b"__getmainargs" not in runtime


def only_system_dlls(pe):
    return set(imports(pe)) <= SYSTEM_DLLS


def manifest_as_invoker_and_version(pe):
    found = resources(pe)
    if [r[:2] for r in found] != [(pefile.RESOURCE_TYPE["RT_VERSION"], 1),
                                  (pefile.RESOURCE_TYPE["RT_MANIFEST"], 1)]:
        return False
    manifest = found[1][3]
    return (b'level="asInvoker"' in manifest and b'uiAccess="false"' in manifest
            and manifest.count(b"<requestedExecutionLevel") == 1)


def manifest_supports_7_to_11(pe):
    manifest = b"".join(r[3] for r in resources(pe)
                        if r[0] == pefile.RESOURCE_TYPE["RT_MANIFEST"])
    return sorted(SUPPORTED_OS) == sorted(
        entry.split(b'"')[1] for entry in manifest.split(b"<supportedOS Id=")[1:])


def aslr_dep(pe):
    header = pe.OPTIONAL_HEADER
    return (header.IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE
            and header.IMAGE_DLLCHARACTERISTICS_NX_COMPAT)


def aslr_dep_terminal_server(pe):
    return aslr_dep(pe) and pe.OPTIONAL_HEADER.IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE


def windows_7_floor(pe):
    header = pe.OPTIONAL_HEADER
    return ((header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion) == WINDOWS_7
            and (header.MajorSubsystemVersion, header.MinorSubsystemVersion) == WINDOWS_7)


def no_time_stamp(pe):
    return pe.FILE_HEADER.TimeDateStamp == 0


def exports_the_server_entries(pe):
    return sorted(e.name for e in pe.DIRECTORY_ENTRY_EXPORT.symbols) == [
        b"DllCanUnloadNow", b"DllGetClassObject"]


def no_thread_control(pe):
    return not any(THREAD_CONTROL & set(names) for names in imports(pe).values())


BINARY_CHECKS = [
    ("corvane.exe is PE32 for i386", EXE, pe32_i386),
    ("corvane.exe is a console program", EXE, console_program),
    ("corvane.exe starts at the wide entry point", EXE, wide_entry),
    ("corvane.exe imports only Windows system DLLs", EXE, only_system_dlls),
    ("corvane.exe has two resources: the version and the asInvoker manifest", EXE,
     manifest_as_invoker_and_version),
    ("the stand-in is a PE32 DLL for i386", DLL, dll_for_i386),
    ("the stand-in imports only Windows system DLLs", DLL, only_system_dlls),
    ("the stand-in exports the two in-process server entries", DLL, exports_the_server_entries),
    ("the unit-test program imports only Windows system DLLs", TEST_PROGRAM, only_system_dlls),
    ("corvane.exe's manifest supports Windows 7, 8, 8.1, and 10 and 11", EXE,
     manifest_supports_7_to_11),
    ("corvane.exe is ASLR, DEP and terminal-server aware", EXE, aslr_dep_terminal_server),
    ("the stand-in is ASLR and DEP aware", DLL, aslr_dep),
    ("corvane.exe needs Windows 7 as OS and subsystem", EXE, windows_7_floor),
    ("the stand-in needs Windows 7 as OS and subsystem", DLL, windows_7_floor),
    ("corvane.exe has no time stamp", EXE, no_time_stamp),
    ("the stand-in has no time stamp", DLL, no_time_stamp),
    ("corvane.exe imports no thread control", EXE, no_thread_control),
    ("the stand-in imports no thread control", DLL, no_thread_control),
    # Built as the release is, in the posix thread model that GoogleTest needs.
    ("the unit-test program is ASLR, DEP and terminal-server aware", TEST_PROGRAM,
     aslr_dep_terminal_server),
    ("the unit-test program needs Windows 7 as OS and subsystem", TEST_PROGRAM, windows_7_floor),
    ("the unit-test program has no time stamp", TEST_PROGRAM, no_time_stamp),
]
# corvane-delete.exe is built and shipped as the tool is: it meets each of the tool's checks.
DELETE_EXE = "corvane-delete.exe"
BINARY_CHECKS += [(name.replace(EXE, DELETE_EXE), DELETE_EXE, check)
                  for name, file_name, check in list(BINARY_CHECKS) if file_name == EXE]


@pytest.mark.parametrize("file_name, check", [pytest.param(f, c, id=name)
                                              for name, f, c in BINARY_CHECKS])
def test_binary(windows_build, file_name, check):
    pe = pefile.PE(os.path.join(windows_build, file_name))
    header = pe.OPTIONAL_HEADER
    assert check(pe), (
        "imports %r; resources %r; time stamp 0x%x, OS %d.%d, subsystem %d.%d, "
        "DllCharacteristics 0x%04x" % (
            imports(pe), [r[:3] for r in resources(pe)], pe.FILE_HEADER.TimeDateStamp,
            header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion,
            header.MajorSubsystemVersion, header.MinorSubsystemVersion,
            header.DllCharacteristics))


# The binaries are stripped: what the checked C calls and the start-up code link in is seen in the
# link maps written beside them. The checked calls are seen in a program that is sure to make one.
# The stack protector's guard is our own unit, which defines __stack_chk_fail in every map: the
# objects that call it are checked below instead.
MAP_CHECKS = [
    ("a copy into a buffer of known size is checked", "tests/wine/fortify-check.map",
     "__memcpy_chk"),
    # gcc's crtbegin.o hands the unwind tables to libgcc's unwinder; without it every C++
    # exception ends the program.
    ("corvane.exe registers its unwind tables", "corvane.map", "__gcc_register_frame"),
    ("corvane-delete.exe registers its unwind tables", "corvane-delete.map",
     "__gcc_register_frame"),
    ("the unit-test program registers its unwind tables", "tests/corvane_tests.map",
     "__gcc_register_frame"),
]


@pytest.mark.parametrize("file_name, symbol", [pytest.param(f, s, id=name)
                                               for name, f, s in MAP_CHECKS])
def test_link_map(windows_build, file_name, symbol):
    with open(os.path.join(windows_build, file_name), encoding="latin-1") as f:
        # lld writes the symbols as the object files name them, with the leading underscore.
        found = re.search(r"(?<![A-Za-z0-9_])_?%s\b" % re.escape(symbol), f.read())
    assert found, "%s is not in %s" % (symbol, file_name)


NM = "i686-w64-mingw32-nm"
VFT_APP, VFT_DLL = 1, 2


def version_strings(pe):
    """{name: value} of the StringFileInfo table, and its language and code page."""
    for info in pe.FileInfo[0] if hasattr(pe, "FileInfo") else []:
        if info.Key == b"StringFileInfo":
            (table,) = info.StringTable
            return ({k.decode(): v.decode() for k, v in table.entries.items()},
                    table.LangID.decode())
    return {}, None


@pytest.mark.parametrize("name, file_type", [(EXE, VFT_APP), (DELETE_EXE, VFT_APP),
                                             (DLL, VFT_DLL)])
def test_version_resource_tells_the_project_version(windows_build, name, file_type):
    pe = pefile.PE(os.path.join(windows_build, name))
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


@pytest.mark.parametrize("name", sorted(SHIPPED_PROGRAMS))
def test_a_shipped_program_describes_itself_in_a_short_label(windows_build, name):
    strings, _ = version_strings(pefile.PE(os.path.join(windows_build, name)))
    assert strings["FileDescription"] == SHIPPED_PROGRAMS[name]


@pytest.mark.parametrize("name", sorted(SHIPPED_PROGRAMS) + [DLL, TEST_PROGRAM])
def test_the_image_version_is_the_projects_major_and_minor(windows_build, name):
    header = pefile.PE(os.path.join(windows_build, name), fast_load=True).OPTIONAL_HEADER
    major, minor, _ = (int(part) for part in project_version().split("."))
    assert (header.MajorImageVersion, header.MinorImageVersion) == (major, minor)


def test_the_stand_in_does_not_describe_itself_as_the_tool(windows_build):
    tool, _ = version_strings(pefile.PE(os.path.join(windows_build, EXE)))
    standin, _ = version_strings(pefile.PE(os.path.join(windows_build, DLL)))
    assert tool["FileDescription"] != standin["FileDescription"]
    assert "stand-in" in standin["FileDescription"]


def undefined_symbols(path):
    return set(subprocess.run([NM, "-u", path], capture_output=True, text=True,
                              check=True).stdout.split())


# Our own objects, library by library, the stand-in's too (main.cc has no frame that the flag
# guards).
OWN_OBJECTS = {
    "corvane_tool": "CMakeFiles/corvane_tool.dir/**/*.obj",
    "corvane_interpreter": "interpreter/CMakeFiles/corvane_interpreter.dir/**/*.obj",
    "corvane_platform": "platform/CMakeFiles/corvane_platform.dir/**/*.obj",
    "corvane_standin": "standin/CMakeFiles/corvane_standin.dir/**/*.obj",
    "corvane_delete_list": "delete/CMakeFiles/corvane_delete_list.dir/**/*.obj",
}


@pytest.mark.parametrize("library", sorted(OWN_OBJECTS))
def test_the_tools_own_objects_are_built_with_the_stack_protector(windows_build, library):
    """-fstack-protector-strong guards the frames with arrays or addressed locals, so some of
    every library's objects call the guard's failure end; without the flag none does."""
    objects = glob.glob(os.path.join(windows_build, OWN_OBJECTS[library]), recursive=True)
    assert objects, "no objects of %s in %s" % (library, windows_build)
    guarded = [path for path in objects if "___stack_chk_fail" in undefined_symbols(path)]
    assert guarded, "no object of %s references __stack_chk_fail" % library


@pytest.mark.parametrize("binary", ["corvane", "corvane-delete", "corvane-shell-standin"])
def test_the_guard_is_ours_and_libssps_is_not_linked(windows_build, binary):
    with open(os.path.join(windows_build, binary + ".map"), encoding="latin-1") as f:
        text = f.read()
    # GNU ld names libssp.a(ssp.o), lld ssp.o:(.text).
    assert not re.search(r"(?<![\w-])ssp\.o\b", text)
    assert "stack_guard-win32.cc.obj" in text


@pytest.mark.parametrize("name", sorted(SHIPPED_PROGRAMS))
def test_the_dll_search_call_is_looked_up_at_run_time(windows_build, name):
    """SetDefaultDllDirectories is named for GetProcAddress, not imported: Windows 7 without its
    update KB2533623 lacks it, and would refuse to start a program that imports it."""
    path = os.path.join(windows_build, name)
    with open(path, "rb") as f:
        assert b"\0SetDefaultDllDirectories\0" in f.read()
    assert not any(b"SetDefaultDllDirectories" in names
                   for names in imports(pefile.PE(path)).values())


# libstdc++'s objects that the C++ runtime's error ends of our own keep out of every shipped
# program: the verbose terminate handler, which links the demangler, and the __throw_* functions.
RUNTIME_ERROR_ENDS = ("vterminate.o", "cp-demangle.o", "functexcept.o")


@pytest.mark.parametrize("name", sorted(SHIPPED_PROGRAMS))
def test_the_runtime_error_ends_are_ours(windows_build, name):
    with open(os.path.join(windows_build, name[:-len(".exe")] + ".map"), encoding="latin-1") as f:
        text = f.read()
    # Both linkers name the input file on the line before the symbol's. The checker, built
    # without exceptions, never terminates through the handler, which is then not linked at all.
    for symbol in ("__gnu_cxx::__verbose_terminate_handler()", "std::__throw_bad_alloc()"):
        if symbol.startswith("__gnu_cxx") and name == "corvane-check.exe" and symbol not in text:
            continue
        assert re.search(r"lean_runtime(-win32)?\.cc\.obj.*\n.*%s" % re.escape(symbol), text), \
            "%s is not the one of a lean_runtime file of ours" % symbol
    linked = [o for o in RUNTIME_ERROR_ENDS if re.search(r"(?<![\w-])%s\b" % re.escape(o), text)]
    assert linked == [], "libstdc++'s objects in the link"


def test_the_checker_links_no_unwinder(windows_build):
    """The shipped checker is built without exceptions (checker/lean_runtime-win32.cc): neither
    libgcc's unwinder nor libstdc++'s exception support is in its link."""
    with open(os.path.join(windows_build, "corvane-check.map"), encoding="latin-1") as f:
        text = f.read()
    linked = [o for o in ("unwind-dw2.o", "unwind-dw2-fde.o", "eh_personality.o", "eh_throw.o")
              if re.search(r"(?<![\w-])%s\b" % re.escape(o), text)]
    assert linked == []


def test_the_checker_links_no_type_info_classes(windows_build):
    """The shipped checker is built without run-time type information: its classes with virtual
    functions bring no type_info objects, and libstdc++'s classes for them stay out."""
    with open(os.path.join(windows_build, "corvane-check.map"), encoding="latin-1") as f:
        text = f.read()
    linked = [o for o in ("class_type_info.o", "si_class_type_info.o", "tinfo.o")
              if re.search(r"(?<![\w-])%s\b" % re.escape(o), text)]
    assert linked == []
