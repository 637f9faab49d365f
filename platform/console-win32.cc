// Standard input on Windows, through the C runtime's text mode: it already turns CR LF into LF and
// ends file and pipe input at Ctrl-Z. Bytes are read with _read rather than through the wide
// streams, which under Wine lose the character after every 0xFF byte.
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

class RuntimeStandardInput : public ByteInput {
 public:
  long Read(unsigned char* buffer, std::size_t capacity) override {
    const unsigned int count = capacity > INT_MAX ? INT_MAX : static_cast<unsigned int>(capacity);
    return _read(0, buffer, count);
  }
};

// UTF-8 text to a console as UTF-16, held until a flush or a full block; a character whose bytes
// are split between two writes waits for the rest. Anything but a console gets the bytes.
class ConsoleTextOutput final : public TextOutput {
 public:
  ConsoleTextOutput(DWORD which, TextOutput& bytes) : console_(GetStdHandle(which)), bytes_(bytes) {
    DWORD mode = 0;
    is_console_ =
        console_ != nullptr && console_ != INVALID_HANDLE_VALUE && GetConsoleMode(console_, &mode);
  }

  void Write(std::string_view text) override {
    if (!is_console_) return bytes_.Write(text);
    pending_.append(text);
    if (pending_.size() >= kBlock) WriteWhole();
  }

  void Flush() override {
    if (!is_console_) return bytes_.Flush();
    WriteWhole();
  }

  bool TakesColour() const override { return is_console_ && bytes_.TakesColour(); }

 private:
  static constexpr std::size_t kBlock = 16 * 1024;

  // The length of `text` without a character that its last bytes only begin.
  static std::size_t WholeCharacters(std::string_view text) {
    std::size_t start = text.size();
    std::size_t continuation = 0;
    while (start > 0 && continuation < 3 && (text[start - 1] & 0xC0) == 0x80) {
      --start;
      ++continuation;
    }
    if (start == 0) return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > continuation + 1 ? start - 1 : text.size();
  }

  void WriteWhole() {
    const std::size_t whole = WholeCharacters(pending_);
    const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    // Older consoles take a few thousand characters per call at most.
    constexpr std::size_t kPiece = 4096;
    for (std::size_t start = 0; start < wide.size(); start += kPiece) {
      const std::size_t count = wide.size() - start < kPiece ? wide.size() - start : kPiece;
      DWORD written = 0;
      if (!WriteConsoleW(console_, wide.data() + start, static_cast<DWORD>(count), &written,
                         nullptr)) {
        return;
      }
    }
  }

  HANDLE console_;
  TextOutput& bytes_;
  bool is_console_ = false;
  std::string pending_;
};

}  // namespace

TextOutput& StandardTextOutput() {
  static ConsoleTextOutput output(STD_OUTPUT_HANDLE, StandardOutput());
  return output;
}

TextOutput& StandardTextError() {
  static ConsoleTextOutput output(STD_ERROR_HANDLE, StandardError());
  return output;
}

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
