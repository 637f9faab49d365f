/*
 * Turns text and bytes into the visible UTF-8 that the output forms share. PutVisible holds the
 * rule for one character, and the appending functions go through it for all but surrogates.
 * AppendVisibleText joins or replaces surrogates itself, since PutVisible must not be given one.
 */
#include "checker/visible_text.h"

#include "platform/unicode.h"

namespace corvane {

char* PutVisible(char32_t c, char* out) {
  if (c < 0x20) return PutUtf8(0x2400 + c, out);
  if (c == 0x7F) return PutUtf8(0x2421, out);
  if (c >= 0x80 && c < 0xA0) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *out++ = '\\';
    *out++ = 'x';
    *out++ = kHex[c >> 4];
    *out++ = kHex[c & 0xF];
    return out;
  }
  return PutUtf8(c, out);
}

bool IsCleanUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // DecodeUtf8 moves `i` past what it read. A correctly encoded U+FFFD in the input also gives
    // false.
    if (DecodeUtf8(bytes, i) == 0xFFFD) return false;
  }
  return true;
}

namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

char32_t Unit(wchar_t c) { return static_cast<char32_t>(static_cast<char16_t>(c)); }

}  // namespace

void AppendVisibleText(std::wstring_view text, std::string& out) {
  const std::size_t start = out.size();
  // Room for the worst case, cut back at the end, so PutUtf8 can write unchecked.
  out.resize(start + kMostVisibleBytes * text.size());
  char* next = out.data() + start;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t c = Unit(text[i]);
    if (IsHighSurrogate(c) && i + 1 < size && IsLowSurrogate(Unit(text[i + 1]))) {
      const char32_t low = Unit(text[++i]);
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600: four bytes from two
      // units, within the room reserved.
      next = PutUtf8(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), next);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      next = PutUtf8(0xFFFD, next);
    } else {
      next = PutVisible(c, next);
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::string VisibleText(std::wstring_view text) {
  std::string out;
  AppendVisibleText(text, out);
  return out;
}

void AppendVisibleBytes(std::string_view bytes, std::string& out, bool up_to_nul) {
  ForVisibleBytes(bytes, up_to_nul, [&out](std::string_view piece) { out.append(piece); });
}

std::string VisibleBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendVisibleBytes(bytes, out);
  return out;
}

}  // namespace corvane
