// Input as it comes from a pipe that stays open or from a terminal: each read hands out at most
// the next chunk, however much room the reader offers. A reader that reads again while a whole
// line it was given has not been taken up yet would hold that line back from a user who waits
// for its answer, so such a read fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace corvane::testing {

class ChunkedInput : public ByteInput {
 public:
  // `lines_taken` says how many lines the reader has dealt with so far; without it, reads are only
  // counted.
  explicit ChunkedInput(std::vector<std::string> chunks,
                        std::function<std::size_t()> lines_taken = nullptr)
      : chunks_(std::move(chunks)), lines_taken_(std::move(lines_taken)) {}

  long Read(unsigned char* buffer, std::size_t capacity) override {
    ++reads_;
    if (lines_taken_ && lines_taken_() < lines_given_) {
      ADD_FAILURE() << "read again with " << lines_given_ - lines_taken_()
                    << " whole line(s) given and not yet taken up";
    }
    if (next_ == chunks_.size()) return 0;
    const std::string& chunk = chunks_[next_];
    const std::size_t count = std::min(capacity, chunk.size() - offset_);
    std::memcpy(buffer, chunk.data() + offset_, count);
    lines_given_ += static_cast<std::size_t>(
        std::count(chunk.begin() + offset_, chunk.begin() + offset_ + count, '\n'));
    offset_ += count;
    if (offset_ == chunk.size()) {
      ++next_;
      offset_ = 0;
    }
    return static_cast<long>(count);
  }

  int reads() const { return reads_; }

 private:
  std::vector<std::string> chunks_;
  std::function<std::size_t()> lines_taken_;
  std::size_t next_ = 0;
  std::size_t offset_ = 0;
  std::size_t lines_given_ = 0;
  int reads_ = 0;
};

}  // namespace corvane::testing
