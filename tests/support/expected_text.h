// The tool's fixed texts as a user sees them, written out in files of the tests rather than taken
// from the code, so that a change to them fails a test; tests/support/CMakeLists.txt makes them
// string literals.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/expected_text_files.h"

namespace corvane::testing {

// The usage text shows the example with each line indented by two tabs.
inline std::string UsageText() {
  std::string text = kUsageHead;
  std::string_view example = kUsageExample;
  while (!example.empty()) {
    const std::size_t newline = example.find('\n');
    const std::size_t end = newline == std::string_view::npos ? example.size() : newline + 1;
    text += "\t\t";
    text += example.substr(0, end);
    example.remove_prefix(end);
  }
  return text;
}

inline const std::string kUsage = UsageText();

}  // namespace corvane::testing
