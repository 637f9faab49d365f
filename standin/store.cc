#include "standin/store.h"

#include "standin/document.h"
#include "standin/fault_plan.h"

namespace corvane::standin {

namespace {

class FileStore final : public Store {
 public:
  bool Replace(std::wstring_view app_id, const std::string& contents) override {
    return ReplaceStoreFile(app_id, contents);
  }
};

FileStore g_file_store;
Store* g_store = &g_file_store;

}  // namespace

Store& CurrentStore() { return *g_store; }

void SetStore(Store* store) { g_store = store ? store : &g_file_store; }

bool MemoryStore::Replace(std::wstring_view app_id, const std::string& contents) {
  for (const Operation step : {Operation::StoreOpenTemporary, Operation::StoreWrite,
                               Operation::StoreSyncFile, Operation::StoreRename}) {
    if (ShouldFail(step)) return false;
  }
  Put(app_id, contents);
  return !ShouldFail(Operation::StoreSyncFolder);
}

const std::string* MemoryStore::Find(std::wstring_view app_id) const {
  const auto found = lists_.find(app_id);
  return found == lists_.end() ? nullptr : &found->second;
}

void MemoryStore::Put(std::wstring_view app_id, std::string contents) {
  const auto found = lists_.find(app_id);
  if (found != lists_.end()) {
    found->second = std::move(contents);
  } else {
    lists_.emplace(std::wstring(app_id), std::move(contents));
  }
}

}  // namespace corvane::standin
