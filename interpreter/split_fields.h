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

}  // namespace corvane
