// Standard input and output as the tool sees them: input as bytes after the platform's text-mode
// rules, output as bytes whose line ends the platform turns into its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// How much of the Windows C runtime's text mode the reader of an input still has to apply: none
// where the runtime has read it in its text mode, as on Windows; on hosts whose streams have no
// text mode, CR LF as LF, and byte 26 as the end of input that does not come from a terminal.
enum class TextModeRules { kNone, kLineEnds, kLineEndsAndCtrlZ };

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Fills up to `capacity` bytes; returns the count, 0 at end of input, or -1 on a read error.
  // Returns what has arrived so far, without waiting to fill the buffer.
  virtual long Read(unsigned char* buffer, std::size_t capacity) = 0;
  virtual TextModeRules text_mode_rules() const { return TextModeRules::kNone; }
};

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Failures are not reported: a closed or broken output simply loses what is written.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;
  // Whether the output is a terminal that shows ANSI colours.
  virtual bool TakesColour() const { return false; }

  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
    Flush();
  }
};

ByteInput& StandardInput();
TextOutput& StandardOutput();
// Unbuffered, for the checker's messages about its own use; the tool writes nothing there.
TextOutput& StandardError();

// The same streams for UTF-8 text, as the checker writes it: where one is a Windows console, the
// characters go to it through the console's wide API, so that the user sees the characters the
// Shell will show, whatever the console's code page; elsewhere (a pipe, a file, any POSIX
// terminal) they are the same bytes. The tool writes bytes, console or not.
TextOutput& StandardTextOutput();
TextOutput& StandardTextError();

}  // namespace corvane
