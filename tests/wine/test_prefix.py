"""The tests' Wine prefix (scripts/lib/wine_prefix.py), closed while a `wine` start is still in
flight: no process of the prefix may be left, whenever in the close the start reaches Wine."""
import os
import shlex
import subprocess

import pytest

import wine_prefix


# How long after the close begins the start reaches Wine: at once (as the start is made), while
# the close still stops wineservers, and after that, when what is left is killed by its id.
@pytest.mark.parametrize("delay", [0, 0.5, 3], ids=lambda delay: "reaching Wine at %g s" % delay)
def test_closing_a_prefix_during_a_wine_start_leaves_no_process_of_it(windows_builds, delay):
    keeper = os.path.join(windows_builds[0], "tests", "wine", "desktop-keeper.exe")
    with wine_prefix.booted(keeper) as prefix:
        # A second desktop keeper, which runs until it is ended, started as the close begins.
        late = subprocess.Popen(
            ["sh", "-c", "sleep %g && exec wine %s" % (delay, shlex.quote(keeper))],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        assert not os.path.exists(prefix.folder)
        assert wine_prefix.prefix_processes(prefix.prefix) == []
        assert late.poll() is not None
    finally:
        wine_prefix.end_processes(prefix.prefix)
        late.wait(timeout=60)
