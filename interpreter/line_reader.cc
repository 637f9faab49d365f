#include "interpreter/line_reader.h"

#include <cstring>

#include "platform/text_mode.h"

namespace corvane {

namespace {

// Four bytes at a time: a plain loop of one byte to one wide character costs twice as much, as
// the compiler must assume each store could change the bytes still to be read.
void Widen(const unsigned char* bytes, std::size_t count, wchar_t* out) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const wchar_t a = bytes[i], b = bytes[i + 1], c = bytes[i + 2], d = bytes[i + 3];
    out[i] = a;
    out[i + 1] = b;
    out[i + 2] = c;
    out[i + 3] = d;
  }
  for (; i < count; ++i) out[i] = bytes[i];
}

}  // namespace

bool LineReader::Fill() {
  while (!ended_) {
    // A carried CR goes first, so that the rules see it beside the byte that follows it. Waiting
    // for that byte is the one wait beyond what has arrived, as in the Windows runtime.
    const std::size_t carried = carried_cr_ ? 1 : 0;
    if (carried_cr_) block_[0] = '\r';
    carried_cr_ = false;
    const long count = input_.Read(block_ + carried, sizeof block_ - carried);
    begin_ = 0;
    if (count <= 0) {
      ended_ = true;
      failed_ = count < 0;
      end_ = carried;
      return end_ > 0;
    }
    const TextModeBlock block =
        ApplyTextMode(rules_, block_, carried + static_cast<std::size_t>(count));
    end_ = block.size;
    ended_ = block.ended;
    if (rules_ != TextModeRules::kNone && !ended_ && end_ > 0 && block_[end_ - 1] == '\r') {
      carried_cr_ = true;
      --end_;
    }
    if (end_ > 0) return true;
  }
  return false;
}

bool LineReader::ReadLine(std::wstring& line) {
  line.clear();
  bool have_line = false;
  while (true) {
    if (begin_ == end_ && !Fill()) {
      if (!have_line || failed_) return false;
      ++line_number_;
      return true;
    }
    have_line = true;
    const unsigned char* start = block_ + begin_;
    const auto* newline =
        static_cast<const unsigned char*>(std::memchr(start, '\n', end_ - begin_));
    const unsigned char* stop = newline ? newline : block_ + end_;
    // Widened in place: appending the bytes as a range would build a temporary string first.
    const std::size_t kept = line.size();
    const auto count = static_cast<std::size_t>(stop - start);
    line.resize(kept + count);
    Widen(start, count, line.data() + kept);
    begin_ = static_cast<std::size_t>(stop - block_);
    if (newline) {
      ++begin_;
      ++line_number_;
      return true;
    }
  }
}

}  // namespace corvane
