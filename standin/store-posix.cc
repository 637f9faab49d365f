// The stand-in's store on POSIX hosts: $CORVANE_SHELL_STORE, else $XDG_STATE_HOME/corvane/jumplists
// (if that is an absolute path), else ~/.local/state/corvane/jumplists, with the home folder from
// $HOME or else the password database; with no home at all nothing is stored. Files are replaced
// by rename, so a reader sees the old list or the new one, never half of one, and both the file
// and the folder are synced, so that a crash after the commit cannot bring the old one back.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "standin/document.h"
#include "standin/fault_plan.h"

namespace corvane::standin {

namespace {

constexpr std::string_view kTemporaryPrefix = ".incoming-";
// A temporary file this old whose writer is gone was left by a commit that was killed.
constexpr std::time_t kLeftoverAge = 5 * 60;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::optional<std::string>& FolderOverride() {
  static std::optional<std::string> folder;
  return folder;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Empty if there is nowhere the user asked for.
std::string StoreFolder() {
  if (FolderOverride()) return *FolderOverride();
  if (const char* store = std::getenv("CORVANE_SHELL_STORE"); store && *store) return store;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    return std::string(state) + "/corvane/jumplists";
  }
  const std::string home = HomeFolder();
  return home.empty() ? home : home + "/.local/state/corvane/jumplists";
}

// True, with errno set, if the fault plan fails this call.
bool Planned(Operation operation, int error) {
  if (!ShouldFail(operation)) return false;
  errno = error;
  return true;
}

// A parent is made only when the folder's own mkdir finds it missing.
bool MakeFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (Planned(Operation::StoreMakeFolder, EACCES)) return false;
  if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) return true;
  const std::size_t slash = folder.rfind('/');
  if (errno != ENOENT || slash == std::string::npos || slash == 0) return false;
  if (!MakeFolder(folder.substr(0, slash))) return false;
  if (Planned(Operation::StoreMakeFolder, EACCES)) return false;
  return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// A name nobody else made, opened with the mode any new file of the user's gets.
int OpenTemporary(const std::string& folder, std::string& path) {
  static std::uint64_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Planned(Operation::StoreOpenTemporary, EACCES)) return -1;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t bits = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                         static_cast<std::uint64_t>(now.tv_nsec) ^
                         (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (++counter << 48);
    // splitmix64's finaliser, so that close seeds give unrelated names.
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
    bits ^= bits >> 31;
    constexpr char kDigits[] = "0123456789abcdef";
    path = folder + "/" + std::string(kTemporaryPrefix);
    for (int i = 0; i < 12; ++i, bits >>= 4) path.push_back(kDigits[bits & 0xF]);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    if (Planned(Operation::StoreWrite, ENOSPC)) return false;
    const ssize_t count = ::write(fd, contents.data() + done, contents.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Removes what commits that were killed before their rename left behind. Every writer holds a lock
// on its temporary file until the file is renamed, so a file that can be locked has no writer; a
// recent one is left alone too, for a writer that has opened its file but not yet locked it.
void RemoveLeftovers(int folder_fd) {
  DIR* folder = ::fdopendir(folder_fd);
  if (!folder) {
    ::close(folder_fd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(folder)) {
    if (std::strncmp(entry->d_name, kTemporaryPrefix.data(), kTemporaryPrefix.size()) != 0) {
      continue;
    }
    const Descriptor file(
        ::openat(::dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened, named;
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_mtime > now - kLeftoverAge || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    // Still the file that was locked, not a new one that took a removed file's name meanwhile.
    if (::fstatat(::dirfd(folder), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

}  // namespace

void SetStoreFolder(std::string folder) { FolderOverride() = std::move(folder); }

bool ReplaceStoreFile(std::wstring_view app_id, const std::string& contents) {
  const std::string folder = StoreFolder();
  if (folder.empty()) return false;
  std::string temporary;
  int fd = OpenTemporary(folder, temporary);
  if (fd < 0 && errno == ENOENT && MakeFolder(folder)) fd = OpenTemporary(folder, temporary);
  if (fd < 0) return false;
  // Held until the rename is done: the lock tells a later commit that this file is still needed.
  const Descriptor file(fd);
  Descriptor folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  bool replaced = false;
  if (::flock(file.get(), LOCK_EX) == 0 && folder_fd.get() >= 0) {
    const long limit = ::fpathconf(folder_fd.get(), _PC_NAME_MAX);
    const std::string target =
        folder + "/" +
        StoreFileName(app_id, limit > 0 ? static_cast<std::size_t>(limit) : kStoreNameLimit);
    replaced = WriteAll(file.get(), contents) && !Planned(Operation::StoreSyncFile, EIO) &&
               ::fsync(file.get()) == 0 && !Planned(Operation::StoreRename, EACCES) &&
               ::rename(temporary.c_str(), target.c_str()) == 0;
  }
  if (!replaced) {
    ::unlink(temporary.c_str());
    return false;
  }
  const bool synced = !Planned(Operation::StoreSyncFolder, EIO) && ::fsync(folder_fd.get()) == 0;
  RemoveLeftovers(folder_fd.release());
  return synced;
}

}  // namespace corvane::standin
