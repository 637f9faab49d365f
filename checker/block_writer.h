// The checker's output, built in one block that is allocated before anything is written and goes
// out each time it fills: writing a report then needs no memory of its own, so that memory can only
// run out before a list's report begins, never halfway through it.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/console.h"

namespace corvane {

// What a form escapes in the UTF-8 text it is given.
enum class Escape {
  kNone,
  // Inside a JSON string: quote, backslash and the C0 controls (RFC 8259, section 7).
  kJson,
  // A GitHub workflow command's message: %, CR and LF; in a property also : and ,.
  kGithubMessage,
  kGithubProperty,
};

// The most digits a std::size_t takes in decimal.
inline constexpr std::size_t kMostDigits = std::numeric_limits<std::size_t>::digits10 + 1;

// Writes `value` in decimal at `out` and returns the end of what it wrote.
char* PutDecimal(std::size_t value, char* out);

// What PutJsonPrintableFields copies of each piece of fixed text, whatever its size, and the
// room it may write past what it leaves.
inline constexpr std::size_t kJsonPieceRoom = 64;
inline constexpr std::size_t kJsonPrintableSlack = 16;

// Printable ASCII fields that lie one after the other from `text` on, of `sizes`, each as a JSON
// string's content, the quote and the backslash escaped, after its piece of fixed text: field i
// after the piece of `piece_sizes[i]` bytes at `pieces` + i * kJsonPieceRoom, which is copied
// whole. Written at `out`, which has room for kJsonPieceRoom for each piece, twice the fields'
// size and kJsonPrintableSlack more; returns the end of what it wrote.
char* PutJsonPrintableFields(const char* text, const std::size_t* sizes, std::size_t count,
                             const char* pieces, const unsigned char* piece_sizes, char* out);

class BlockWriter {
 public:
  explicit BlockWriter(TextOutput& output);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void Put(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(end_ - next_)) {
      PutAcrossBlocks(text);
      return;
    }
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }
  void Put(char c) {
    if (next_ == end_) Drain();
    *next_++ = c;
  }
  void Put(std::string_view utf8, Escape escape);
  void Put(char c, Escape escape) { Put(std::string_view(&c, 1), escape); }
  void PutNumber(std::size_t value) { Advance(PutDecimal(value, Room(kMostDigits))); }
  // Text of the list, a character per byte, through the visible rule and then `escape`; up to its
  // first NUL where `up_to_nul` is set.
  void PutVisible(std::string_view bytes, Escape escape, bool up_to_nul = false);
  // Text of the list as a JSON string's content, every character exactly: the controls (C0, DEL
  // and C1, which no reader shows) as \uXXXX, quote and backslash escaped, the rest as UTF-8.
  void PutJsonExact(std::string_view bytes);
  // The same for UTF-16 text from the command line, where an unpaired surrogate is \uXXXX too.
  void PutJsonExactWide(std::wstring_view text);

  // Hands what is held to the output, and flushes the output.
  void Flush();

  // Where the next `count` bytes go, no more than a block; Advance then says where what was
  // written there ends. For the fixed text around a value, written at once.
  char* Room(std::size_t count) {
    if (static_cast<std::size_t>(end_ - next_) < count) Drain();
    return next_;
  }
  void Advance(char* end) { next_ = end; }

 private:
  void PutAcrossBlocks(std::string_view text);
  void Drain();

  static constexpr std::size_t kBlockSize = 64 * 1024;
  TextOutput& output_;
  std::unique_ptr<char[]> block_;
  char* next_;
  char* end_;
};

}  // namespace corvane
