/*
 * Copies out the smallest of the room offered, the block size and the bytes left: 10 bytes in
 * blocks of 4 arrive as 4, 4, 2.
 */
#include "tests/support/memory_streams.h"

#include <algorithm>
#include <cstring>

namespace corvane::testing {

long MemoryInput::Read(unsigned char* buffer, std::size_t capacity) {
  if (offset_ == bytes_.size()) {
    read_past_the_end_ = true;
    return at_end_;
  }
  const std::size_t count = std::min({capacity, block_, bytes_.size() - offset_});
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return static_cast<long>(count);
}

}  // namespace corvane::testing
