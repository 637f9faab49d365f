// What the shell stand-in keeps of a committed jump list: one JSON document per application, in a
// file whose name is derived from the AppUserModelId so that no id can reach outside the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::standin {

struct ItemView {
  bool separator = false;
  std::wstring_view path;
  std::wstring_view arguments;
  std::wstring_view title;
};

struct CategoryView {
  std::wstring_view name;
  std::vector<ItemView> items;
};

// {"appid": ..., "categories": [{"name": ..., "items": [...]}, ...], "tasks": [...]}
std::string JumpListDocument(std::wstring_view app_id, const std::vector<CategoryView>& categories,
                             const std::vector<ItemView>& tasks);

// The id in UTF-8 with every byte but A-Z a-z 0-9 . _ - written as %XX, then ".json".
std::string StoreFileName(std::wstring_view app_id);

// Replaces <store>/<file_name> with `contents` atomically; false if that could not be done, in
// which case nothing is left behind.
bool ReplaceStoreFile(const std::string& file_name, const std::string& contents);

// Where ReplaceStoreFile writes, when a test wants it elsewhere than the environment says.
void SetStoreFolder(std::string folder);

}  // namespace corvane::standin
