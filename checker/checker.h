// The checker's front end: reads the options and the list, runs the rules, writes the report
// and the picture, and returns the exit status (0, 1 when a problem reaches --fail-on, 2 for
// wrong usage or a list that cannot be read).
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace corvane {

int RunChecker(const std::vector<std::wstring>& arguments, ByteInput& standard_input,
               TextOutput& output, TextOutput& errors);

}  // namespace corvane
