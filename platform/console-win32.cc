// Standard input on Windows, through the C runtime's text mode: it already turns CR LF into LF and
// ends file and pipe input at Ctrl-Z. Bytes are read with _read rather than through the wide
// streams, which under Wine lose the character after every 0xFF byte.
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>

#include "platform/console.h"
#include "platform/terminal.h"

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

// A console shows ANSI colours once it processes escape sequences, which Windows 10 and later can
// be asked for; older consoles refuse, and get no colour.
bool IsColourTerminal(std::FILE* stream) {
  constexpr DWORD kVirtualTerminalProcessing = 0x0004;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return false;
  return SetConsoleMode(handle, mode | kVirtualTerminalProcessing) != 0;
}

ByteInput& StandardInput() {
  static RuntimeStandardInput input;
  return input;
}

}  // namespace corvane
