#include "checker/read_list.h"

#include <algorithm>
#include <cstring>

#include "checker/memory_guard.h"
#include "interpreter/line_reader.h"

namespace corvane {

namespace {

constexpr unsigned char kCtrlZ = 26;

// The tool's answers are the tool's; the checker says in its own words what was wrong.
class Discard final : public TextOutput {
 public:
  void Write(std::string_view) override {}
  void Flush() override {}
};

// Passes the input through as it arrives, before any text-mode rule, and keeps what only the raw
// bytes show: the first bytes, the first lone CR, and a Ctrl-Z that ends the input with what
// follows it.
class WatchingInput final : public ByteInput {
 public:
  WatchingInput(ByteInput& input, ReadList& read)
      : input_(input),
        read_(read),
        ends_at_ctrl_z_(input.text_mode_rules() == TextModeRules::kLineEndsAndCtrlZ) {}

  TextModeRules text_mode_rules() const override { return input_.text_mode_rules(); }

  long Read(unsigned char* buffer, std::size_t capacity) override {
    const long count = input_.Read(buffer, capacity);
    if (count > 0) Watch(buffer, static_cast<std::size_t>(count));
    return count;
  }

  // After the loop: reads what follows a Ctrl-Z to its end, to count the lines lost, and takes a
  // CR at the very end as a lone one.
  void Finish() {
    if (cr_pending_ && read_.lone_cr.line == 0) read_.lone_cr = cr_place_;
    unsigned char block[4096];
    while (read_.ctrl_z.line != 0) {
      const long count = input_.Read(block, sizeof block);
      if (count <= 0) break;
      Watch(block, static_cast<std::size_t>(count));
    }
    if (after_ctrl_z_open_line_) ++read_.lines_after_ctrl_z;
  }

 private:
  static constexpr std::size_t kHeadSize = 256;

  void Watch(const unsigned char* bytes, std::size_t size) {
    if (read_.head.size() < kHeadSize) {
      read_.head.append(reinterpret_cast<const char*>(bytes),
                        std::min(size, kHeadSize - read_.head.size()));
    }
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char byte = bytes[i];
      if (read_.ctrl_z.line != 0) {
        // After the Ctrl-Z: only lines are counted.
        if (byte == '\n') {
          // The Ctrl-Z's own line loses a line only if something follows the byte on it.
          if (after_ctrl_z_open_line_ || !on_ctrl_z_line_) ++read_.lines_after_ctrl_z;
          after_ctrl_z_open_line_ = false;
          on_ctrl_z_line_ = false;
        } else {
          after_ctrl_z_open_line_ = true;
        }
        continue;
      }
      if (cr_pending_ && byte != '\n' && read_.lone_cr.line == 0) read_.lone_cr = cr_place_;
      cr_pending_ = false;
      if (byte == '\r') {
        cr_pending_ = true;
        cr_place_ = {line_, column_};
      }
      if (byte == kCtrlZ && ends_at_ctrl_z_) {
        read_.ctrl_z = {line_, column_};
        continue;
      }
      if (byte == '\n') {
        ++line_;
        column_ = 1;
      } else {
        ++column_;
      }
    }
  }

  ByteInput& input_;
  ReadList& read_;
  const bool ends_at_ctrl_z_;
  LineNumber line_ = 1;
  std::size_t column_ = 1;
  bool cr_pending_ = false;
  Place cr_place_;
  bool after_ctrl_z_open_line_ = false;
  bool on_ctrl_z_line_ = true;
};

}  // namespace

ReadList ReadListThroughCommandLoop(ByteInput& input, std::size_t slots) {
  ReadList read;
  WatchingInput watching(input, read);
  LineReader reader(watching);
  ListRecorder recorder;
  Discard answers;
  auto read_lines = [&] { read.end = ReadCommandLines(recorder, reader, answers); };
  if (!RanInMemory(read_lines)) read.end = CommandLoopEnd::kOutOfMemory;
  if (read.end == CommandLoopEnd::kExit) {
    // The tool stops here; the checker reads on only to count what it would ignore. A line too
    // long to hold after exit changes nothing the tool does.
    read.exit_line = reader.line_number();
    auto count_lines = [&] {
      std::wstring line;
      while (reader.ReadLine(line)) ++read.lines_after_exit;
    };
    RanInMemory(count_lines);
  }
  if (read.end != CommandLoopEnd::kReadFailed) watching.Finish();
  read.list = recorder.TakeList(slots);
  return read;
}

}  // namespace corvane
