"""The files that each resource script names are dependencies of its object in the Windows builds.
windres writes no dependency file, so without them an incremental build would ship the old version
resource or manifest after either was edited, and the checks of the files would check the old
ones."""
import glob
import os
import re
import subprocess

import pytest

from project import ROOT

NAMED_FILE = re.compile(r'"([^"]+\.(?:rh|manifest))"')


def named_files(script):
    """The resource files that the script includes or embeds, as absolute paths: relative to its
    folder, else to the source root, as the build's include path has it."""
    with open(script, encoding="utf-8") as f:
        names = NAMED_FILE.findall(f.read())
    folder = os.path.dirname(script)
    return {os.path.join(folder, name) if os.path.exists(os.path.join(folder, name))
            else os.path.join(ROOT, name) for name in names}


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, "-t"] + list(args), capture_output=True,
                          text=True, check=True).stdout


SCRIPTS = sorted(path for path in glob.glob(os.path.join(ROOT, "**", "*.rc"), recursive=True)
                 if not os.path.relpath(path, ROOT).startswith("build"))


@pytest.mark.parametrize("script", SCRIPTS, ids=lambda p: os.path.relpath(p, ROOT))
def test_the_files_a_resource_script_names_rebuild_its_object(windows_build, script):
    with open(os.path.join(windows_build, "build.ninja"), encoding="utf-8") as f:
        objects = re.findall(r"^build (\S+\.rc\.res): RC_COMPILER\S* %s\b" % re.escape(script),
                             f.read(), re.M)
    assert objects, "no object of %s in %s" % (script, windows_build)
    for obj in objects:
        inputs = {line.strip().lstrip("|").strip()
                  for line in (ninja(windows_build, "query", obj) +
                               ninja(windows_build, "deps", obj)).splitlines()}
        missing = sorted(named_files(script) - inputs)
        assert missing == [], "%s does not depend on %s" % (obj, ", ".join(missing))
