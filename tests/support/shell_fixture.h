// The fixture of tests that run against the stand-in Shell: a private store per test, a clean
// fault plan, and at the end a check that no stand-in object is alive and no task memory is left.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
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

  // The file that holds the list of `app_id`, whether or not there is one.
  std::filesystem::path StoredPath(std::wstring_view app_id) const;
  // The list stored for `app_id`, or nullopt if none was stored.
  std::optional<StoredList> Stored(std::wstring_view app_id) const;
  // How many files the store holds (temporary files included).
  std::size_t StoreFileCount() const;
  // Sets the fault plan for the rest of the test.
  void FailCalls(std::string_view plan);
  // Begins and commits an empty list for `app_id`, in an apartment the caller has entered.
  HRESULT CommitEmptyList(const wchar_t* app_id);

  std::string store_;

 private:
  std::optional<standin::FileStore> file_store_;
};

}  // namespace corvane::testing
