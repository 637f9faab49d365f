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
constexpr char kUpperHex[] = "0123456789ABCDEF";

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// What a form treats in the text it is given: an Escape's bytes, or text of the list in a JSON
// string, a character per byte, where the controls, DEL and everything from 0x80 on are treated
// as well as the quote and the backslash.
enum class Treat { kJson, kGithubMessage, kGithubProperty, kJsonBytes };

// Sixteen bytes of text, tested at once: GCC and clang make each test below a few vector
// instructions where the target has them, and plain code where it has not.
typedef unsigned char Chunk __attribute__((vector_size(16)));
constexpr std::size_t kChunkSize = sizeof(Chunk);
static_assert(std::endian::native == std::endian::little, "the first marked byte is the lowest");

// Where the first byte of `chunk` is that `treat` treats, or kChunkSize if none.
std::size_t FirstTreated(Chunk chunk, Treat treat) {
  // Each lane all ones where the byte is treated.
  decltype(chunk == 0) marks;
  switch (treat) {
    case Treat::kJson:
      marks = (chunk < 0x20) | (chunk == '"') | (chunk == '\\');
      break;
    case Treat::kGithubMessage:
      marks = (chunk == '%') | (chunk == '\r') | (chunk == '\n');
      break;
    case Treat::kGithubProperty:
      marks = (chunk == '%') | (chunk == '\r') | (chunk == '\n') | (chunk == ':') | (chunk == ',');
      break;
    case Treat::kJsonBytes:
      marks = ((chunk - 0x20) > 0x5E) | (chunk == '"') | (chunk == '\\');
      break;
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  if (halves[0] != 0) return static_cast<std::size_t>(std::countr_zero(halves[0])) / 8;
  if (halves[1] != 0) return 8 + static_cast<std::size_t>(std::countr_zero(halves[1])) / 8;
  return kChunkSize;
}

// Writes the treatment of `byte` at `out` and returns the end of what it wrote, 6 bytes at most.
char* PutTreatment(unsigned char byte, Treat treat, char* out) {
  if (treat == Treat::kGithubMessage || treat == Treat::kGithubProperty) {
    *out++ = '%';
    *out++ = kUpperHex[byte >> 4];
    *out++ = kUpperHex[byte & 0xF];
    return out;
  }
  *out++ = '\\';
  if (byte == '"' || byte == '\\') {
    *out++ = static_cast<char>(byte);
    return out;
  }
  if (treat == Treat::kJson) {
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

// Runs that need no treatment go in whole, a chunk at a time, and a chunk goes to the block
// before it is tested: where it holds a byte to treat, the part after that byte is written again.
void PutTreated(BlockWriter& writer, std::string_view text, Treat treat) {
  const char* from = text.data();
  std::size_t left = text.size();
  while (left != 0) {
    char* out = writer.Room(2 * kChunkSize);
    Chunk chunk{};
    if (left >= kChunkSize) {
      std::memcpy(&chunk, from, kChunkSize);
    } else {
      std::memcpy(&chunk, from, left);
    }
    std::memcpy(out, &chunk, kChunkSize);
    const std::size_t plain = FirstTreated(chunk, treat);
    if (plain >= left) {
      writer.Advance(out + left);
      return;
    }
    from += plain;
    left -= plain;
    out += plain;
    if (plain < kChunkSize) {
      out = PutTreatment(static_cast<unsigned char>(*from++), treat, out);
      --left;
    }
    writer.Advance(out);
  }
}

}  // namespace

char* PutDecimal(std::size_t value, char* out) {
  std::size_t digits = 1;
  for (std::uint64_t power = 10; digits < kMostDigits && value >= power; power *= 10) ++digits;
  char* const end = out + digits;
  // Two digits at a time, from the last.
  char* at = end;
  for (; value >= 100; value /= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2);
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
  switch (escape) {
    case Escape::kNone:
      Put(utf8);
      return;
    case Escape::kJson:
      PutTreated(*this, utf8, Treat::kJson);
      return;
    case Escape::kGithubMessage:
      PutTreated(*this, utf8, Treat::kGithubMessage);
      return;
    case Escape::kGithubProperty:
      PutTreated(*this, utf8, Treat::kGithubProperty);
      return;
  }
}

void BlockWriter::PutVisible(std::string_view bytes, Escape escape, bool up_to_nul) {
  ForVisibleBytes(bytes, up_to_nul, [this, escape](std::string_view piece) { Put(piece, escape); });
}

void BlockWriter::PutJsonExact(std::string_view bytes) {
  PutTreated(*this, bytes, Treat::kJsonBytes);
}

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
