/*
 * Compares two names up to their first differing code unit; casting to char16_t makes the result
 * the same whether wchar_t is signed or not.
 */
#include "interpreter/categories.h"

namespace corvane {

bool CodeUnitLess::operator()(std::wstring_view a, std::wstring_view b) const {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto left = static_cast<char16_t>(a[i]);
    const auto right = static_cast<char16_t>(b[i]);
    if (left != right) return left < right;
  }
  return a.size() < b.size();
}

}  // namespace corvane
