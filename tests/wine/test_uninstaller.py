"""A real uninstaller: an NSIS installer made with Debian's makensis sets a list with corvane.exe,
and its uninstaller, run under Wine as `uninst.exe /S _?=INSTDIR`, removes it with
corvane-delete.exe through the un. section that docs/windows.md gives, pasted in as it stands.
(Without _?= an NSIS uninstaller copies itself to the temporary folder, starts the copy and ends at
once, so its status would say nothing.) When the Shell refuses DeleteList, the uninstall still
succeeds and the list stays."""
import json
import os
import shutil
import subprocess

import pytest

from e2e.cases import link, stored
from project import LIST_FILE_NAME, ROOT

APP_ID = "Contoso.App"
LIST = b"item Readme,C:\\windows\\notepad.exe,C:\\readme.txt,Readme\n"
SET_LIST = stored(APP_ID, [("Readme", [link("C:\\windows\\notepad.exe", "C:\\readme.txt",
                                            "Readme")])])
# The programs, the list, and the uninstaller that the installer writes.
INSTALLED = ["corvane.exe", "corvane-delete.exe", "jumplist.txt", "uninst.exe"]


def guide_section():
    """The guide's NSIS uninstaller section, as a user would paste it."""
    blocks, block = [], None
    with open(os.path.join(ROOT, "docs", "windows.md"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                blocks, block = (blocks + [block], None) if block is not None else (blocks, "")
            elif block is not None:
                block += line
    (section,) = [block for block in blocks if block.startswith('Section "un.')]
    assert "corvane-delete.exe" in section and APP_ID in section
    return section


def script(source):
    # The uninstaller deletes the files after the guide's section has run; it cannot delete
    # itself while it runs in place (_?=), so uninst.exe and the folder stay.
    return """Unicode true
Name "Corvane uninstall test"
OutFile "package.exe"
InstallDir "$LOCALAPPDATA\\CorvaneTest"
RequestExecutionLevel user

Section
  SetOutPath "$INSTDIR"
  File "%(source)s\\corvane.exe"
  File "%(source)s\\corvane-delete.exe"
  File "%(source)s\\jumplist.txt"
  nsExec::Exec '"$SYSDIR\\cmd.exe" /c ""$INSTDIR\\corvane.exe" %(app_id)s < "$INSTDIR\\jumplist.txt""'
  Pop $0
  WriteUninstaller "$INSTDIR\\uninst.exe"
SectionEnd

%(section)s
Section "Uninstall"
  Delete "$INSTDIR\\corvane.exe"
  Delete "$INSTDIR\\corvane-delete.exe"
  Delete "$INSTDIR\\jumplist.txt"
  Delete "$INSTDIR\\uninst.exe"
  RMDir "$INSTDIR"
SectionEnd
""" % {"source": source, "app_id": APP_ID, "section": guide_section()}


@pytest.fixture
def package(windows_build, tmp_path):
    """The installer of this build's programs, made with makensis."""
    if shutil.which("makensis") is None:
        pytest.fail("no makensis: scripts/install-deps windows installs nsis")
    folder = tmp_path / "package"
    folder.mkdir()
    for program in INSTALLED[:2]:
        shutil.copy(os.path.join(windows_build, program), folder)
    (folder / "jumplist.txt").write_bytes(LIST)
    (folder / "package.nsi").write_text(script(str(folder)), encoding="utf-8")
    made = subprocess.run(["makensis", "-V2", "-WX", "-INPUTCHARSET", "UTF8", "package.nsi"],
                          cwd=folder, capture_output=True, text=True)
    assert made.returncode == 0, made.stdout + made.stderr
    return str(folder / "package.exe")


@pytest.mark.parametrize("plan, list_after", [
    pytest.param(None, None, id="the uninstaller removes the list"),
    pytest.param("DeleteList", SET_LIST,
                 id="a refused DeleteList leaves the list and the uninstall succeeds"),
])
def test_the_uninstaller_runs_corvane_delete(package, standin, tmp_path, plan, list_after):
    store = tmp_path / "store"
    folder = tmp_path / "installed"
    env = dict(os.environ, CORVANE_SHELL_STORE=standin.path(store))
    env.pop("CORVANE_SHELL_FAIL", None)
    installed = standin.run(package, ["/S", "/D=" + standin.path(folder)], env=env, timeout=120)
    assert installed.returncode == 0, installed.stderr
    assert sorted(os.listdir(folder)) == sorted(INSTALLED)
    assert json.loads((store / LIST_FILE_NAME).read_bytes().decode("ascii")) == SET_LIST

    if plan:
        env["CORVANE_SHELL_FAIL"] = plan
    uninstalled = standin.run(str(folder / "uninst.exe"), ["/S", "_?=" + standin.path(folder)],
                              env=env, timeout=120)
    assert uninstalled.returncode == 0, uninstalled.stderr
    # The uninstall went on to remove the files, and corvane-delete.exe ran before it went.
    assert os.listdir(folder) == ["uninst.exe"]
    if list_after is None:
        assert os.listdir(store) == []
    else:
        assert json.loads((store / LIST_FILE_NAME).read_bytes().decode("ascii")) == list_after
