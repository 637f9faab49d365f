#include "checker/read_list.h"

#include <new>

#include "interpreter/line_reader.h"

namespace corvane {

namespace {

// Passes the input through and keeps a copy of its first bytes.
class HeadKeepingInput final : public ByteInput {
 public:
  HeadKeepingInput(ByteInput& input, std::string& head) : input_(input), head_(head) {}

  long Read(unsigned char* buffer, std::size_t capacity) override {
    const long count = input_.Read(buffer, capacity);
    if (count > 0 && head_.size() < kHeadSize) {
      const std::size_t wanted = kHeadSize - head_.size();
      const std::size_t kept =
          static_cast<std::size_t>(count) < wanted ? static_cast<std::size_t>(count) : wanted;
      head_.append(reinterpret_cast<const char*>(buffer), kept);
    }
    return count;
  }

  static constexpr std::size_t kHeadSize = 256;

 private:
  ByteInput& input_;
  std::string& head_;
};

}  // namespace

ReadList ReadListThroughCommandLoop(ByteInput& input) {
  ReadList read;
  HeadKeepingInput keeping(input, read.head);
  LineReader reader(keeping);
  ListRecorder recorder;
  read.end = RunCommandLoop(recorder, reader, recorder.answers());
  if (read.end == CommandLoopEnd::kExit) {
    // The tool stops here; the checker reads on only to count what it would ignore.
    read.exit_line = reader.line_number();
    try {
      std::wstring line;
      while (reader.ReadLine(line)) ++read.lines_after_exit;
    } catch (const std::bad_alloc&) {
      // A line too long to hold after exit changes nothing the tool does.
    }
  }
  read.list = recorder.TakeList();
  return read;
}

}  // namespace corvane
