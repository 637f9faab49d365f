#include "standin/store.h"

#include "standin/fault_plan.h"

namespace corvane::standin {

bool MemoryStore::Replace(std::wstring_view app_id, std::string_view document) {
  if (FAILED(PlannedResult(Operation::StoreRename))) return false;
  Put(app_id, document);
  return true;
}

const std::string* MemoryStore::Find(std::wstring_view app_id) const {
  const auto found = lists_.find(app_id);
  return found == lists_.end() ? nullptr : &found->second;
}

void MemoryStore::Put(std::wstring_view app_id, std::string_view document) {
  const auto found = lists_.find(app_id);
  if (found != lists_.end()) {
    found->second = document;
  } else {
    lists_.emplace(std::wstring(app_id), std::string(document));
  }
}

}  // namespace corvane::standin
