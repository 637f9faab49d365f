"""The benchmark's goals, each over its floor, in one place for bench.py and wine_startup.py."""

# The usage example end to end natively, over a static C program that reads the same input and
# commits the same document (bench/store_floor.c): a median of paired runs.
SMALL_RUN = 1.05
# The usage example under Wine, over bench-com-floor.exe, which makes the tool's Shell calls.
WINE_START_UP = 1.1

# The checker over its floor, the tool's reading of the same list into a sink that keeps nothing
# (bench/read_floor.cc): instructions for the text, JSON and SARIF forms, and for --svg.
CHECKER_INSTRUCTIONS = 1.5
CHECKER_SVG_INSTRUCTIONS = 2.0
# Paired wall time at 1M lines, and the time per line at 1M over that at 100k.
CHECKER_WALL_1M = 2.0
CHECKER_LINEAR = 1.2
# The checker's peak resident size on a million malformed lines, each a problem to report: at most
# the input's size plus this many bytes a line.
CHECKER_MALFORMED_BYTES_PER_LINE = 64
# A list crafted to flood the checker's hash index, over a plain one of the same size.
CHECKER_FLOOD = 2.0

# Each program the release ships, with its size goal in KiB.
SHIPPED_SIZE_KIB = [("corvane.exe", 96), ("corvane-check.exe", 128), ("corvane-delete.exe", 40)]
# The goals beyond those, where a program has one.
SHIPPED_SIZE_BEYOND_KIB = {"corvane-check.exe": 96}
