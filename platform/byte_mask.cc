#include "platform/byte_mask.h"

#include <algorithm>
#include <bit>

namespace corvane {

#if defined(__SSE2__)

ByteCount CountByte(const unsigned char* from, const unsigned char* to, unsigned char byte) {
  ByteCount found;
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
  const auto load = [](const unsigned char* chunk) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
  };
  const auto add_up = [&found](__m128i lanes) {
    // The lanes' counts, negated, summed by the sum of absolute differences from zero.
    const __m128i sums =
        _mm_sad_epu8(_mm_sub_epi8(_mm_setzero_si128(), lanes), _mm_setzero_si128());
    found.count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  };
  // Each lane counts its matches down from 0, for at most 255 rounds before they are added up;
  // four chunks a round, so that the comparisons need not wait for each other.
  const unsigned char* at = from;
  while (to - at >= 64) {
    __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
    const std::size_t rounds = std::min<std::size_t>(static_cast<std::size_t>(to - at) / 64, 255);
    for (const unsigned char* const stop = at + 64 * rounds; at != stop; at += 64) {
      a = _mm_add_epi8(a, _mm_cmpeq_epi8(load(at), wanted));
      b = _mm_add_epi8(b, _mm_cmpeq_epi8(load(at + 16), wanted));
      c = _mm_add_epi8(c, _mm_cmpeq_epi8(load(at + 32), wanted));
      d = _mm_add_epi8(d, _mm_cmpeq_epi8(load(at + 48), wanted));
    }
    add_up(a);
    add_up(b);
    add_up(c);
    add_up(d);
  }
  for (; at != to; ++at) found.count += *at == byte;
  if (found.count == 0) return found;
  // The last one, from the end back: a chunk at a time while the bytes left make one.
  const unsigned char* end = to;
  for (; end - from >= 16; end -= 16) {
    const auto marks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(end - 16), wanted)));
    if (marks != 0) {
      found.last = end - 16 + (31 - std::countl_zero(marks));
      return found;
    }
  }
  while (*--end != byte) {
  }
  found.last = end;
  return found;
}

#else

// Without vectors the C library's search is the fastest way through.
ByteCount CountByte(const unsigned char* from, const unsigned char* to, unsigned char byte) {
  ByteCount found;
  for (const void* at = std::memchr(from, byte, static_cast<std::size_t>(to - from)); at != nullptr;
       at = std::memchr(found.last + 1, byte, static_cast<std::size_t>(to - (found.last + 1)))) {
    found.last = static_cast<const unsigned char*>(at);
    ++found.count;
  }
  return found;
}

#endif

}  // namespace corvane
