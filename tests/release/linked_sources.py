#!/usr/bin/env python3
"""What of the toolchain's runtime a Windows binary links statically, and under which licence.

  linked_sources.py MAP...   prints, for every object that the link maps name, where it comes from
                             and its licence, by source file

The link maps name objects, Debian's copyright files name source paths. The two meet through the
object itself: mingw-w64's runtime objects carry DWARF debug information, and the name of their
compilation unit is the source path (./mingw-w64-crt/gdtoa/gdtoa.c for
lib32_libmingwex_a-gdtoa.o). That path is matched against the Files patterns of
/usr/share/doc/mingw-w64-common/copyright, the last matching paragraph deciding, as the copyright
format says. So when the toolchain changes, the same walk tells again what THIRD-PARTY-NOTICES.txt
must cover.

Objects of a library under GCC's directory (libgcc, libgcc_eh, libstdc++, libssp, crtbegin.o,
crtend.o) are under the GCC Runtime Library Exception; members of import libraries (only .idata
sections and the jump stub that dlltool writes, no source) carry no code of their own.
"""
import fnmatch
import functools
import glob
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass

MINGW_PREFIX = "i686-w64-mingw32"
MINGW_LIBRARIES = "/usr/%s/lib" % MINGW_PREFIX
GCC_LIBRARIES = "/usr/lib/gcc/%s" % MINGW_PREFIX
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"

OURS = "ours"
GCC_RUNTIME = "GCC Runtime Library Exception"
IMPORT_STUB = "import library"


@dataclass(frozen=True)
class LinkedObject:
    path: str  # the object file, or the archive that holds it
    member: str  # the archive member, or "" for an object file of its own


@dataclass(frozen=True)
class Origin:
    kind: str  # OURS, GCC_RUNTIME, IMPORT_STUB or the licence name of a mingw-w64 source
    source: str = ""  # the mingw-w64 source path, for a licence
    copyright: str = ""  # the Copyright field of the paragraph that gives the licence


# --- link maps ------------------------------------------------------------------------------------

GNU_MEMBER = re.compile(r"(/\S+\.a)\(([^()\s]+\.o(?:bj)?)\)")
GNU_LOADED_OBJECT = re.compile(r"^LOAD (\S+\.o(?:bj)?)$", re.M)
LLD_INPUT = re.compile(r"^\s*[0-9a-f]{8} [0-9a-f]{8}\s+\d+\s+(\S+?):\(", re.M)


def linked_objects(map_path, thread_model="win32"):
    """Every input object that the map of GNU ld or of lld names. lld names an archive member
    alone, so its archive is looked up among the toolchain's libraries."""
    with open(map_path, encoding="latin-1") as f:
        text = f.read()
    objects = set()
    if text.startswith("Address  Size     Align Out     In      Symbol"):
        for name in set(LLD_INPUT.findall(text)):
            if "/" in name and not name.endswith(".a"):
                objects.add(LinkedObject(os.path.normpath(name), ""))
            elif name.endswith(".o") or name.endswith(".obj"):
                archives = archives_holding(name, thread_model)
                if not archives:
                    # An object of our own build, named without its folder.
                    objects.add(LinkedObject(name, ""))
                for archive in archives:
                    objects.add(LinkedObject(archive, name))
    else:
        for archive, member in GNU_MEMBER.findall(text):
            objects.add(LinkedObject(os.path.normpath(archive), member))
        for path in GNU_LOADED_OBJECT.findall(text):
            objects.add(LinkedObject(os.path.normpath(path), ""))
    return sorted(objects, key=lambda o: (o.path, o.member))


@functools.lru_cache(maxsize=None)
def archive_members(thread_model):
    index = {}
    archives = sorted(glob.glob(os.path.join(MINGW_LIBRARIES, "*.a")) +
                      glob.glob(os.path.join(GCC_LIBRARIES, "12-" + thread_model, "*.a")))
    for archive in archives:
        listing = subprocess.run([MINGW_PREFIX + "-ar", "t", archive], capture_output=True,
                                 text=True, check=True).stdout
        for member in listing.split():
            index.setdefault(member, []).append(archive)
    return index


def archives_holding(member, thread_model):
    """The toolchain's archives with a member of this name. lld's map does not say which one it
    took, so a name that several archives hold counts for all of them."""
    return archive_members(thread_model).get(member, [])


# --- where an object comes from -------------------------------------------------------------------

def object_bytes(linked):
    if not linked.member:
        with open(linked.path, "rb") as f:
            return f.read()
    return subprocess.run([MINGW_PREFIX + "-ar", "p", linked.path, linked.member],
                          capture_output=True, check=True).stdout


def headers_and_debug_info(linked):
    with tempfile.NamedTemporaryFile(suffix=".o") as f:
        f.write(object_bytes(linked))
        f.flush()
        return subprocess.run([MINGW_PREFIX + "-objdump", "-h", "--dwarf=info", f.name],
                              capture_output=True, text=True).stdout


def compilation_unit(dumped):
    """The source path that the object's debug information names first, without its ./"""
    found = re.search(r"DW_AT_name\s*:(?:.*\):)?\s*(\S+)\s*$", dumped, re.M)
    if not found:
        return None
    source = found.group(1)
    return source[2:] if source.startswith("./") else source


def is_import_stub(dumped):
    sections = re.findall(r"^\s*\d+\s+(\.\S+)", dumped, re.M)
    return any(name.startswith(".idata$") for name in sections) and all(
        name.startswith(".idata$") or name in (".text", ".data", ".bss") for name in sections)


def origins(linked, copyright_file):
    """The Origins of one linked object: one, or for a source that two paragraphs of the
    copyright file name, one per licence."""
    location = os.path.abspath(linked.path)
    if not location.startswith("/usr/"):
        return [Origin(OURS)]
    if location.startswith(GCC_LIBRARIES + "/"):
        return [Origin(GCC_RUNTIME)]
    dumped = headers_and_debug_info(linked)
    source = compilation_unit(dumped)
    if source is None:
        return [Origin(IMPORT_STUB if is_import_stub(dumped) else "unknown")]
    return [Origin(name, source, holder) for name, holder in copyright_file.licences_of(source)]


# --- Debian's copyright file ----------------------------------------------------------------------

class CopyrightFile:
    """A machine-readable debian/copyright: Files paragraphs and the licence texts."""

    def __init__(self, path=MINGW_COPYRIGHT):
        with open(path, encoding="utf-8") as f:
            paragraphs = [p for p in re.split(r"\n\s*\n", f.read()) if p.strip()]
        self.files = []  # [(patterns, copyright, licence name)]
        self.texts = {}  # licence name -> text
        for paragraph in paragraphs:
            fields = parse_fields(paragraph)
            if "License" not in fields:
                continue
            name, _, text = fields["License"].partition("\n")
            name = name.strip()
            if text.strip():
                self.texts[name] = unfold(text)
            if "Files" in fields:
                self.files.append((fields["Files"].split(), unfold(fields.get("Copyright", "")),
                                   name))

    def licences_of(self, source):
        """[(licence, copyright)] of the paragraphs that match the source: the last one, as the
        copyright format says, and every earlier one that is not the catch-all "*". Debian names
        some files in two paragraphs (mingw_pformat.c: Lucent, for the gdtoa code in it, and Keith
        Marshall), and both notices are kept."""
        matching = [(patterns, name, holder) for patterns, holder, name in self.files
                    if any(fnmatch.fnmatchcase(source, pattern) for pattern in patterns)]
        specific = [(name, holder) for patterns, name, holder in matching if patterns != ["*"]]
        found = specific or [(name, holder) for _, name, holder in matching[-1:]]
        return sorted(set(found)) or [("unknown", "")]


def parse_fields(paragraph):
    fields = {}
    key = None
    for line in paragraph.split("\n"):
        if line[:1] in (" ", "\t") and key:
            fields[key] += "\n" + line
        elif ":" in line:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def unfold(text):
    """A field's continuation lines as plain text: the leading space dropped, " ." a blank line."""
    lines = [line[1:] if line.startswith(" ") else line for line in text.split("\n")]
    return "\n".join("" if line.strip() == "." else line for line in lines).strip("\n")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.splitlines()[2].strip())
    licences = CopyrightFile()
    for map_path in sys.argv[1:]:
        print("== %s" % map_path)
        for linked in linked_objects(map_path):
            name = linked.path + ("(%s)" % linked.member if linked.member else "")
            for where in origins(linked, licences):
                print("%-28s %-40s %s" % (where.kind, where.source, name))


if __name__ == "__main__":
    main()
