// What the stand-in keeps of a committed jump list, and where CommitList puts it (the rules are in
// standin/README.md): the file store writes one JSON document per folder for another process to
// read; the memory store keeps the lists in the process, as values that tests read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

// The list as the file store writes it.
std::string JumpListDocument(const StoredList& list);

// The one file of a store folder that holds its list, and the links the user removed from it.
inline constexpr char kListFileName[] = "jumplist.json";
inline constexpr char kRemovedFileName[] = "removed.txt";

class Store {
 public:
  virtual ~Store() = default;
  // Replaces the stored list with `list`; false, with the old list left, if it could not. Just
  // before the new list takes the old one's place it passes the fault plan's Store:Replace.
  virtual bool Replace(const StoredList& list) = 0;
  // The links the user removed from the application's list.
  virtual std::vector<StoredItem> Removed() const = 0;
  // Removes the stored list if it is `app_id`'s; a list of another id stays. True also when there
  // is no list; false, with the list left, if it could not be removed.
  virtual bool Delete(std::wstring_view app_id) = 0;
};

// The store CommitList writes to: the file store that the environment names, unless a test has
// reset the stand-in's state with another one.
Store& CurrentStore();

class FileStore final : public Store {
 public:
  // The folder that the environment names, looked up at each commit.
  FileStore() = default;
  // A folder of its own, in UTF-8.
  explicit FileStore(std::string folder) : folder_(std::move(folder)) {}

  bool Replace(const StoredList& list) override;
  std::vector<StoredItem> Removed() const override;
  bool Delete(std::wstring_view app_id) override;
  // The file that holds the list, in UTF-8; empty if there is no folder.
  std::string ListPath() const;

 private:
  std::string Folder() const;

  std::string folder_;
};

// What names a commit's temporary file besides the list's own name. A test sets the parts of the
// first name that the next commits try (TheState().temporary_name_parts), to make two commits
// meet on one name; a name already taken still makes a commit draw a new random part.
struct TemporaryNameParts {
  unsigned long process_id = 0;
  std::uint64_t random = 0;
};
std::string TemporaryFileName(const std::string& list_path, const TemporaryNameParts& parts);

// The lists by application id, so that a test that commits under two ids sees both.
class MemoryStore final : public Store {
 public:
  bool Replace(const StoredList& list) override;
  std::vector<StoredItem> Removed() const override { return removed_; }
  bool Delete(std::wstring_view app_id) override;
  void SetRemoved(std::vector<StoredItem> removed) { removed_ = std::move(removed); }
  // Null if nothing is stored for `app_id`.
  const StoredList* Find(std::wstring_view app_id) const;
  void Put(const StoredList& list) { lists_.insert_or_assign(list.app_id, list); }
  void Clear() { lists_.clear(); }
  std::size_t size() const { return lists_.size(); }

 private:
  std::map<std::wstring, StoredList, std::less<>> lists_;
  std::vector<StoredItem> removed_;
};

// The links in the text of a removed-links file; a line that is not three fields aborts, so that
// a misspelt file cannot pass for one without removed links.
std::vector<StoredItem> ParseRemoved(std::string_view text);

// Each host's own (host-posix.cc, host-win32.cc), with paths in UTF-8: the folder that the
// environment names, empty if none; the process's id and random bits, which make the name of a
// commit's temporary file its own; and the file calls of the file store that the platform's own
// (platform/files_open.h) do not make.
std::string FolderFromEnvironment();
std::string InFolder(const std::string& folder, const char* name);
unsigned long ProcessId();
std::uint64_t RandomBits();

// Creates the folder and any of its parents that are missing.
void MakeFolders(const std::string& folder);
// The whole file; nullopt if it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace corvane::standin
