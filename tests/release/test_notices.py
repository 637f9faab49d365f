"""The licence and the third-party notices against what the Windows builds link."""
import os
import re

import pytest

import linked_sources
from linked_sources import GCC_RUNTIME, IMPORT_STUB, OURS
from project import ROOT, SHIPPED_PROGRAMS

NOTICES = os.path.join(ROOT, "THIRD-PARTY-NOTICES.txt")
SECTION_RULE = "-" * 78


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def notice_sections(text):
    """{licence: (listed source files, copyright text, rest of the section)}"""
    sections = {}
    for section in text.split("\n" + SECTION_RULE + "\n")[1:]:
        licence = re.match(r"Licence: (\S+)\n", section).group(1)
        files = re.search(r"^Files:\n((?:  \S+\n)+)", section, re.M).group(1).split()
        copyright = re.search(r"^Copyright: (.*?)\n\n", section, re.M | re.S).group(1)
        sections[licence] = (set(files), copyright, section)
    return sections


@pytest.fixture(scope="module")
def copyright_file():
    return linked_sources.CopyrightFile()


@pytest.fixture(scope="module")
def sections():
    return notice_sections(read(NOTICES))


def maps_of(build):
    """The link maps of every program that the release ships."""
    paths = [os.path.join(build, name[:-len(".exe")] + ".map") for name in sorted(SHIPPED_PROGRAMS)]
    missing = [path for path in paths if not os.path.exists(path)]
    if missing:
        pytest.fail("no link map at %s: build the Windows presets first" % ", ".join(missing))
    return paths


@pytest.fixture(scope="module")
def origins_by_build(copyright_file, windows_builds):
    """{build: [(linked object, origin)]}, walked once for all the tests."""
    return {build: [(linked, origin)
                    for path in maps_of(build)
                    for linked in linked_sources.linked_objects(path)
                    for origin in linked_sources.origins(linked, copyright_file)]
            for build in windows_builds}


def names_as_a_word(text, name):
    """Whether the text names it whole: libgcc_eh does not name libgcc."""
    return re.search(r"(?<![\w+-])%s(?![\w+-])" % re.escape(name), text) is not None


def describe(linked):
    return linked.path + ("(%s)" % linked.member if linked.member else "")


def test_every_object_in_the_link_map_is_covered(windows_build, origins_by_build, sections):
    uncovered = []
    for linked, origin in origins_by_build[windows_build]:
        if origin.kind in (OURS, IMPORT_STUB):
            continue
        if origin.kind == GCC_RUNTIME:
            library = os.path.basename(linked.path)
            stem = library[:-2] if library.endswith(".a") else library
            if not names_as_a_word(read(NOTICES), stem):
                uncovered.append("%s: GCC's %s is not named" % (describe(linked), stem))
            continue
        if origin.kind not in sections:
            uncovered.append("%s: no section for %s (%s)" % (describe(linked), origin.kind,
                                                             origin.source or "no source"))
            continue
        files, copyright, _ = sections[origin.kind]
        if origin.source not in files:
            uncovered.append("%s: %s is not listed under %s" % (describe(linked), origin.source,
                                                               origin.kind))
        for line in origin.copyright.split("\n"):
            if line.strip() not in copyright:
                uncovered.append("%s: copyright %r is not under %s" % (describe(linked),
                                                                      line.strip(), origin.kind))
    assert not uncovered, "\n".join(uncovered)


def test_the_notices_list_no_source_that_no_build_links(origins_by_build, sections):
    linked = {(origin.kind, origin.source) for pairs in origins_by_build.values()
              for _, origin in pairs if origin.source}
    listed = {(licence, source) for licence, (files, _, _) in sections.items()
              for source in files}
    assert listed - linked == set()


def normalized(text):
    return " ".join(text.split())


def test_each_licence_text_is_quoted_as_debian_gives_it(sections, copyright_file):
    for licence, (_, _, section) in sections.items():
        assert normalized(copyright_file.texts[licence]) in normalized(section), licence


def test_corvane_is_under_the_mit_licence():
    text = read(os.path.join(ROOT, "LICENSE"))
    assert text.startswith("MIT License\n\nCopyright (c) 2026 The Corvane authors\n")
    assert "Permission is hereby granted, free of charge" in text


@pytest.mark.parametrize("text, name, named", [
    ("libgcc, libgcc_eh and libstdc++", "libgcc", True),
    ("libgcc_eh and libstdc++", "libgcc", False),
    ("libstdc++ (libsupc++)", "libstdc++", True),
    ("libsupc++", "libstdc", False),
    ("crtbegin.o and crtend.o", "crtend.o", True),
    ("libssp-0", "libssp", False),
])
def test_a_library_is_named_only_as_a_whole_word(text, name, named):
    assert names_as_a_word(text, name) == named
