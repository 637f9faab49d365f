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

// The longest file name that a POSIX folder takes (NAME_MAX).
constexpr std::size_t kStoreNameLimit = 255;

// The id in UTF-8 with every byte but A-Z a-z 0-9 . _ - written as %XX, then ".json". If that is
// longer than `limit` bytes: as much of it as fits whole %XX and all, "~" (which the escape writes
// as %7E), the SHA-256 of the id's UTF-8 in lowercase hexadecimal, and ".json". So every id has a
// name of its own, and ids that fit keep the plain one.
std::string StoreFileName(std::wstring_view app_id, std::size_t limit = kStoreNameLimit);

// Replaces the file of `app_id` in the store with `contents` atomically and durably; false if that
// could not be done, in which case the stored list is the old one or, only if the folder could not
// be synced after the rename, the new one. No temporary file is left behind either way.
bool ReplaceStoreFile(std::wstring_view app_id, const std::string& contents);

// Where ReplaceStoreFile writes, when a test wants it elsewhere than the environment says.
void SetStoreFolder(std::string folder);

}  // namespace corvane::standin
