// Standard output through the C runtime on every host: in its text mode, which on Windows writes
// each LF as CR LF and elsewhere leaves it as it is.
#include <cstdio>

#include "platform/console.h"

namespace corvane {

namespace {

class StdioOutput : public TextOutput {
 public:
  void Write(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  void Flush() override { std::fflush(stdout); }
};

}  // namespace

TextOutput& StandardOutput() {
  static StdioOutput output;
  return output;
}

}  // namespace corvane
