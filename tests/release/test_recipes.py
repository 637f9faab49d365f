"""The uninstall recipes: the zip's README.txt gives each one of the guide's, as it stands, so
that a user who pastes from either gets the same lines, and each names the file it goes in."""
import os
import re

import pytest

from project import ROOT

SECTION = "### Removing the list at uninstall"


def read(*path):
    with open(os.path.join(ROOT, *path), encoding="utf-8") as f:
        return f.read()


def guide_recipes():
    """The code blocks of the guide's section on uninstalling, but for the one command line, each
    with the paragraph before it."""
    text = read("docs", "windows.md")
    section = text[text.index(SECTION):]
    section = section[:section.index("\n#", len(SECTION))]
    found = re.findall(r"([^\n]+(?:\n[^\n]+)*)\n\n```[a-z]*\n(.*?)```", section, re.S)
    return [(intro, block) for intro, block in found if "\n" in block.strip()]


RECIPES = guide_recipes()


def test_the_guide_has_a_recipe_for_each_installer_labelled_with_its_versions():
    labels = [intro.split(":")[0] for intro, _ in RECIPES]
    assert [re.match(r"\D+", label).group().strip() for label in labels] == [
        "NSIS", "Inno Setup", "WiX", "WiX", "PowerShell"]
    assert [label.split()[1] for label in labels[2:4]] == ["3.10", "4"]


@pytest.mark.parametrize("intro, block", RECIPES, ids=[i.split(":")[0].split(" (")[0].split(",")[0]
                                                       for i, _ in RECIPES])
def test_each_recipe_names_its_file_and_is_in_the_zips_readme(intro, block):
    assert re.search(r"in (your|an) .*?(`\.nsi`|`\.iss`|`\.wxs`|script)", intro.replace("\n", " "))
    assert "corvane-delete.exe" in block
    indented = "".join("    " + line if line else line for line in block.splitlines(True))
    assert indented in read("docs", "zip-readme.txt")
