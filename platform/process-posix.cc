// Start-up on POSIX hosts: arguments decoded from UTF-8, and the standard streams made safe before
// anything else opens a file.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/process.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// A closed standard descriptor would be handed to the next file opened (the stored list), and
// messages meant for the console would land in it; /dev/null keeps them apart.
void OccupyClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

std::vector<std::wstring> StartProcess(int argc, char** argv) {
  OccupyClosedStandardDescriptors();
  // A reader that went away must not end the run: the list still has to be committed.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::wstring> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(WideFromUtf8(argv[i]));
  return arguments;
}

}  // namespace corvane
