// The stand-in's stored lists as values that tests compare, and the reader of its documents.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

struct StoredItem {
  bool separator = false;
  std::wstring path;
  std::wstring arguments;
  std::wstring title;
  bool operator==(const StoredItem&) const = default;
};

struct StoredCategory {
  std::wstring name;
  std::vector<StoredItem> items;
  bool operator==(const StoredCategory&) const = default;
};

struct StoredList {
  std::wstring app_id;
  std::vector<StoredCategory> categories;
  std::vector<StoredItem> tasks;
  bool operator==(const StoredList&) const = default;
};

inline StoredItem Link(std::wstring path, std::wstring arguments, std::wstring title) {
  return StoredItem{false, std::move(path), std::move(arguments), std::move(title)};
}
inline StoredItem Separator() { return StoredItem{true, {}, {}, {}}; }

void PrintTo(const StoredItem& item, std::ostream* out);
void PrintTo(const StoredCategory& category, std::ostream* out);
void PrintTo(const StoredList& list, std::ostream* out);

// Parses the stand-in's document; nullopt (and a test failure) if it is not one.
std::optional<StoredList> ParseStoredList(std::string_view json);

}  // namespace corvane::testing
