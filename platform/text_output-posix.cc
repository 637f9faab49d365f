// The checker's standard output and error on POSIX hosts: the same bytes as StandardOutput() and
// StandardError(), and colour where the stream is a terminal. In a file of its own, so that the
// tool links none of it.
#include <unistd.h>

#include "platform/console.h"

namespace corvane {

namespace {

class TerminalAwareOutput final : public TextOutput {
 public:
  TerminalAwareOutput(int descriptor, TextOutput& bytes) : descriptor_(descriptor), bytes_(bytes) {}
  void Write(std::string_view text) override { bytes_.Write(text); }
  void Flush() override { bytes_.Flush(); }
  bool TakesColour() const override { return ::isatty(descriptor_) != 0; }

 private:
  int descriptor_;
  TextOutput& bytes_;
};

}  // namespace

TextOutput& StandardTextOutput() {
  static TerminalAwareOutput output(STDOUT_FILENO, StandardOutput());
  return output;
}

TextOutput& StandardTextError() {
  static TerminalAwareOutput output(STDERR_FILENO, StandardError());
  return output;
}

}  // namespace corvane
