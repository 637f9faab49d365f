// What the POSIX file store promises beyond what both hosts share: the mode of a new list, what a
// write that fails leaves, and where it stores without a folder of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/com_apartment.h"
#include "standin/fault_plan.h"
#include "standin/state.h"
#include "standin/store.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

class PosixStoreTest : public testing::ShellFixture {
 protected:
  ComApartment apartment_;
};

TEST_F(PosixStoreTest, ANewListFileHasTheModeTheUmaskLeaves) {
  const std::filesystem::path list_file = UseFileStore();
  for (const mode_t mask : {022, 077, 002}) {
    const mode_t before = ::umask(mask);
    const HRESULT hr = CommitEmptyList(L"App");
    ::umask(before);
    ASSERT_EQ(hr, S_OK);
    struct stat info;
    ASSERT_EQ(::stat(list_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << "umask " << std::oct << mask;
  }
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A file size limit that the new document passes makes its write fail (EFBIG), as a full disk
// would, after the temporary file was made.
TEST_F(PosixStoreTest, AFailedWriteKeepsTheOldListAndLeavesNoTemporaryFile) {
  const std::filesystem::path list_file = UseFileStore();
  ASSERT_EQ(CommitEmptyList(L"Old"), S_OK);
  const std::string old_list = FileText(list_file);
  rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 8;
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const HRESULT hr = CommitEmptyList(L"New");
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(FileText(list_file), old_list);
  EXPECT_EQ(StoreFileCount(), 1u);
}

// Two commits under one process id and random part, as two processes in two pid namespaces may
// be: the first is killed with its temporary file written, the second must not write into it.
TEST_F(PosixStoreTest, ACommitThatMeetsAnotherOnItsNameTakesANewOneAndLeavesTheOtherAlone) {
  const std::filesystem::path list_file = UseFileStore();
  ASSERT_EQ(CommitEmptyList(L"Old"), S_OK);
  const standin::TemporaryNameParts parts{4242, 0x0123456789ABCDEFu};
  const std::string other = standin::TemporaryFileName(list_file.string(), parts);
  standin::TheState().temporary_name_parts = parts;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FailCalls("Store:Replace=exit");
    CommitEmptyList(L"Killed");
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 137) << status;
  ASSERT_EQ(FileText(other), standin::JumpListDocument({L"Killed", {}, {}}));
  EXPECT_EQ(CommitEmptyList(L"Whole"), S_OK);
  EXPECT_EQ(FileText(list_file), standin::JumpListDocument({L"Whole", {}, {}}));
  EXPECT_EQ(FileText(other), standin::JumpListDocument({L"Killed", {}, {}}));
  EXPECT_EQ(StoreFileCount(), 2u);
}

// Sets an environment variable for the life of the object; null unsets it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PosixStoreTest, TheEnvironmentNamesTheFolderOnlyByAbsolutePaths) {
  const std::filesystem::path home = std::filesystem::path(store_) / "home";
  const std::filesystem::path work = std::filesystem::path(store_) / "work";
  std::filesystem::create_directories(work);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  const std::string state_home = (home / "state").string();
  const struct {
    const char *state, *home;
    std::optional<std::filesystem::path> list;
  } cases[] = {
      {nullptr, home.c_str(), home / ".local/state/corvane/jumplists" / standin::kListFileName},
      {state_home.c_str(), "relative", home / "state/corvane/jumplists" / standin::kListFileName},
      {"relative", home.c_str(), home / ".local/state/corvane/jumplists" / standin::kListFileName},
      {"relative", "relative", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  standin::ResetState();
  for (const auto& [state, home_value, list] : cases) {
    SCOPED_TRACE(std::string(state ? state : "(unset)") + ", " +
                 (home_value ? home_value : "(unset)"));
    std::filesystem::remove_all(home);
    const ScopedVariable no_store("CORVANE_SHELL_STORE", nullptr);
    const ScopedVariable xdg("XDG_STATE_HOME", state);
    const ScopedVariable home_variable("HOME", home_value);
    EXPECT_EQ(CommitEmptyList(L"App"), list ? S_OK : E_FAIL);
    if (list) {
      EXPECT_TRUE(std::filesystem::exists(*list));
    }
    // Nothing relative to the working folder.
    EXPECT_TRUE(std::filesystem::is_empty(work));
  }
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace corvane
