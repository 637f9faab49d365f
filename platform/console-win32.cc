// Standard input on Windows, through the C runtime's text mode: it already turns CR LF into LF and
// ends file and pipe input at Ctrl-Z. Bytes are read with _read rather than through the wide
// streams, which under Wine lose the character after every 0xFF byte.
#include <io.h>

#include <climits>

#include "platform/console.h"

namespace corvane {

namespace {

class RuntimeStandardInput : public ByteInput {
 public:
  long Read(unsigned char* buffer, std::size_t capacity) override {
    const unsigned int count = capacity > INT_MAX ? INT_MAX : static_cast<unsigned int>(capacity);
    return _read(0, buffer, count);
  }
};

}  // namespace

ByteInput& StandardInput() {
  static RuntimeStandardInput input;
  return input;
}

}  // namespace corvane
