#include "standin/store.h"

#include "standin/fault_plan.h"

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

}  // namespace corvane::standin
