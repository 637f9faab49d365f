// Standard streams on POSIX hosts, made to behave as the Windows C runtime's text mode: the input
// goes through the text-mode rules; output lines already end in LF, which is text mode here.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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
      if (errno != EINTR) return -1;
    }
  }
};

class StdioOutput : public TextOutput {
 public:
  void Write(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  void Flush() override { std::fflush(stdout); }
};

}  // namespace

ByteInput& StandardInput() {
  static RawStandardInput raw;
  static TextModeInput text(raw, !::isatty(STDIN_FILENO));
  return text;
}

TextOutput& StandardOutput() {
  static StdioOutput output;
  return output;
}

}  // namespace corvane
