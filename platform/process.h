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

// Readies the process for a run of the tool (on POSIX hosts, a broken pipe made harmless) and
// returns its arguments as wide strings, program name first.
std::vector<std::wstring> StartProcess(int argc, CorvaneArgChar** argv);

}  // namespace corvane
