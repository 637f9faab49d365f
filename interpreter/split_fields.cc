/*
 * Gives the shared comma splitter its instance for wide lines.
 */
#include "interpreter/split_fields.h"

namespace corvane {

std::size_t SplitFields(std::wstring_view text, std::vector<std::wstring_view>& fields) {
  return SplitAtCommas(text, fields);
}

}  // namespace corvane
