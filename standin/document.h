// What the shell stand-in keeps of a committed jump list: one JSON document per application, in a
// file whose name is derived from the AppUserModelId so that no id can reach outside the store.
#pragma once

#include <cstdint>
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

// Windows takes a name whose part before the first dot is a device name (CON, NUL, COM1, ...), in
// any letter case, for that device.
enum class DeviceNames { kArePlain, kAreReserved };

// The id in UTF-8 with every byte but A-Z a-z 0-9 . _ - written as %XX, then ".json"; where device
// names are reserved and the part before the first dot is one, its first letter is written as %XX
// too. If that is longer than `limit` bytes: as much of it as fits whole %XX and all, "~" (which
// the escape writes as %7E), the SHA-256 of the id's UTF-8 in lowercase hexadecimal, and ".json".
// So every id has a name of its own, and ids that fit keep the plain one.
std::string StoreFileName(std::wstring_view app_id, std::size_t limit = kStoreNameLimit,
                          DeviceNames device_names = DeviceNames::kArePlain);

// A name for the temporary file of a commit, no longer than `length` bytes (at least 5, as ".json"
// is), that no list file ever has: it begins with "%~", and the escape never writes "%" before
// anything but a hexadecimal digit. Each seed gives another name; the caller retries with another
// seed while the name is taken.
std::string TemporaryFileName(std::size_t length, std::uint64_t seed);

}  // namespace corvane::standin
