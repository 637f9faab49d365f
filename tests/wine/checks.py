#!/usr/bin/env python3
"""Checks of the Windows build beyond the end-to-end table, as tables of cases:

  checks.py binaries BUILD   the files themselves: PE32 for i386, console program, imports only
                             Windows system DLLs, the manifest and version resources, the DLL's
                             two exports, and the release build's headers, manifest and link maps
  checks.py plain BUILD      corvane.exe in a prefix where Wine's own Shell classes answer
  checks.py standin BUILD    the identifiers and the stand-in's COM contract, in the prefix where
                             the stand-in is registered

The last two run under Wine in the prefix that WINEPREFIX names (see scripts/test-windows).
"""
import os
import re
import shutil
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
import cases  # noqa: E402
from system_dlls import SYSTEM_DLLS  # noqa: E402
from wine_host import WineHost, windows_path  # noqa: E402

RT_VERSION = 16
RT_MANIFEST = 24
IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_DLL = 0x2000
PE32_MAGIC = 0x10B
IMAGE_SUBSYSTEM_WINDOWS_CUI = 3
IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE = 0x0040
IMAGE_DLLCHARACTERISTICS_NX_COMPAT = 0x0100
IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE = 0x8000
WINDOWS_7 = (6, 1)
# The manifest's compatibility entries: Windows 7, 8, 8.1, and 10 and 11.
SUPPORTED_OS = [b"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", b"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                b"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]
# What winpthreads imports for the posix thread model; a program of one thread needs none of it.
THREAD_CONTROL = {"SuspendThread", "ResumeThread", "GetThreadContext", "SetThreadContext"}


class PortableExecutable:
    """Just enough of a PE file: headers, imports, exports and the resource tree."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        pe = self.u32(0x3C)
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("%s is not a PE file" % path)
        self.machine, sections = struct.unpack_from("<HH", self.data, pe + 4)
        optional_size, self.characteristics = struct.unpack_from("<HH", self.data, pe + 20)
        self.time_stamp = self.u32(pe + 8)
        optional = pe + 24
        self.magic = self.u16(optional)
        self.os_version = (self.u16(optional + 40), self.u16(optional + 42))
        self.subsystem_version = (self.u16(optional + 48), self.u16(optional + 50))
        self.subsystem = self.u16(optional + 68)
        self.dll_characteristics = self.u16(optional + 70)
        directories = self.u32(optional + 92)
        self.directories = [struct.unpack_from("<II", self.data, optional + 96 + 8 * i)
                            for i in range(directories)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", self.data, at + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_at))

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def offset(self, rva):
        for address, size, raw_at in self.sections:
            if address <= rva < address + size:
                return rva - address + raw_at
        raise ValueError("address 0x%x is in no section" % rva)

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def directory(self, index):
        rva, size = self.directories[index] if index < len(self.directories) else (0, 0)
        return rva if size else None

    def imports(self):
        """{dll name: [imported names]}"""
        result = {}
        rva = self.directory(1)
        while rva is not None:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if not name:
                break
            names = []
            entry = self.offset(lookup or thunks)
            while self.u32(entry):
                value = self.u32(entry)
                names.append("#%d" % (value & 0xFFFF) if value & 0x80000000
                             else self.string(value + 2))
                entry += 4
            result[self.string(name)] = names
            rva += 20
        return result

    def exports(self):
        rva = self.directory(0)
        if rva is None:
            return []
        at = self.offset(rva)
        count, names = self.u32(at + 24), self.u32(at + 32)
        return [self.string(self.u32(self.offset(names) + 4 * i)) for i in range(count)]

    def resources(self):
        """[(type, name, language, bytes)], ids as numbers and names as text."""
        base = self.directory(2)
        if base is None:
            return []
        root = self.offset(base)

        def walk(at, path):
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                if key & 0x80000000:
                    name_at = root + (key & 0x7FFFFFFF)
                    length = self.u16(name_at)
                    key = self.data[name_at + 2:name_at + 2 + 2 * length].decode("utf-16-le")
                if target & 0x80000000:
                    yield from walk(root + (target & 0x7FFFFFFF), path + [key])
                else:
                    data_rva, size = struct.unpack_from("<II", self.data, root + target)
                    start = self.offset(data_rva)
                    yield tuple(path + [key]) + (self.data[start:start + size],)

        return list(walk(root, []))


def pe32_i386(pe):
    return pe.machine == IMAGE_FILE_MACHINE_I386 and pe.magic == PE32_MAGIC


def only_system_dlls(pe):
    return all(name.lower() in SYSTEM_DLLS for name in pe.imports())


def manifest_as_invoker_and_version(pe):
    resources = pe.resources()
    if [r[:2] for r in resources] != [(RT_VERSION, 1), (RT_MANIFEST, 1)]:
        return False
    manifest = resources[1][3]
    return (b'level="asInvoker"' in manifest and b'uiAccess="false"' in manifest
            and manifest.count(b"<requestedExecutionLevel") == 1)


def manifest_supports_7_to_11(pe):
    manifest = b"".join(r[3] for r in pe.resources() if r[0] == RT_MANIFEST)
    return sorted(SUPPORTED_OS) == sorted(
        entry.split(b'"')[1] for entry in manifest.split(b"<supportedOS Id=")[1:])


def has_characteristics(*flags):
    required = sum(flags)
    return lambda pe: pe.dll_characteristics & required == required


def windows_7_floor(pe):
    return pe.os_version == WINDOWS_7 and pe.subsystem_version == WINDOWS_7


def no_time_stamp(pe):
    return pe.time_stamp == 0


def no_thread_control(pe):
    return not any(THREAD_CONTROL & set(names) for names in pe.imports().values())


def wide_entry(pe):
    runtime = {name.lower(): names for name, names in pe.imports().items()}.get("msvcrt.dll", [])
    return "__wgetmainargs" in runtime and "__getmainargs" not in runtime


TEST_PROGRAM = os.path.join("tests", "corvane_tests.exe")

BINARY_CHECKS = [
    ("corvane.exe is PE32 for i386", "corvane.exe", pe32_i386),
    ("corvane.exe is a console program", "corvane.exe",
     lambda pe: pe.subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI and
     not pe.characteristics & IMAGE_FILE_DLL),
    ("corvane.exe starts at the wide entry point", "corvane.exe", wide_entry),
    ("corvane.exe imports only Windows system DLLs", "corvane.exe", only_system_dlls),
    ("corvane.exe has two resources: the version and the asInvoker manifest", "corvane.exe",
     manifest_as_invoker_and_version),
    ("the stand-in is a PE32 DLL for i386", "corvane-shell-standin.dll",
     lambda pe: pe32_i386(pe) and bool(pe.characteristics & IMAGE_FILE_DLL)),
    ("the stand-in imports only Windows system DLLs", "corvane-shell-standin.dll",
     only_system_dlls),
    ("the stand-in exports the two in-process server entries", "corvane-shell-standin.dll",
     lambda pe: sorted(pe.exports()) == ["DllCanUnloadNow", "DllGetClassObject"]),
    ("the unit-test program imports only Windows system DLLs", TEST_PROGRAM, only_system_dlls),
    ("corvane.exe's manifest supports Windows 7, 8, 8.1, and 10 and 11", "corvane.exe",
     manifest_supports_7_to_11),
    ("corvane.exe is ASLR, DEP and terminal-server aware", "corvane.exe",
     has_characteristics(IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, IMAGE_DLLCHARACTERISTICS_NX_COMPAT,
                         IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE)),
    ("the stand-in is ASLR and DEP aware", "corvane-shell-standin.dll",
     has_characteristics(IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, IMAGE_DLLCHARACTERISTICS_NX_COMPAT)),
    ("corvane.exe needs Windows 7 as OS and subsystem", "corvane.exe", windows_7_floor),
    ("the stand-in needs Windows 7 as OS and subsystem", "corvane-shell-standin.dll",
     windows_7_floor),
    ("corvane.exe has no time stamp", "corvane.exe", no_time_stamp),
    ("the stand-in has no time stamp", "corvane-shell-standin.dll", no_time_stamp),
    ("corvane.exe imports no thread control", "corvane.exe", no_thread_control),
    ("the stand-in imports no thread control", "corvane-shell-standin.dll", no_thread_control),
    # Built as the release is, in the posix thread model that GoogleTest needs.
    ("the unit-test program is ASLR, DEP and terminal-server aware", TEST_PROGRAM,
     has_characteristics(IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, IMAGE_DLLCHARACTERISTICS_NX_COMPAT,
                         IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE)),
    ("the unit-test program needs Windows 7 as OS and subsystem", TEST_PROGRAM, windows_7_floor),
    ("the unit-test program has no time stamp", TEST_PROGRAM, no_time_stamp),
]

# The binaries are stripped: what the checked C calls and the start-up code link in is seen in the
# link maps written beside them. The program and the stand-in copy nothing that the checked calls
# could check, so those are seen in a program that does. The stack protector's guard is our own
# unit, which defines __stack_chk_fail in every map: the objects that call it are checked in
# tests/release/test_binaries.py instead.
MAP_CHECKS = [
    ("a copy into a buffer of known size is checked", "tests/wine/fortify-check.map",
     "__memcpy_chk"),
    # gcc's crtbegin.o hands the unwind tables to libgcc's unwinder; without it every C++
    # exception ends the program.
    ("corvane.exe registers its unwind tables", "corvane.map", "__gcc_register_frame"),
    ("the unit-test program registers its unwind tables", "tests/corvane_tests.map",
     "__gcc_register_frame"),
]


def check_binaries(build):
    results = []
    for name, file_name, check in BINARY_CHECKS:
        pe = PortableExecutable(os.path.join(build, file_name))
        problems = [] if check(pe) else [
            "imports %r" % pe.imports(),
            "resources %r, exports %r" % ([r[:3] for r in pe.resources()], pe.exports()),
            "time stamp 0x%x, OS %d.%d, subsystem %d.%d, DllCharacteristics 0x%04x" % (
                (pe.time_stamp,) + pe.os_version + pe.subsystem_version +
                (pe.dll_characteristics,))]
        results.append((name, problems))
    for name, file_name, symbol in MAP_CHECKS:
        with open(os.path.join(build, file_name), encoding="latin-1") as f:
            # lld writes the symbols as the object files name them, with the leading underscore.
            found = re.search(r"(?<![A-Za-z0-9_])_?%s\b" % re.escape(symbol), f.read())
        results.append((name, [] if found else ["%s is not in %s" % (symbol, file_name)]))
    return results


def run_program(program, args, env=None):
    host = WineHost(program)
    return host.run(args, b"", dict(os.environ, **(env or {})))


def compare(result, status=0, stdout=b"", stderr=b""):
    problems = []
    if result.returncode != status:
        problems.append("exit status %d, expected %d" % (result.returncode, status))
    if result.stdout != stdout:
        problems.append("stdout %r, expected %r" % (result.stdout, stdout))
    if result.stderr != stderr:
        problems.append("stderr %r, expected %r" % (result.stderr, stderr))
    return problems


def check_plain(build):
    """Wine's own destination list answers E_NOTIMPL: the tool must say nothing and exit 0."""
    store = tempfile.mkdtemp(prefix="corvane-wine-")
    try:
        host = WineHost(os.path.join(build, "corvane.exe"))
        env = dict(os.environ, **host.store_env(os.path.join(store, "store")))
        result = host.run(["Contoso.GM.Readme.1"], cases.EXAMPLE, env)
        problems = compare(result)
        if os.listdir(store):
            problems.append("the stand-in's store was written: %r" % os.listdir(store))
    finally:
        shutil.rmtree(store, ignore_errors=True)
    results = [("with Wine's own Shell the tool is silent and exits 0", problems)]
    fortify = os.path.join(build, "tests", "wine", "fortify-check.exe")
    results.append(("a copy that fits its buffer passes the checked call",
                    compare(run_program(fortify, ["8"]), stdout=b"0\r\n")))
    # 0x1D: the low byte of STATUS_ILLEGAL_INSTRUCTION, where a failed check ends.
    results.append(("a copy past its buffer stops at the checked call",
                    compare(run_program(fortify, ["9"]), status=0x1D)))
    return results


LEAK_LINE = (b"corvane-shell-standin: 1 objects still referenced, 0 task memory blocks still "
             b"allocated\r\n")


def check_standin(build):
    tests = os.path.join(build, "tests", "wine")
    dll = windows_path(os.path.join(build, "corvane-shell-standin.dll"))
    table = [
        ("our Shell identifiers equal the SDK's", "shell-ids-check.exe", [], {}),
        ("the stand-in answers every method as its contract says", "standin-check.exe",
         ["contract", dll], {}),
        ("a reference held past the end of the apartment is reported", "standin-check.exe",
         ["leak"], dict(stderr=LEAK_LINE)),
        ("a reference held to the end of the process is reported", "standin-check.exe",
         ["leak-at-exit"], dict(stderr=LEAK_LINE)),
        # 3 is the C runtime's status for abort().
        ("a release past zero aborts", "standin-check.exe", ["release-past-zero"],
         dict(status=3, stderr=b"corvane-shell-standin: Release past zero\r\n")),
    ]
    return [(name, compare(run_program(os.path.join(tests, program), args), **expected))
            for name, program, args, expected in table]


def main():
    checks = {"binaries": check_binaries, "plain": check_plain, "standin": check_standin}
    if len(sys.argv) != 3 or sys.argv[1] not in checks:
        sys.exit("usage: checks.py {%s} BUILD" % ",".join(checks))
    passed = failed = 0
    for name, problems in checks[sys.argv[1]](os.path.abspath(sys.argv[2])):
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for problem in problems:
                print("  " + problem)
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
