#include "checker/read_list.h"

#include <algorithm>
#include <cstring>

#include "checker/memory_guard.h"
#include "interpreter/line_reader.h"
#include "platform/byte_mask.h"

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

  // Looks for the bytes it needs with memchr and counts lines only up to a place it must give, a
  // block at a time, so that no byte is read one at a time.
  void Watch(const unsigned char* bytes, std::size_t size) {
    if (read_.head.size() < kHeadSize) {
      read_.head.append(reinterpret_cast<const char*>(bytes),
                        std::min(size, kHeadSize - read_.head.size()));
    }
    const unsigned char* at = bytes;
    const unsigned char* const end = bytes + size;
    if (read_.ctrl_z.line == 0) at = WatchBeforeCtrlZ(at, end);
    if (read_.ctrl_z.line != 0) CountLinesAfterCtrlZ(at, end);
  }

  static const unsigned char* Find(const unsigned char* from, const unsigned char* end,
                                   unsigned char byte) {
    return static_cast<const unsigned char*>(
        std::memchr(from, byte, static_cast<std::size_t>(end - from)));
  }

  // Returns where watching goes on: past the Ctrl-Z that ends the input, or at `end`.
  const unsigned char* WatchBeforeCtrlZ(const unsigned char* at, const unsigned char* end) {
    if (at == end) return end;
    if (cr_pending_) {
      // A CR that ended the last block: the LF that may follow it is this block's first byte.
      if (*at != '\n' && read_.lone_cr.line == 0) read_.lone_cr = cr_place_;
      cr_pending_ = false;
    }
    const unsigned char* ctrl_z = ends_at_ctrl_z_ ? Find(at, end, kCtrlZ) : nullptr;
    const unsigned char* cr = read_.lone_cr.line == 0 ? Find(at, end, '\r') : nullptr;
    // Only the first lone CR is kept, and none after the Ctrl-Z.
    while (cr != nullptr && (ctrl_z == nullptr || cr < ctrl_z)) {
      if (cr + 1 == end) {
        at = CountTo(at, cr);
        cr_pending_ = true;
        cr_place_ = {line_, column_};
        break;
      }
      if (cr[1] != '\n') {
        at = CountTo(at, cr);
        read_.lone_cr = {line_, column_};
        break;
      }
      cr = Find(cr + 2, end, '\r');
    }
    if (ctrl_z != nullptr) {
      CountTo(at, ctrl_z);
      read_.ctrl_z = {line_, column_};
      return ctrl_z + 1;
    }
    // With the lone CR found and no Ctrl-Z to look for, no place is needed any more.
    if (read_.lone_cr.line == 0 || ends_at_ctrl_z_) CountTo(at, end);
    return end;
  }

  // Moves the place of the next byte from `from` to `to`, and returns `to`.
  const unsigned char* CountTo(const unsigned char* from, const unsigned char* to) {
    const ByteCount line_feeds = CountByte(from, to, '\n');
    line_ += line_feeds.count;
    if (line_feeds.last != nullptr) {
      column_ = static_cast<std::size_t>(to - line_feeds.last);
    } else {
      column_ += static_cast<std::size_t>(to - from);
    }
    return to;
  }

  void CountLinesAfterCtrlZ(const unsigned char* at, const unsigned char* end) {
    while (at != end) {
      const unsigned char* lf = Find(at, end, '\n');
      if (lf != at) after_ctrl_z_open_line_ = true;
      if (lf == nullptr) return;
      // The Ctrl-Z's own line loses a line only if something follows the byte on it.
      if (after_ctrl_z_open_line_ || !on_ctrl_z_line_) ++read_.lines_after_ctrl_z;
      after_ctrl_z_open_line_ = false;
      on_ctrl_z_line_ = false;
      at = lf + 1;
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
      std::string line;
      while (reader.ReadLine(line)) ++read.lines_after_exit;
    };
    RanInMemory(count_lines);
  }
  if (read.end != CommandLoopEnd::kReadFailed) watching.Finish();
  read.list = recorder.TakeList(slots);
  return read;
}

}  // namespace corvane
