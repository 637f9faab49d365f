// The file store on POSIX hosts: the folder that the store was made with, else
// $CORVANE_SHELL_STORE, else $XDG_STATE_HOME/corvane/jumplists, else
// $HOME/.local/state/corvane/jumplists (both only if absolute); with none of them nothing is
// stored. A commit writes the list to a temporary file of its own in the same folder and renames
// it over the list's file, so a reader sees the old list or the new one, never half of one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

// A file of our own beside the list, opened with the mode any new file of the user's gets.
int OpenTemporary(const std::string& folder, std::string& path) {
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder + "/" + kListFileName + "." + std::to_string(::getpid()) + "-" +
           std::to_string(++counter) + ".tmp";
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

}  // namespace

std::filesystem::path FileStore::ListPath() const {
  const std::string folder = FolderOf(folder_);
  return folder.empty() ? folder : folder + "/" + kListFileName;
}

bool FileStore::Replace(const StoredList& list) {
  const std::string folder = FolderOf(folder_);
  if (folder.empty()) return false;
  const std::string document = JumpListDocument(list);
  std::string temporary;
  int fd = OpenTemporary(folder, temporary);
  if (fd < 0 && errno == ENOENT) {
    // Made with its parents, or by another commit meanwhile.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) fd = OpenTemporary(folder, temporary);
  }
  if (fd < 0) return false;
  const bool written = WriteAll(fd, document);
  const bool closed = ::close(fd) == 0;
  if (written && closed && SUCCEEDED(PlannedResult(Operation::StoreReplace)) &&
      ::rename(temporary.c_str(), (folder + "/" + kListFileName).c_str()) == 0) {
    return true;
  }
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
