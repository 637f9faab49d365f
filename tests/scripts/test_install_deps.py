"""scripts/install-deps as CI meets it: apt's status lines become one line of progress at every
tenth of the download and of the install (scripts/lib/apt_progress.awk), anything else that apt
writes there passes through, and a machine that has everything hears nothing."""
import os
import subprocess

import pytest

from project import ROOT

PROGRESS = os.path.join(ROOT, "scripts", "lib", "apt_progress.awk")

# (what apt-get writes with APT::Status-Fd, what install-deps shows of it)
CASES = [
    pytest.param(
        ["dlstatus:1:0.0000:Retrieving file 1 of 40", "dlstatus:2:4.5:Retrieving file 2 of 40",
         "dlstatus:9:9.99:Retrieving file 9 of 40", "dlstatus:10:10:Retrieving file 10 of 40",
         "dlstatus:30:73.2:Retrieving file 30 of 40", "dlstatus:40:100:Retrieving file 40 of 40"],
        ["install-deps: downloaded 0% (Retrieving file 1 of 40)",
         "install-deps: downloaded 10% (Retrieving file 10 of 40)",
         "install-deps: downloaded 73% (Retrieving file 30 of 40)",
         "install-deps: downloaded 100% (Retrieving file 40 of 40)"],
        id="the download at every tenth, by its percentage, not the file's number"),
    pytest.param(
        ["pmstatus:dpkg-exec:0:Running dpkg", "pmstatus:wine32:i386:8:Unpacking wine32 (i386)",
         "pmstatus:g++-12:11.1:Unpacking g++-12 (amd64)",
         "pmstatus:wine32:i386:55:Configuring wine32 (i386)"],
        ["install-deps: installed 0% (Running dpkg)",
         "install-deps: installed 11% (Unpacking g++-12 (amd64))",
         "install-deps: installed 55% (Configuring wine32 (i386))"],
        id="the install at every tenth, a package's architecture aside"),
    pytest.param(
        ["dlstatus:1:50:Retrieving file 1 of 2", "E: Failed to fetch http://deb.example/x.deb",
         "pmstatus:x:50:Unpacking x (amd64)", "W: a warning"],
        ["install-deps: downloaded 50% (Retrieving file 1 of 2)",
         "E: Failed to fetch http://deb.example/x.deb",
         "install-deps: installed 50% (Unpacking x (amd64))", "W: a warning"],
        id="errors and warnings pass through, download and install counted apart"),
]


@pytest.mark.parametrize("status, shown", CASES)
def test_apts_status_lines_become_progress_at_every_tenth(status, shown):
    result = subprocess.run(["awk", "-f", PROGRESS], input="".join(s + "\n" for s in status),
                            capture_output=True, text=True, check=True)
    assert result.stdout.splitlines() == shown


def test_an_unknown_part_is_refused_in_one_line():
    result = subprocess.run([os.path.join(ROOT, "scripts", "install-deps"), "no-such-part"],
                            capture_output=True, text=True)
    assert (result.returncode, result.stdout, result.stderr) == (
        2, "", "install-deps: no part no-such-part\n")


def test_a_machine_that_has_everything_hears_nothing():
    """scripts/test-windows, which runs this, has installed these parts first."""
    result = subprocess.run([os.path.join(ROOT, "scripts", "install-deps"), "windows", "release"],
                            capture_output=True, text=True, timeout=120)
    assert (result.returncode, result.stdout, result.stderr) == (0, "", "")
