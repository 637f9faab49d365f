// Splitting the rest of an item line at commas. Empty fields vanish wherever they stand; there is
// no quoting, escaping or trimming.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corvane {

// Appends the non-empty fields of `text` to `fields`, as views into `text` so that a caller reusing
// the vector allocates nothing, and returns how many were appended.
std::size_t SplitFields(std::wstring_view text, std::vector<std::wstring_view>& fields);
std::size_t SplitFields(std::string_view text, std::vector<std::string_view>& fields);

// What the two above do, for either kind of line (the one for bytes is in bytes.cc).
template <typename Char>
static std::size_t SplitAtCommas(std::basic_string_view<Char> text,
                                 std::vector<std::basic_string_view<Char>>& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(static_cast<Char>(','), start);
    if (comma == std::basic_string_view<Char>::npos) comma = text.size();
    if (comma > start) {
      fields.emplace_back(text.substr(start, comma - start));
      ++count;
    }
    start = comma + 1;
  }
  return count;
}

}  // namespace corvane
