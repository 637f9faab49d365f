#include "checker/block_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "checker/visible_text.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

constexpr char kHex[] = "0123456789abcdef";

constexpr auto kPowersOfTen = [] {
  std::array<std::size_t, kMostDigits> powers{};
  std::size_t power = 1;
  for (std::size_t& each : powers) {
    each = power;
    power *= 10;
  }
  return powers;
}();

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The escape of one byte in a GitHub form, or empty where it goes as it is.
std::string_view GithubEscapeOf(unsigned char byte, Escape escape) {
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

// Two words of text, tested at once: GCC and clang make each operation on them one vector
// instruction where the target has them, and plain word operations where it has not.
using Word = std::size_t;
typedef Word Chunk __attribute__((vector_size(2 * sizeof(Word))));
constexpr std::size_t kChunkSize = sizeof(Chunk);
static_assert(std::endian::native == std::endian::little, "a chunk's first byte is its lowest");

// Bit i set where byte i of the chunk `held` is one that a JSON string cannot hold as it is: a
// control, the quote or the backslash, and where `bytes` is all ones also DEL and everything from
// 0x80 on. No carry crosses a byte: each sum adds at most 0x7F to a byte's low seven bits.
unsigned JsonMarks(const unsigned char* held, Chunk bytes) {
  constexpr Word kOnes = ~Word{0} / 0xFF;
  Chunk chunk;
  std::memcpy(&chunk, held, kChunkSize);
  const Chunk low = chunk & (kOnes * 0x7F);
  // High bits where the byte is at least 0x20, is not the quote, is not the backslash.
  const Chunk plain = (low + kOnes * (0x80 - 0x20)) & ((low ^ (kOnes * '"')) + kOnes * 0x7F) &
                      ((low ^ (kOnes * '\\')) + kOnes * 0x7F);
  const Chunk marks = (~(plain | chunk) | (((low + kOnes) | chunk) & bytes)) & (kOnes * 0x80);
  // Each byte's high bit to a bit of its own from kFirst on: with n bytes to a word, byte i's (bit
  // 8i + 7) times the term 2^(7(n - 1 - i)) is bit 7n + i, and no two of the products share a bit.
  constexpr Word kGather = [] {
    Word gather = 0;
    for (std::size_t byte = 0; byte < sizeof(Word); ++byte) gather |= Word{1} << (7 * byte);
    return gather;
  }();
  constexpr int kFirst = 7 * sizeof(Word);
  return static_cast<unsigned>((marks[0] * kGather) >> kFirst) |
         static_cast<unsigned>((marks[1] * kGather) >> kFirst) << sizeof(Word);
}

// Writes the escape of `byte` in a JSON string at `out` and returns the end of what it wrote, 6
// bytes at most; `bytes` as for JsonMarks.
char* PutJsonEscape(unsigned char byte, bool bytes, char* out) {
  *out++ = '\\';
  if (byte == '"' || byte == '\\') {
    *out++ = static_cast<char>(byte);
    return out;
  }
  if (!bytes) {
    switch (byte) {
      case '\n':
        *out++ = 'n';
        return out;
      case '\r':
        *out++ = 'r';
        return out;
      case '\t':
        *out++ = 't';
        return out;
    }
  } else if (byte >= 0xA0) {
    return PutUtf8(byte, out - 1);
  }
  // C0, and for text of the list DEL and C1.
  std::memcpy(out, "u00", 3);
  out[3] = kHex[byte >> 4];
  out[4] = kHex[byte & 0xF];
  return out + 5;
}

// Text in a JSON string, a chunk at a time. The chunk goes to the block whole before the bytes it
// marks are escaped, one after the other; after each escape what follows it in the chunk is
// written again, so that a run between two escapes is copied once.
void PutJson(BlockWriter& writer, std::string_view text, bool bytes) {
  // Text too short for a chunk goes at the end of one of plain bytes, which the last chunk below
  // reads whole and writes from the text's first byte on.
  char padded[kChunkSize];
  if (text.size() < kChunkSize) {
    std::memset(padded, 'a', sizeof padded);
    char* start = padded + sizeof padded - text.size();
    if (!text.empty()) std::memcpy(start, text.data(), text.size());
    text = std::string_view(start, text.size());
  }
  const Chunk bytes_mask = Chunk{} - static_cast<Word>(bytes);
  const char* from = text.data();
  std::size_t left = text.size();
  while (left != 0) {
    // The chunk's bytes, and room after them to copy a chunk's size from any of them.
    unsigned char held[2 * kChunkSize];
    // The first of them not yet written.
    std::size_t next = 0;
    if (left >= kChunkSize) {
      std::memcpy(held, from, kChunkSize);
    } else {
      // The last chunk of the text, of which the bytes before `next` are written already.
      std::memcpy(held, from + left - kChunkSize, kChunkSize);
      next = kChunkSize - left;
    }
    const std::size_t taken = kChunkSize - next;
    char* out = writer.Room(7 * kChunkSize);
    std::memcpy(out, held + next, kChunkSize);
    for (unsigned marks = JsonMarks(held, bytes_mask) & (~0u << next); marks != 0;
         marks &= marks - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(marks));
      out += at - next;
      if (held[at] == '\\' || held[at] == '"') {
        // The escapes a path and its arguments are full of, without the call.
        out[0] = '\\';
        out[1] = static_cast<char>(held[at]);
        out += 2;
      } else {
        out = PutJsonEscape(held[at], bytes, out);
      }
      next = at + 1;
      std::memcpy(out, held + next, kChunkSize);
    }
    writer.Advance(out + (kChunkSize - next));
    from += taken;
    left -= taken;
  }
}

}  // namespace

char* PutDecimal(std::size_t value, char* out) {
  // The number of digits from the number of bits, which says it within one (1233 / 4096 is just
  // above log10(2)); 0 has the one digit of 1, and no power of ten is odd.
  const std::size_t odd = value | 1;
  const auto guess = static_cast<std::size_t>(std::bit_width(odd) * 1233) >> 12;
  const std::size_t digits = guess + (odd >= kPowersOfTen[guess]);
  char* const end = out + digits;
  // From the last digits: four at a time, then two.
  char* at = end;
  for (; value >= 10000; value /= 10000) {
    const std::size_t four = value % 10000;
    at -= 4;
    std::memcpy(at, &kDigitPairs[2 * (four / 100)], 2);
    std::memcpy(at + 2, &kDigitPairs[2 * (four % 100)], 2);
  }
  if (value >= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(at - 2, &kDigitPairs[2 * value], 2);
  } else {
    at[-1] = static_cast<char>('0' + value);
  }
  return end;
}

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
  if (escape == Escape::kJson) {
    PutJson(*this, utf8, /*bytes=*/false);
    return;
  }
  // Runs that need no escape go in whole.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::string_view escaped = GithubEscapeOf(static_cast<unsigned char>(utf8[i]), escape);
    if (escaped.empty()) continue;
    Put(utf8.substr(plain, i - plain));
    Put(escaped);
    plain = i + 1;
  }
  Put(utf8.substr(plain));
}

void BlockWriter::PutVisible(std::string_view bytes, Escape escape, bool up_to_nul) {
  ForVisibleBytes(bytes, up_to_nul, [this, escape](std::string_view piece) { Put(piece, escape); });
}

void BlockWriter::PutJsonExact(std::string_view bytes) { PutJson(*this, bytes, /*bytes=*/true); }

void BlockWriter::PutJsonExactWide(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<char16_t>(text[i]));
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    const bool paired = high && i + 1 < text.size() &&
                        static_cast<char16_t>(text[i + 1]) >= 0xDC00 &&
                        static_cast<char16_t>(text[i + 1]) < 0xE000;
    char* next = Room(6);
    if (unit == '"' || unit == '\\') {
      *next++ = '\\';
      *next++ = static_cast<char>(unit);
    } else if (paired) {
      const char32_t low = static_cast<char16_t>(text[++i]);
      next = PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), next);
    } else if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || (unit >= 0xD800 && unit < 0xE000)) {
      *next++ = '\\';
      *next++ = 'u';
      for (int shift = 12; shift >= 0; shift -= 4) *next++ = kHex[(unit >> shift) & 0xF];
    } else {
      next = PutUtf8(unit, next);
    }
    Advance(next);
  }
}

}  // namespace corvane
