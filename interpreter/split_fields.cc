/*
 * Moves from comma to comma and keeps a stretch only when it has length: in "a,,b" the second
 * comma sits at `start`, so two fields remain.
 */
#include "interpreter/split_fields.h"

namespace corvane {

std::size_t SplitFields(std::wstring_view text, std::vector<std::wstring_view>& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(L',', start);
    if (comma == std::wstring_view::npos) comma = text.size();
    if (comma > start) {
      fields.emplace_back(text.substr(start, comma - start));
      ++count;
    }
    start = comma + 1;
  }
  return count;
}

}  // namespace corvane
