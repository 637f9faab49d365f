// Standard output through the C runtime on every host: in its text mode, which on Windows writes
// each LF as CR LF and elsewhere leaves it as it is.
#include <cstdio>

#include "platform/console.h"

namespace corvane {

namespace {

class StdioOutput : public TextOutput {
 public:
  explicit StdioOutput(std::FILE* stream) : stream_(stream) {}
  void Write(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stream_);
  }
  void Flush() override { std::fflush(stream_); }

 private:
  std::FILE* stream_;
};

}  // namespace

TextOutput& StandardOutput() {
  static StdioOutput output(stdout);
  return output;
}

TextOutput& StandardError() {
  static StdioOutput output(stderr);
  return output;
}

}  // namespace corvane
