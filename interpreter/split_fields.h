// Splitting the rest of an item line at commas. Empty fields vanish wherever they stand; there is
// no quoting, escaping or trimming.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/byte_mask.h"

namespace corvane {

// Appends the non-empty fields of `text` to `fields`, as views into `text` so that a caller reusing
// the vector allocates nothing, and returns how many were appended.
std::size_t SplitFields(std::wstring_view text, std::vector<std::wstring_view>& fields);
std::size_t SplitFields(std::string_view text, std::vector<std::string_view>& fields);

// The place of the first comma of `text` from `from` on, or its size where there is none.
inline std::size_t NextComma(std::wstring_view text, std::size_t from) {
  const std::size_t comma = text.find(L',', from);
  return comma == std::wstring_view::npos ? text.size() : comma;
}

// The same for bytes, sixteen at a time: the last chunk is the text's last sixteen bytes, of which
// those before `from` do not count.
inline std::size_t NextComma(std::string_view text, std::size_t from) {
  for (; from + 16 <= text.size(); from += 16) {
    const unsigned marks = MarksOf16(text.data() + from, ',');
    if (marks != 0) return from + static_cast<std::size_t>(std::countr_zero(marks));
  }
  if (from == text.size()) return from;
  if (text.size() >= 16) {
    const std::size_t last = text.size() - 16;
    const unsigned marks = MarksOf16(text.data() + last, ',') >> (from - last);
    return marks != 0 ? from + static_cast<std::size_t>(std::countr_zero(marks)) : text.size();
  }
  while (from != text.size() && text[from] != ',') ++from;
  return from;
}

// What the two SplitFields do, for either kind of line (the one for bytes is in bytes.cc).
template <typename Char>
static std::size_t SplitAtCommas(std::basic_string_view<Char> text,
                                 std::vector<std::basic_string_view<Char>>& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t comma = NextComma(text, start);
    if (comma > start) {
      fields.emplace_back(text.substr(start, comma - start));
      ++count;
    }
    start = comma + 1;
  }
  return count;
}

}  // namespace corvane
