// The file store on POSIX hosts: the folder that the store was made with, else
// $CORVANE_SHELL_STORE, else $XDG_STATE_HOME/corvane/jumplists, else
// $HOME/.local/state/corvane/jumplists (both only if absolute); with none of them nothing is
// stored. A commit writes the list to a temporary file of its own in the same folder and renames
// it over the list's file, so a reader sees the old list or the new one, never half of one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "standin/document.h"
#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

namespace {

// A relative path would depend on the working folder of whoever commits.
std::string AbsoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : "";
}

// Empty if there is nowhere the user asked for.
std::string FolderFromEnvironment() {
  if (const char* store = std::getenv("CORVANE_SHELL_STORE"); store && *store) return store;
  if (std::string state = AbsoluteEnvironmentPath("XDG_STATE_HOME"); !state.empty()) {
    return state + "/corvane/jumplists";
  }
  const std::string home = AbsoluteEnvironmentPath("HOME");
  return home.empty() ? home : home + "/.local/state/corvane/jumplists";
}

// The store's own folder, else the environment's; empty if there is none.
std::string FolderOf(const std::filesystem::path& folder) {
  return folder.empty() ? FolderFromEnvironment() : folder.string();
}

// A name nobody else made, opened with the mode any new file of the user's gets.
int OpenTemporary(const std::string& folder, std::size_t length, std::string& path) {
  static std::uint64_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t seed = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                               static_cast<std::uint64_t>(now.tv_nsec) ^ (++counter << 48);
    path = folder + "/" + TemporaryFileName(length, seed);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view document) {
  while (!document.empty()) {
    const ssize_t count = ::write(fd, document.data(), document.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    document.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

std::string NameIn(const std::string& folder, std::wstring_view app_id) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return StoreFileName(app_id, limit > 0 ? static_cast<std::size_t>(limit) : kStoreNameLimit);
}

}  // namespace

std::filesystem::path FileStore::PathOf(std::wstring_view app_id) const {
  const std::string folder = FolderOf(folder_);
  return folder.empty() ? folder : folder + "/" + NameIn(folder, app_id);
}

bool FileStore::Replace(std::wstring_view app_id, std::string_view document) {
  const std::string folder = FolderOf(folder_);
  if (folder.empty()) return false;
  std::string name = NameIn(folder, app_id);
  std::string temporary;
  int fd = OpenTemporary(folder, name.size(), temporary);
  if (fd < 0 && errno == ENOENT) {
    // Made with its parents, or by another commit meanwhile.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The folder's own limit, now that there is one to ask.
    name = NameIn(folder, app_id);
    if (!error) fd = OpenTemporary(folder, name.size(), temporary);
  }
  if (fd < 0) return false;
  const bool written = WriteAll(fd, document);
  const bool closed = ::close(fd) == 0;
  if (written && closed && SUCCEEDED(PlannedResult(Operation::StoreRename)) &&
      ::rename(temporary.c_str(), (folder + "/" + name).c_str()) == 0) {
    return true;
  }
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
