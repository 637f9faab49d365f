/*
 * Works in place in two passes: the first cuts the block at a Ctrl-Z where the rules ask for it,
 * the second closes up each CR LF within what is kept.
 */
#include "platform/text_mode.h"

#include <cstring>

namespace corvane {

namespace {
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCtrlZ = 26;
}  // namespace

TextModeBlock ApplyTextMode(TextModeRules rules, unsigned char* bytes, std::size_t size) {
  TextModeBlock block{size, false};
  if (rules == TextModeRules::kNone) return block;
  if (rules == TextModeRules::kLineEndsAndCtrlZ) {
    if (const void* ctrl_z = std::memchr(bytes, kCtrlZ, size)) {
      block = {static_cast<std::size_t>(static_cast<const unsigned char*>(ctrl_z) - bytes), true};
    }
  }
  // Most input holds no CR at all, and stays as it is.
  const void* first_cr = std::memchr(bytes, kCarriageReturn, block.size);
  if (!first_cr) return block;
  // Bytes before the first CR are already in place; `out` never passes `in`, so no unread byte is
  // overwritten.
  auto out = static_cast<std::size_t>(static_cast<const unsigned char*>(first_cr) - bytes);
  for (std::size_t in = out; in < block.size; ++in) {
    // In CR CR LF the first CR is copied and the second skipped.
    if (bytes[in] == kCarriageReturn && in + 1 < block.size && bytes[in + 1] == kLineFeed) ++in;
    bytes[out++] = bytes[in];
  }
  block.size = out;
  return block;
}

}  // namespace corvane
