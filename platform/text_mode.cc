#include "platform/text_mode.h"

#include <cstring>

namespace corvane {

namespace {
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCtrlZ = 26;

unsigned char* Find(unsigned char* from, unsigned char* to, unsigned char byte) {
  return static_cast<unsigned char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}
}  // namespace

TextModeBlock ApplyTextMode(TextModeRules rules, unsigned char* bytes, std::size_t size) {
  TextModeBlock block{size, false};
  if (rules == TextModeRules::kNone) return block;
  unsigned char* end = bytes + size;
  if (rules == TextModeRules::kLineEndsAndCtrlZ) {
    if (unsigned char* ctrl_z = Find(bytes, end, kCtrlZ)) {
      end = ctrl_z;
      block.ended = true;
    }
  }
  // Bytes that no rule touches move in one piece, from one CR to the next.
  unsigned char* in = Find(bytes, end, kCarriageReturn);
  if (!in) {
    block.size = static_cast<std::size_t>(end - bytes);
    return block;
  }
  unsigned char* out = in;
  while (in < end) {
    if (in + 1 < end && in[1] == kLineFeed) {
      *out++ = kLineFeed;
      in += 2;
    } else {
      *out++ = *in++;
    }
    unsigned char* next = Find(in, end, kCarriageReturn);
    const auto plain = static_cast<std::size_t>((next ? next : end) - in);
    std::memmove(out, in, plain);
    out += plain;
    in += plain;
  }
  block.size = static_cast<std::size_t>(out - bytes);
  return block;
}

}  // namespace corvane
