// Where CommitList puts a list: the host's files unless a program sets another store. The fuzzer
// keeps its lists in memory, to run the tool many times a second without a file call.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace corvane::standin {

class Store {
 public:
  virtual ~Store() = default;
  // Replaces the list of `app_id` with `contents`; false if that could not be done, in which case
  // the stored list is the old one or, only if the folder could not be synced after the rename,
  // the new one.
  virtual bool Replace(std::wstring_view app_id, const std::string& contents) = 0;
};

// The store CommitList writes to.
Store& CurrentStore();
// Replaces it; nullptr goes back to the file store (ReplaceStoreFile).
void SetStore(Store* store);

// Lists in memory. Its calls fail where the fault plan fails the file store's, as a commit into
// a folder that exists makes them (no folder is made), with the same outcome.
class MemoryStore final : public Store {
 public:
  bool Replace(std::wstring_view app_id, const std::string& contents) override;
  // Null if nothing is stored for `app_id`.
  const std::string* Find(std::wstring_view app_id) const;
  void Put(std::wstring_view app_id, std::string contents);
  void Clear() { lists_.clear(); }
  std::size_t size() const { return lists_.size(); }

 private:
  std::map<std::wstring, std::string, std::less<>> lists_;
};

}  // namespace corvane::standin
