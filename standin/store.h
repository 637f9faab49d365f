// Where CommitList puts a list. A commit replaces the list atomically, so that a reader sees the
// old list or the new one, never half or a mix of them, also when the process is killed at any
// point or many processes commit at once; a commit that fails leaves the old list as it was.
// The file store keeps one list in its folder, whatever the application id (store-posix.cc,
// store-win32.cc); the memory store keeps the lists in the process, as values that tests read.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "standin/document.h"

namespace corvane::standin {

// The one file of a store folder that holds its list; the id is inside the document.
inline constexpr char kListFileName[] = "jumplist.json";
// The links the user removed from the list, set by a test: one a line, path TAB arguments TAB
// title, UTF-8 with LF line ends.
inline constexpr char kRemovedFileName[] = "removed.txt";

class Store {
 public:
  virtual ~Store() = default;
  // Replaces the stored list with `list`; false, with the old list left, if it could not. Just
  // before the new list takes the old one's place it passes the fault plan's Store:Replace.
  virtual bool Replace(const StoredList& list) = 0;
  // The links the user removed from the application's list.
  virtual std::vector<StoredItem> Removed() const = 0;
};

// The store CommitList writes to: the file store that the environment names, unless a test has
// reset the stand-in's state with another one.
Store& CurrentStore();

class FileStore final : public Store {
 public:
  // The folder that the environment names, looked up at each commit.
  FileStore() = default;
  explicit FileStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  bool Replace(const StoredList& list) override;
  std::vector<StoredItem> Removed() const override;
  // The file that holds the list; empty if there is no folder.
  std::filesystem::path ListPath() const;

 private:
  std::filesystem::path folder_;
};

// The lists by application id, so that a test that commits under two ids sees both.
class MemoryStore final : public Store {
 public:
  bool Replace(const StoredList& list) override;
  std::vector<StoredItem> Removed() const override { return removed_; }
  void SetRemoved(std::vector<StoredItem> removed) { removed_ = std::move(removed); }
  // Null if nothing is stored for `app_id`.
  const StoredList* Find(std::wstring_view app_id) const;
  void Put(StoredList list);
  void Clear() { lists_.clear(); }
  std::size_t size() const { return lists_.size(); }

 private:
  std::map<std::wstring, StoredList, std::less<>> lists_;
  std::vector<StoredItem> removed_;
};

// The links in the text of a removed-links file; a line that is not three fields aborts, so that
// a misspelt file cannot pass for one without removed links.
std::vector<StoredItem> ParseRemoved(std::string_view text);

}  // namespace corvane::standin
