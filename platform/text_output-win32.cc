// The checker's standard output and error on Windows: UTF-8 text that a console gets as characters
// through its wide API, and anything else as the same bytes as StandardOutput() gives. In a file of
// its own, so that the tool, which writes bytes, links none of it.
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// A console shows ANSI colours once it processes escape sequences, which Windows 10 and later can
// be asked for; older consoles refuse, and get no colour.
bool ColourConsole(HANDLE console) {
  constexpr DWORD kVirtualTerminalProcessing = 0x0004;
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) return false;
  return SetConsoleMode(console, mode | kVirtualTerminalProcessing) != 0;
}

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

  bool TakesColour() const override { return is_console_ && ColourConsole(console_); }

 private:
  static constexpr std::size_t kBlock = 16 * 1024;

  void WriteWhole() {
    const std::size_t whole = WholeUtf8Prefix(pending_);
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

}  // namespace corvane
