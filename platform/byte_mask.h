// Sixteen bytes tested at once, the result gathered into one number of a bit a byte, for code that
// then visits the few bytes it found; and one byte counted in many.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

// Bit i set where byte i of the sixteen at `bytes` has its high bit set. One instruction where the
// target has SSE2; elsewhere word operations.
inline unsigned HighBitsOf16(const void* bytes) {
#if defined(__SSE2__)
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_loadu_si128(static_cast<const __m128i*>(bytes))));
#else
  using Word = std::size_t;
  constexpr Word kHighBits = ~Word{0} / 0xFF * 0x80;
  // Each byte's high bit to a bit of its own from kFirst on: with n bytes to a word, byte i's (bit
  // 8i + 7) times the term 2^(7(n - 1 - i)) is bit 7n + i, and no two of the products share a bit.
  constexpr Word kGather = [] {
    Word gather = 0;
    for (std::size_t byte = 0; byte < sizeof(Word); ++byte) gather |= Word{1} << (7 * byte);
    return gather;
  }();
  constexpr int kFirst = 7 * sizeof(Word);
  unsigned bits = 0;
  for (std::size_t word = 0; word < 16 / sizeof(Word); ++word) {
    Word each;
    std::memcpy(&each, static_cast<const unsigned char*>(bytes) + word * sizeof(Word), sizeof each);
    bits |= static_cast<unsigned>(((each & kHighBits) * kGather) >> kFirst)
            << (word * sizeof(Word));
  }
  return bits;
#endif
}

// Bit i set where byte i of the sixteen at `bytes` is `byte`.
inline unsigned MarksOf16(const void* bytes, unsigned char byte) {
#if defined(__SSE2__)
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(static_cast<const __m128i*>(bytes)),
                                       _mm_set1_epi8(static_cast<char>(byte)))));
#else
  using Word = std::size_t;
  constexpr Word kOnes = ~Word{0} / 0xFF;
  // A byte of the word xor `byte` is zero where it matches: its seven low bits plus 0x7F, or the
  // byte itself, reach the high bit everywhere else, and no carry crosses a byte.
  Word marked[16 / sizeof(Word)];
  for (std::size_t word = 0; word < 16 / sizeof(Word); ++word) {
    Word each;
    std::memcpy(&each, static_cast<const unsigned char*>(bytes) + word * sizeof(Word), sizeof each);
    each ^= kOnes * byte;
    marked[word] = ~(((each & (kOnes * 0x7F)) + kOnes * 0x7F) | each);
  }
  return HighBitsOf16(marked);
#endif
}

// How many of the bytes from `from` to `to` are `byte`, and where the last of them is (null for
// none).
struct ByteCount {
  std::size_t count = 0;
  const unsigned char* last = nullptr;
};
ByteCount CountByte(const unsigned char* from, const unsigned char* to, unsigned char byte);

}  // namespace corvane
