#include "checker/block_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "checker/visible_text.h"
#include "platform/byte_mask.h"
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

// Sixteen bytes of text, tested at once: GCC and clang make each operation on them one vector
// instruction where the target has vectors, and plain word or byte operations where it has not.
// No function takes or returns one by value: where the target has no vectors, that would pass it
// otherwise than where it has them, which gcc warns of.
constexpr std::size_t kChunkSize = 16;
typedef unsigned char ChunkBytes __attribute__((vector_size(kChunkSize)));
using Word = std::size_t;
typedef Word ChunkWords __attribute__((vector_size(kChunkSize)));
constexpr Word kOnes = ~Word{0} / 0xFF;
static_assert(std::endian::native == std::endian::little, "a chunk's first byte is its lowest");

// Bit i set where byte i of `marked` has its high bit set.
unsigned BitsOf(const ChunkWords& marked) {
  static_assert(sizeof marked == 16);
  return HighBitsOf16(&marked);
}

// The high bit set in each byte of the chunk at `at` that a JSON string cannot hold as it is: a
// control, the quote or the backslash, and where `bytes` is set also DEL and everything from 0x80
// on. By word operations, in which no carry crosses a byte: each sum adds at most 0x7F to a byte's
// low seven bits.
void MarkJson(const char* at, bool bytes, ChunkWords& marked) {
  ChunkWords chunk;
  std::memcpy(&chunk, at, kChunkSize);
  const ChunkWords low = chunk & (kOnes * 0x7F);
  // High bits where the byte is at least 0x20, is not the quote, is not the backslash.
  const ChunkWords plain = (low + kOnes * (0x80 - 0x20)) & ((low ^ (kOnes * '"')) + kOnes * 0x7F) &
                           ((low ^ (kOnes * '\\')) + kOnes * 0x7F);
  const ChunkWords high = ChunkWords{} - static_cast<Word>(bytes);
  marked = (~(plain | chunk) | (((low + kOnes) | chunk) & high)) & (kOnes * 0x80);
}

bool NoneMarked(const ChunkWords& marked) {
  Word any = 0;
  for (std::size_t word = 0; word < kChunkSize / sizeof(Word); ++word) any |= marked[word];
  return any == 0;
}

// Bit i set where byte i of the chunk at `at` is the quote or the backslash, the only bytes of
// printable text that a JSON string cannot hold as they are: a comparison of bytes gives all ones
// where it holds.
unsigned PrintableJsonMarks(const char* at) {
  ChunkBytes chunk;
  std::memcpy(&chunk, at, kChunkSize);
  return BitsOf(reinterpret_cast<ChunkWords>(chunk == '"') |
                reinterpret_cast<ChunkWords>(chunk == '\\'));
}

// Writes the bytes of `chunk` from `next` on at `out` and returns the end of what it wrote; each
// byte i that `marks` has bit i set for goes through `put_escape(byte, out)`, which returns the end
// of its escape. The chunk goes whole before the marked bytes are escaped, one after the other;
// after each escape what follows it in the chunk is written again, so that a run between two
// escapes is copied once. Writes up to a chunk past the end, and six bytes for each escape.
template <typename PutEscape>
char* PutChunk(const char* chunk, unsigned marks, std::size_t next, char* out,
               PutEscape put_escape) {
  // The chunk's bytes, and room after them to copy a chunk's size from any of them.
  unsigned char held[2 * kChunkSize];
  std::memcpy(held, chunk, kChunkSize);
  std::memcpy(out, held + next, kChunkSize);
  // Byte i of the chunk goes at out + i + shift: each escape moves what follows it on.
  auto shift = -static_cast<std::ptrdiff_t>(next);
  for (; marks != 0; marks &= marks - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(marks));
    char* const end = put_escape(held[at], out + at + shift);
    shift = end - (out + at + 1);
    std::memcpy(end, held + at + 1, kChunkSize);
  }
  return out + kChunkSize + shift;
}

// The same for printable text, whose every escape is a backslash before the byte, which the copy
// of the rest then writes.
char* PutPrintableChunk(const char* chunk, unsigned marks, std::size_t next, char* out) {
  unsigned char held[2 * kChunkSize];
  std::memcpy(held, chunk, kChunkSize);
  // From the first byte to write on, which goes at `out`; each escape moves the rest on by one.
  const unsigned char* const rest = held + next;
  std::memcpy(out, rest, kChunkSize);
  for (marks >>= next; marks != 0; marks &= marks - 1) {
    char* const escape = out++ + std::countr_zero(marks);
    *escape = '\\';
    std::memcpy(escape + 1, rest + std::countr_zero(marks), kChunkSize);
  }
  return out + (kChunkSize - next);
}

// Writes the escape of `byte` in a JSON string at `out` and returns the end of what it wrote, 6
// bytes at most; `bytes` as for MarkJson.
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

// Calls `take(chunk, next)` with each chunk of `text` in turn, where the chunk's bytes before
// `next` are not the text's to write: the last chunk ends with the text, and reads what is before
// it where the text is not a whole number of chunks. Inlined, as each caller's loop is its own.
template <typename Take>
[[gnu::always_inline]] inline void ForEachChunk(std::string_view text, Take&& take) {
  const char* from = text.data();
  std::size_t left = text.size();
  while (left != 0) {
    const std::size_t next = left < kChunkSize ? kChunkSize - left : 0;
    take(from - next, next);
    from += kChunkSize - next;
    left -= kChunkSize - next;
  }
}

// Text in a JSON string, a chunk at a time; `bytes` as for PutJsonEscape.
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
  const auto put_escape = [bytes](unsigned char byte, char* out) {
    if (byte == '\\' || byte == '"') {
      // The escapes a path and its arguments are full of, without the call.
      out[0] = '\\';
      out[1] = static_cast<char>(byte);
      return out + 2;
    }
    return PutJsonEscape(byte, bytes, out);
  };
  // Room for a chunk whose every byte takes the longest escape.
  constexpr std::size_t kRoom = 7 * kChunkSize;
  ForEachChunk(text, [&](const char* chunk, std::size_t next) {
    char* out = writer.Room(kRoom);
    ChunkWords marked;
    MarkJson(chunk, bytes, marked);
    if (next == 0 && NoneMarked(marked)) {
      std::memcpy(out, chunk, kChunkSize);
      out += kChunkSize;
    } else {
      out = PutChunk(chunk, BitsOf(marked) & (~0u << next), next, out, put_escape);
    }
    writer.Advance(out);
  });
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

char* PutJsonPrintableFields(const char* text, const std::size_t* sizes, std::size_t count,
                             const char* pieces, const unsigned char* piece_sizes, char* out) {
  // What lies before a field may be read, which spares a short field a copy.
  std::size_t before = 0;
  for (std::size_t field = 0; field < count; ++field) {
    std::memcpy(out, pieces + field * kJsonPieceRoom, kJsonPieceRoom);
    out += piece_sizes[field];
    const char* from = text + before;
    std::size_t left = sizes[field];
    before += left;
    for (; left >= kChunkSize; from += kChunkSize, left -= kChunkSize) {
      const unsigned marks = PrintableJsonMarks(from);
      if (marks == 0) {
        std::memcpy(out, from, kChunkSize);
        out += kChunkSize;
      } else {
        out = PutPrintableChunk(from, marks, 0, out);
      }
    }
    if (left == 0) continue;
    // The last chunk ends with the field, as in PutJson, and where what lies before a short
    // text is too short for that, with a copy of it.
    char padded[kChunkSize];
    if (before < kChunkSize) {
      std::memset(padded, 'a', sizeof padded);
      from = padded + sizeof padded - left;
      std::memcpy(padded + sizeof padded - left, text + before - left, left);
    }
    const std::size_t next = kChunkSize - left;
    out = PutPrintableChunk(from - next, PrintableJsonMarks(from - next), next, out);
  }
  return out;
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
