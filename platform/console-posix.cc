// Standard input on POSIX hosts, read raw: its reader applies the Windows C runtime's text-mode
// rules.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

namespace corvane {

namespace {

class RawStandardInput : public ByteInput {
 public:
  TextModeRules text_mode_rules() const override {
    return ::isatty(STDIN_FILENO) ? TextModeRules::kLineEnds : TextModeRules::kLineEndsAndCtrlZ;
  }

  long Read(unsigned char* buffer, std::size_t capacity) override {
    while (true) {
      const ssize_t count = ::read(STDIN_FILENO, buffer, capacity);
      if (count >= 0) return static_cast<long>(count);
      if (errno == EINTR) continue;
      // A caller may hand over its input in non-blocking mode: that is no end of the input, so
      // wait until there is something to read (or the writer has gone) and read again.
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      pollfd readable{STDIN_FILENO, POLLIN, 0};
      if (::poll(&readable, 1, -1) < 0 && errno != EINTR) return -1;
    }
  }
};

}  // namespace

ByteInput& StandardInput() {
  static RawStandardInput input;
  return input;
}

}  // namespace corvane
