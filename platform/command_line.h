// Splits a Windows command line into the program name and its arguments, by the C runtime's
// documented rules. Done here rather than by the runtime because the runtimes in use disagree on
// the program name and on runs of quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

}  // namespace corvane
