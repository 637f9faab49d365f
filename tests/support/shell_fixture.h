// The fixture of tests that run against the stand-in Shell: a memory store of its own per test
// (or, for the tests of the file store, a private folder), a clean fault plan, and at the end a
// check that no stand-in object is alive and no task memory is left.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "standin/store.h"
#include "tests/support/stored_list.h"

namespace corvane::testing {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The list stored for `app_id`, or nullopt if none was stored.
  std::optional<StoredList> Stored(std::wstring_view app_id) const;
  // How many lists the store holds; with the file store, how many files its folder holds
  // (temporary files included).
  std::size_t StoreFileCount() const;
  // Sets the fault plan for the rest of the test.
  void FailCalls(std::string_view plan);
  // Begins and commits an empty list for `app_id`, in an apartment the caller has entered.
  HRESULT CommitEmptyList(const wchar_t* app_id);

  // Commits from now on go to a file store in the private folder `store_`; returns its list file.
  std::filesystem::path UseFileStore();

  std::string store_;
  standin::MemoryStore memory_store_;

 private:
  std::optional<standin::FileStore> file_store_;
};

}  // namespace corvane::testing
