#include "standin/store.h"

#include <fstream>
#include <iterator>

#include "platform/unicode.h"
#include "standin/fault_plan.h"
#include "standin/object_base.h"

namespace corvane::standin {

bool MemoryStore::Replace(const StoredList& list) {
  if (FAILED(PlannedResult(Operation::StoreReplace))) return false;
  Put(list);
  return true;
}

const StoredList* MemoryStore::Find(std::wstring_view app_id) const {
  const auto found = lists_.find(app_id);
  return found == lists_.end() ? nullptr : &found->second;
}

void MemoryStore::Put(StoredList list) {
  std::wstring app_id = list.app_id;
  lists_.insert_or_assign(std::move(app_id), std::move(list));
}

std::vector<StoredItem> FileStore::Removed() const {
  const std::filesystem::path list = ListPath();
  if (list.empty()) return {};
  std::ifstream file(list.parent_path() / kRemovedFileName, std::ios::binary);
  if (!file) return {};
  return ParseRemoved(std::string(std::istreambuf_iterator<char>(file), {}));
}

std::vector<StoredItem> ParseRemoved(std::string_view text) {
  std::vector<StoredItem> removed;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
      Die("a removed link that is not path, arguments and title between tabs");
    }
    removed.push_back(StoredItem{false, WideFromUtf8(line.substr(0, first)),
                                 WideFromUtf8(line.substr(first + 1, second - first - 1)),
                                 WideFromUtf8(line.substr(second + 1))});
  }
  return removed;
}

}  // namespace corvane::standin
