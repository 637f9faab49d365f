// Process start-up: the name and argument type of the entry point, and the work every host does
// before the front end runs.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#define CORVANE_MAIN wmain
using CorvaneArgChar = wchar_t;
#else
#define CORVANE_MAIN main
using CorvaneArgChar = char;
#endif

namespace corvane {

// Prepares the standard streams and returns the arguments as wide strings, program name first.
std::vector<std::wstring> PrepareStreamsAndGetArguments(int argc, CorvaneArgChar** argv);

}  // namespace corvane
