#include "platform/text_mode.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCtrlZ = 26;
}  // namespace

bool TextModeInput::Refill() {
  if (finished_) return false;
  const long count = raw_.Read(block_, sizeof block_);
  if (count <= 0) {
    finished_ = true;
    failed_ = count < 0;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(count);
  return true;
}

long TextModeInput::Read(unsigned char* buffer, std::size_t capacity) {
  std::size_t written = 0;
  while (written < capacity) {
    // What has arrived is handed over at once: input typed at a terminal or written into a pipe
    // that stays open must not wait for more before its lines are answered.
    if (begin_ == end_ && (written > 0 || !Refill())) break;
    // Bytes that no rule touches go over in one copy, up to the first CR or Ctrl-Z.
    const unsigned char* start = block_ + begin_;
    std::size_t plain = std::min(end_ - begin_, capacity - written);
    if (const void* cr = std::memchr(start, kCarriageReturn, plain)) {
      plain = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - start);
    }
    if (ends_at_ctrl_z_) {
      if (const void* ctrl_z = std::memchr(start, kCtrlZ, plain)) {
        plain = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrl_z) - start);
      }
    }
    std::memcpy(buffer + written, start, plain);
    written += plain;
    begin_ += plain;
    if (written == capacity || begin_ == end_) continue;

    const unsigned char byte = block_[begin_];
    if (byte == kCtrlZ && ends_at_ctrl_z_) {
      finished_ = true;
      begin_ = end_;
      break;
    }
    ++begin_;
    if (byte == kCarriageReturn) {
      // A CR at the end of a block needs the next block to know whether an LF follows: the one
      // read that waits for more, as the Windows runtime's does.
      if (begin_ == end_) Refill();
      if (begin_ < end_ && block_[begin_] == kLineFeed) {
        ++begin_;
        buffer[written++] = kLineFeed;
        continue;
      }
    }
    buffer[written++] = byte;
  }
  if (written == 0 && failed_) return -1;
  return static_cast<long>(written);
}

}  // namespace corvane
