// The POSIX store's own promises: the mode a new list gets and which leftovers a commit removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/com_apartment.h"
#include "tests/support/leftover_cases.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using testing::StoreTest;

TEST_F(StoreTest, ANewListFileHasTheModeTheUmaskLeaves) {
  for (const mode_t mask : {022, 077, 002}) {
    const mode_t before = ::umask(mask);
    const HRESULT hr = CommitEmptyList(L"App");
    ::umask(before);
    ASSERT_EQ(hr, S_OK);
    struct stat info;
    ASSERT_EQ(::stat((store_ + "/App.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << "umask " << std::oct << mask;
  }
}

TEST_F(StoreTest, ACommitRemovesOnlyOldLeftoversThatNoWriterHolds) {
  std::filesystem::create_directory(store_);
  std::vector<int> locks;
  for (const auto& leftover : testing::kLeftoverCases) {
    const std::string path = store_ + "/" + leftover.name;
    std::ofstream(path) << "x";
    const timespec aged[2] = {{std::time(nullptr) - leftover.age_seconds, 0},
                              {std::time(nullptr) - leftover.age_seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), aged, 0), 0);
    if (leftover.held) {
      locks.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
  }
  EXPECT_EQ(CommitEmptyList(L"App"), S_OK);
  for (const int fd : locks) ::close(fd);
  testing::ExpectLeftoversAsTheCasesSay(store_);
}

}  // namespace
}  // namespace corvane
