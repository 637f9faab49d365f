# What scripts/test-fuzz and scripts/fuzz-long share, sourced from the repository's root: the
# build, the options every libFuzzer run gets, the folder for the inputs that found something, and
# how a log is judged. The sanitizers' options are built into the fuzzers themselves.

fuzz_root="$PWD"
fuzz_artifacts="$fuzz_root/build/fuzz/artifacts"

# Installs what the build needs and builds both targets.
fuzz_build() {
  scripts/install-deps linux clang
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  mkdir -p "$fuzz_artifacts"
}

# Runs one target: fuzz_run TARGET LOG [libFuzzer arguments...]. Inputs that find something are
# kept under build/fuzz/artifacts/ with the target's name before them.
fuzz_run() {
  local target="$1" log="$2"
  shift 2
  "$fuzz_root/build/fuzz/fuzz/fuzz_$target" -dict="$fuzz_root/fuzz/$target.dict" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$fuzz_artifacts/$target-" "$@" >"$log" 2>&1
}

# Whether a log holds a report: a sanitizer's, libFuzzer's, the stand-in's or the fuzz target's
# own. A report that did not end the process with a failure still counts.
fuzz_reported() {
  grep -E -q \
    'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|corvane-shell-standin:|command loop fuzz:' \
    "$1"
}

# The inputs a run went through, from its final statistics; empty if it printed none.
fuzz_runs() {
  sed -n 's/^stat::number_of_executed_units: *//p' "$1"
}

# The whole seconds a run took, from libFuzzer's last line; empty if it printed none.
fuzz_seconds() {
  sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$1"
}
