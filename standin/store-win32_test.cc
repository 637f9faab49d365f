// The Windows store's own promises: which leftovers a commit removes. A new list's mode has no
// Windows counterpart: its access comes from the folder's inherited ACL, not from a umask.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/com_apartment.h"
#include "platform/unicode.h"
#include "tests/support/leftover_cases.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using testing::StoreTest;

TEST_F(StoreTest, ANewListFileHasTheModeTheUmaskLeaves) {
  GTEST_SKIP() << "Windows files take their access from the folder's ACL; there is no umask";
}

TEST_F(StoreTest, ACommitRemovesOnlyOldLeftoversThatNoWriterHolds) {
  std::filesystem::create_directory(store_);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  std::vector<HANDLE> held;
  for (const auto& leftover : testing::kLeftoverCases) {
    const std::wstring path = WideFromUtf8(store_ + "\\" + leftover.name);
    // Held as a writer holds its temporary file: open, shared with nobody.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << leftover.name;
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ticks.QuadPart -= static_cast<ULONGLONG>(leftover.age_seconds) * 10000000;
    FILETIME aged;
    aged.dwLowDateTime = ticks.LowPart;
    aged.dwHighDateTime = ticks.HighPart;
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &aged)) << leftover.name;
    if (leftover.held) {
      held.push_back(file);
    } else {
      CloseHandle(file);
    }
  }
  EXPECT_EQ(CommitEmptyList(L"App"), S_OK);
  for (const HANDLE file : held) CloseHandle(file);
  testing::ExpectLeftoversAsTheCasesSay(store_);
}

}  // namespace
}  // namespace corvane
