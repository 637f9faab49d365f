// Standard input and output as the tool sees them: input as bytes after the platform's text-mode
// rules, output as bytes whose line ends the platform turns into its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Fills up to `capacity` bytes; returns the count, 0 at end of input, or -1 on a read error.
  virtual long Read(unsigned char* buffer, std::size_t capacity) = 0;
};

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Failures are not reported: a closed or broken output simply loses what is written.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;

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

}  // namespace corvane
