// The sanitizers' options of a sanitized build's test programs and fuzzers, so that they are held
// to the same rules however they are started; the build file that compiles this names them.
// Options in ASAN_OPTIONS or UBSAN_OPTIONS still override these.

extern "C" const char* __asan_default_options() { return CORVANE_ASAN_OPTIONS; }

extern "C" const char* __ubsan_default_options() { return CORVANE_UBSAN_OPTIONS; }
