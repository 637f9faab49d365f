// Standard input on POSIX hosts, made to behave as the Windows C runtime's text mode.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/text_mode.h"

namespace corvane {

namespace {

class RawStandardInput : public ByteInput {
 public:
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
  static RawStandardInput raw;
  static TextModeInput text(raw, !::isatty(STDIN_FILENO));
  return text;
}

}  // namespace corvane
