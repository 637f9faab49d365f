// Standard streams on Windows, through the C runtime's text mode: it already turns CR LF into LF
// and ends file and pipe input at Ctrl-Z on the way in, and LF into CR LF on the way out. Bytes
// are read with _read rather than through the wide streams, which under Wine lose the character
// after every 0xFF byte.
#include <io.h>

#include <climits>
#include <cstdio>

#include "platform/console.h"

namespace corvane {

namespace {

class TextModeStandardInput : public ByteInput {
 public:
  long Read(unsigned char* buffer, std::size_t capacity) override {
    const unsigned int count = capacity > INT_MAX ? INT_MAX : static_cast<unsigned int>(capacity);
    return _read(0, buffer, count);
  }
};

class TextModeStandardOutput : public TextOutput {
 public:
  void Write(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  void Flush() override { std::fflush(stdout); }
};

}  // namespace

ByteInput& StandardInput() {
  static TextModeStandardInput input;
  return input;
}

TextOutput& StandardOutput() {
  static TextModeStandardOutput output;
  return output;
}

}  // namespace corvane
