// The stand-in's store on POSIX hosts: $CORVANE_SHELL_STORE, else
// $XDG_STATE_HOME/corvane/jumplists, else ~/.local/state/corvane/jumplists. Files are replaced by
// rename, so a reader sees the old list or the new one, never half of one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "standin/document.h"

namespace corvane::standin {

namespace {

std::optional<std::string>& FolderOverride() {
  static std::optional<std::string> folder;
  return folder;
}

std::string StoreFolder() {
  if (FolderOverride()) return *FolderOverride();
  if (const char* store = std::getenv("CORVANE_SHELL_STORE"); store && *store) return store;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    return std::string(state) + "/corvane/jumplists";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/state/corvane/jumplists";
}

bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t count = ::write(fd, contents.data() + done, contents.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

void SetStoreFolder(std::string folder) { FolderOverride() = std::move(folder); }

bool ReplaceStoreFile(const std::string& file_name, const std::string& contents) {
  const std::string folder = StoreFolder();
  if (!MakeFolders(folder)) return false;
  std::string temporary = folder + "/.incoming-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // Readable like any file the user writes; mkstemp starts it private.
  const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, contents);
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), (folder + "/" + file_name).c_str()) == 0) {
    return true;
  }
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
