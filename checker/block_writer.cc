#include "checker/block_writer.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "checker/concat.h"
#include "checker/visible_text.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The escape of one byte in `escape`, or empty where it goes as it is.
std::string_view EscapeOf(unsigned char byte, Escape escape, char (&buffer)[6]) {
  switch (escape) {
    case Escape::kNone:
      return {};
    case Escape::kJson:
      if (byte >= 0x20 && byte != '"' && byte != '\\') return {};
      switch (byte) {
        case '"':
          return "\\\"";
        case '\\':
          return "\\\\";
        case '\n':
          return "\\n";
        case '\r':
          return "\\r";
        case '\t':
          return "\\t";
      }
      buffer[0] = '\\';
      buffer[1] = 'u';
      buffer[2] = '0';
      buffer[3] = '0';
      buffer[4] = kHex[byte >> 4];
      buffer[5] = kHex[byte & 0xF];
      return std::string_view(buffer, 6);
    case Escape::kGithubMessage:
    case Escape::kGithubProperty:
      switch (byte) {
        case '%':
          return "%25";
        case '\r':
          return "%0D";
        case '\n':
          return "%0A";
        case ':':
          return escape == Escape::kGithubProperty ? "%3A" : std::string_view();
        case ',':
          return escape == Escape::kGithubProperty ? "%2C" : std::string_view();
      }
      return {};
  }
  return {};
}

}  // namespace

BlockWriter::BlockWriter(TextOutput& output)
    : output_(output),
      block_(new char[kBlockSize]),
      next_(block_.get()),
      end_(block_.get() + kBlockSize) {}

void BlockWriter::Drain() {
  output_.Write(std::string_view(block_.get(), static_cast<std::size_t>(next_ - block_.get())));
  next_ = block_.get();
}

void BlockWriter::Flush() {
  Drain();
  output_.Flush();
}

void BlockWriter::PutAcrossBlocks(std::string_view text) {
  while (!text.empty()) {
    if (next_ == end_) Drain();
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(end_ - next_));
    std::memcpy(next_, text.data(), count);
    next_ += count;
    text.remove_prefix(count);
  }
}

void BlockWriter::Put(std::string_view utf8, Escape escape) {
  if (escape == Escape::kNone) {
    Put(utf8);
    return;
  }
  // Runs that need no escape go in whole.
  std::size_t plain = 0;
  char buffer[6];
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::string_view escaped = EscapeOf(static_cast<unsigned char>(utf8[i]), escape, buffer);
    if (escaped.empty()) continue;
    Put(utf8.substr(plain, i - plain));
    Put(escaped);
    plain = i + 1;
  }
  Put(utf8.substr(plain));
}

void BlockWriter::PutNumber(std::size_t value) { Put(Decimal(value)); }

void BlockWriter::PutVisible(std::string_view bytes, Escape escape, bool up_to_nul) {
  ForVisibleBytes(bytes, up_to_nul, [this, escape](std::string_view piece) { Put(piece, escape); });
}

namespace {

// Where the first byte is that a JSON string cannot hold as it is: a control, DEL and above, the
// quote or the backslash; the size if none. Eight bytes at a time: in each test a borrow or carry
// only ever marks bytes above one that is marked rightly, so the lowest mark is always right.
std::size_t FindJsonSpecial(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const auto zero_byte = [](std::uint64_t word) { return (word - kOnes) & ~word; };
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    const std::uint64_t special =
        (((word - kOnes * 0x20) & ~word) | ((word + kOnes) | word) |
         zero_byte(word ^ (kOnes * '"')) | zero_byte(word ^ (kOnes * '\\'))) &
        kHighBits;
    if (special != 0) return i + static_cast<std::size_t>(std::countr_zero(special)) / 8;
  }
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsPrintableAscii(byte) || byte == '"' || byte == '\\') return i;
  }
  return i;
}

}  // namespace

void BlockWriter::PutJsonExact(std::string_view bytes) {
  while (true) {
    const std::size_t plain = FindJsonSpecial(bytes);
    Put(bytes.substr(0, plain));
    if (plain == bytes.size()) return;
    const auto byte = static_cast<unsigned char>(bytes[plain]);
    bytes.remove_prefix(plain + 1);
    Room(6);
    if (byte == '"' || byte == '\\') {
      *next_++ = '\\';
      *next_++ = static_cast<char>(byte);
    } else if (byte < 0xA0) {
      // C0, DEL and C1.
      std::memcpy(next_, "\\u00", 4);
      next_[4] = kHex[byte >> 4];
      next_[5] = kHex[byte & 0xF];
      next_ += 6;
    } else {
      next_ = PutUtf8(byte, next_);
    }
  }
}

void BlockWriter::PutJsonExactWide(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<char16_t>(text[i]));
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    const bool paired = high && i + 1 < text.size() &&
                        static_cast<char16_t>(text[i + 1]) >= 0xDC00 &&
                        static_cast<char16_t>(text[i + 1]) < 0xE000;
    Room(6);
    if (unit == '"' || unit == '\\') {
      *next_++ = '\\';
      *next_++ = static_cast<char>(unit);
    } else if (paired) {
      const char32_t low = static_cast<char16_t>(text[++i]);
      next_ = PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), next_);
    } else if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || (unit >= 0xD800 && unit < 0xE000)) {
      *next_++ = '\\';
      *next_++ = 'u';
      for (int shift = 12; shift >= 0; shift -= 4) *next_++ = kHex[(unit >> shift) & 0xF];
    } else {
      next_ = PutUtf8(unit, next_);
    }
  }
}

}  // namespace corvane
