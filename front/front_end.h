// The front end: checks the arguments, writes the usage text, and runs one pass of the tool inside
// a COM apartment. Every path that returns ends with status 0.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace corvane {

int RunCorvane(const std::vector<std::wstring>& arguments, ByteInput& input, TextOutput& output);

inline int RunCorvane(const std::vector<std::wstring>& arguments) {
  return RunCorvane(arguments, StandardInput(), StandardOutput());
}

void WriteUsage(TextOutput& output);

}  // namespace corvane
