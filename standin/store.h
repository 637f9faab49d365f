// Where CommitList puts a list. A commit replaces the list atomically, so that a reader sees the
// old list or the new one, never half or a mix of them, also when the process is killed at any
// point or many processes commit at once; a commit that fails leaves the old list as it was.
// The file store keeps each list in a file of its own (store-posix.cc, store-win32.cc); the memory
// store keeps them in the process, for the fuzzer, which runs the tool many times a second.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace corvane::standin {

class Store {
 public:
  virtual ~Store() = default;
  // Replaces the list of `app_id` with `document`; false, with the old list left, if it could
  // not. Between writing the new list and putting it in place it passes the fault plan's
  // Store:Rename.
  virtual bool Replace(std::wstring_view app_id, std::string_view document) = 0;
};

// The store CommitList writes to: the file store that the environment names, unless a test has
// reset the stand-in's state with another one.
Store& CurrentStore();

class FileStore final : public Store {
 public:
  // The folder that the environment names, looked up at each commit.
  FileStore() = default;
  explicit FileStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  bool Replace(std::wstring_view app_id, std::string_view document) override;
  // The file that holds the list of `app_id`; empty if there is no folder.
  std::filesystem::path PathOf(std::wstring_view app_id) const;

 private:
  std::filesystem::path folder_;
};

class MemoryStore final : public Store {
 public:
  bool Replace(std::wstring_view app_id, std::string_view document) override;
  // Null if nothing is stored for `app_id`.
  const std::string* Find(std::wstring_view app_id) const;
  void Put(std::wstring_view app_id, std::string_view document);
  void Clear() { lists_.clear(); }
  std::size_t size() const { return lists_.size(); }

 private:
  std::map<std::wstring, std::string, std::less<>> lists_;
};

}  // namespace corvane::standin
