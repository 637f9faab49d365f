// What the stand-in keeps of a committed jump list: the list as values, which in-process tests
// compare, and the JSON document that another process reads.
#pragma once

#include <string>
#include <vector>

namespace corvane::standin {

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

// {"appid": ..., "categories": [{"name": ..., "items": [ITEM, ...]}, ...], "tasks": [ITEM, ...]},
// an ITEM being {"separator": true} or {"path": ..., "arguments": ..., "title": ...}. Text is
// printable ASCII; everything else is written as \uXXXX UTF-16 code units.
std::string JumpListDocument(const StoredList& list);

}  // namespace corvane::standin
