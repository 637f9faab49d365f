// What the POSIX file store promises beyond what both hosts share: the mode of a new list, and
// where it stores without a folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/com_apartment.h"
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
