// The stand-in's stored lists as the tests write them, and how a failure prints them.
#pragma once

#include <ostream>

#include "standin/store.h"

namespace corvane::standin {

void PrintTo(const StoredItem& item, std::ostream* out);
void PrintTo(const StoredCategory& category, std::ostream* out);
void PrintTo(const StoredList& list, std::ostream* out);

}  // namespace corvane::standin

namespace corvane::testing {

using standin::StoredCategory;
using standin::StoredItem;
using standin::StoredList;

inline StoredItem Link(std::wstring path, std::wstring arguments, std::wstring title) {
  return StoredItem{false, std::move(path), std::move(arguments), std::move(title)};
}
inline StoredItem Separator() { return StoredItem{true, {}, {}, {}}; }

}  // namespace corvane::testing
