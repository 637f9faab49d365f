// What the stand-in does in its own way on POSIX hosts: where the store's folder is by default,
// and ending the process as a kill would.
#include <unistd.h>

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

std::filesystem::path FolderFromEnvironment() {
  if (const char* store = std::getenv("CORVANE_SHELL_STORE"); store && *store) return store;
  if (std::string state = AbsoluteEnvironmentPath("XDG_STATE_HOME"); !state.empty()) {
    return state + "/corvane/jumplists";
  }
  const std::string home = AbsoluteEnvironmentPath("HOME");
  return home.empty() ? home : home + "/.local/state/corvane/jumplists";
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

// What a shell reports for a process ended by SIGKILL.
void EndAsKilled() noexcept { std::_Exit(137); }

}  // namespace corvane::standin
