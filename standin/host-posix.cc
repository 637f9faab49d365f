// What the stand-in does in its own way on POSIX hosts: where the store's folder is by default, its
// file calls, and ending the process as a kill would.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

namespace {

// A relative path would depend on the working folder of whoever commits.
std::string AbsoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : "";
}

}  // namespace

std::string FolderFromEnvironment() {
  if (const char* store = std::getenv("CORVANE_SHELL_STORE"); store && *store) return store;
  if (std::string state = AbsoluteEnvironmentPath("XDG_STATE_HOME"); !state.empty()) {
    return state + "/corvane/jumplists";
  }
  const std::string home = AbsoluteEnvironmentPath("HOME");
  return home.empty() ? home : home + "/.local/state/corvane/jumplists";
}

std::string InFolder(const std::string& folder, const char* name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + '/' + name;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  // getrandom fails only without the kernel call; then the clock and the stack's address, which
  // differ between two processes with one id, still make a name that is tried exclusively.
  if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    bits = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
           reinterpret_cast<std::uintptr_t>(&now) ^ static_cast<std::uint64_t>(now.tv_sec);
  }
  return bits;
}

void MakeFolders(const std::string& folder) {
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    ::mkdir(folder.substr(0, end).c_str(), 0777);
    if (end == std::string::npos) return;
  }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::string bytes;
  struct stat info;
  if (::fstat(file, &info) == 0 && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(file, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ::close(file);
      if (count < 0) return std::nullopt;
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

// What a shell reports for a process ended by SIGKILL.
void EndAsKilled() noexcept { std::_Exit(137); }

}  // namespace corvane::standin
