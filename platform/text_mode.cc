#include "platform/text_mode.h"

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
    if (begin_ == end_ && !Refill()) break;
    const unsigned char byte = block_[begin_];
    if (byte == kCtrlZ && ends_at_ctrl_z_) {
      finished_ = true;
      begin_ = end_;
      break;
    }
    ++begin_;
    if (byte == kCarriageReturn) {
      // A CR at the end of a block needs the next block to know whether an LF follows.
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
