// Start-up on POSIX hosts: arguments decoded from UTF-8, and a broken pipe made harmless.
#include <csignal>

#include "platform/process.h"
#include "platform/unicode.h"

namespace corvane {

std::vector<std::wstring> StartProcess(int argc, char** argv) {
  // A reader that went away must not end the run: the list still has to be committed, and a
  // failed write is simply lost, as on Windows.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::wstring> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(WideFromUtf8(argv[i]));
  return arguments;
}

}  // namespace corvane
