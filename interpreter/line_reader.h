// Reads standard input a block at a time and hands it out line by line, one wide character per
// byte (0 to 255), or the bytes themselves. The LF that ends a line is consumed and not kept; a
// last line without LF is still a line. Whatever the input's text-mode rules (platform/text_mode.h)
// are, they are applied in the reader's own block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace corvane {

class LineReader {
 public:
  explicit LineReader(ByteInput& input) : input_(input), rules_(input.text_mode_rules()) {}

  // False at end of input or on a read error; every later call is false as well. At the end of
  // the input a last line without LF is still a line; after a read error the partial line is
  // dropped. When the line cannot grow, std::bad_alloc reaches the caller: a line that cannot be
  // held means the input cannot be, and reading it any further is of no use.
  bool ReadLine(std::wstring& line) { return ReadInto(line); }
  bool ReadLine(std::string& line) { return ReadInto(line); }
  // The same, with the line as a view that lasts until the next call: a line of bytes that lies
  // whole in the reader's block is not copied; any other line is read into `storage`.
  bool ReadLine(std::wstring& storage, std::wstring_view& line) {
    if (!ReadInto(storage)) return false;
    line = storage;
    return true;
  }
  bool ReadLine(std::string& storage, std::string_view& line);

  // Whether reading ended in a read error rather than at the end of the input.
  bool failed() const { return failed_; }

  // How many lines ReadLine has handed out: the number of the last one, counted from 1.
  std::size_t line_number() const { return line_number_; }

 private:
  template <typename Char>
  bool ReadInto(std::basic_string<Char>& line);
  bool Fill();

  ByteInput& input_;
  const TextModeRules rules_;
  unsigned char block_[64 * 1024];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // A CR that ended the last read, held back until the next byte tells whether an LF follows.
  bool carried_cr_ = false;
  bool ended_ = false;
  bool failed_ = false;
  std::size_t line_number_ = 0;
};

}  // namespace corvane
