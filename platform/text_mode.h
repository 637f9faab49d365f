// The Windows C runtime's text-mode reading rules, for hosts whose streams have no text mode:
// CR LF becomes LF, a lone CR stays, and byte 26 ends input that does not come from a terminal.
// A read returns what the raw input has given so far, as the runtime's _read does.
#pragma once

#include <cstddef>

#include "platform/console.h"

namespace corvane {

class TextModeInput : public ByteInput {
 public:
  TextModeInput(ByteInput& raw, bool ends_at_ctrl_z) : raw_(raw), ends_at_ctrl_z_(ends_at_ctrl_z) {}

  long Read(unsigned char* buffer, std::size_t capacity) override;

 private:
  // Refills the look-ahead block; false once the raw input is exhausted or failed.
  bool Refill();

  ByteInput& raw_;
  const bool ends_at_ctrl_z_;
  unsigned char block_[64 * 1024];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace corvane
