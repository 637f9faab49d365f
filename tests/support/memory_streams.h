// Standard input and output in memory, for the tests and the fuzzers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace corvane::testing {

// Input from memory, handed out in blocks of at most `block` bytes. Once the bytes are out, every
// read returns `at_end`: 0 for the end of the input, -1 for a read error.
class MemoryInput : public ByteInput {
 public:
  explicit MemoryInput(std::string bytes, std::size_t block = 1 << 16, long at_end = 0)
      : bytes_(std::move(bytes)), block_(block), at_end_(at_end) {}
  long Read(unsigned char* buffer, std::size_t capacity) override;

 private:
  std::string bytes_;
  std::size_t block_;
  long at_end_;
  std::size_t offset_ = 0;
};

// Another input as a host without text mode hands it over: its reader applies `rules`.
class UntranslatedInput : public ByteInput {
 public:
  UntranslatedInput(ByteInput& raw, TextModeRules rules) : raw_(raw), rules_(rules) {}
  long Read(unsigned char* buffer, std::size_t capacity) override {
    return raw_.Read(buffer, capacity);
  }
  TextModeRules text_mode_rules() const override { return rules_; }

 private:
  ByteInput& raw_;
  TextModeRules rules_;
};

// Output into memory, with a mark wherever a flush happened.
class MemoryOutput : public TextOutput {
 public:
  void Write(std::string_view bytes) override { text_ += bytes; }
  void Flush() override { flushes_.push_back(text_.size()); }
  const std::string& text() const { return text_; }
  const std::vector<std::size_t>& flushes() const { return flushes_; }

 private:
  std::string text_;
  std::vector<std::size_t> flushes_;
};

}  // namespace corvane::testing
