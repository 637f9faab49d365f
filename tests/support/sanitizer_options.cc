// The sanitizers' options, built into every program of a sanitized build, so that the unit tests,
// the end-to-end runs of the tool and the fuzzers are held to the same rules however they are
// started. Options in ASAN_OPTIONS or UBSAN_OPTIONS still override these.

// Any report ends the process with SIGABRT, so that no caller can take it for a clean end.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1:strict_string_checks=1";
}

extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }
