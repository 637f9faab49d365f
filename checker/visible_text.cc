#include "checker/visible_text.h"

#include "platform/unicode.h"

namespace corvane {

namespace {

// The longest form of one UTF-16 unit: \xNN, or three bytes of UTF-8 (a surrogate pair makes four
// bytes of two units).
constexpr std::size_t kMostBytesPerUnit = 4;

// One character that is not a surrogate, in its visible form.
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

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

void AppendVisible(char32_t c, std::string& out) {
  char bytes[kMostBytesPerUnit];
  out.append(bytes, static_cast<std::size_t>(PutVisible(c, bytes) - bytes));
}

namespace {

char32_t Unit(wchar_t c) { return static_cast<char32_t>(static_cast<char16_t>(c)); }

// Printable ASCII, U+0020 to U+007E, which every form shows as it is.
bool IsPlain(char32_t c) { return c - 0x20 < 0x5F; }

void AppendVisibleUnits(std::wstring_view text, std::string& out, bool up_to_nul) {
  const std::size_t start = out.size();
  out.resize(start + kMostBytesPerUnit * text.size());
  char* next = out.data() + start;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t c = Unit(text[i]);
    if (IsPlain(c)) {
      *next++ = static_cast<char>(c);
    } else if (c == 0 && up_to_nul) {
      break;
    } else if (IsHighSurrogate(c) && i + 1 < size && IsLowSurrogate(Unit(text[i + 1]))) {
      const char32_t low = Unit(text[++i]);
      next = PutUtf8(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), next);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      next = PutUtf8(0xFFFD, next);
    } else {
      next = PutVisible(c, next);
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

}  // namespace

void AppendVisibleText(std::wstring_view text, std::string& out) {
  AppendVisibleUnits(text, out, /*up_to_nul=*/false);
}

void AppendShellText(std::wstring_view field, std::string& out) {
  AppendVisibleUnits(field, out, /*up_to_nul=*/true);
}

std::string VisibleText(std::wstring_view text) {
  std::string out;
  AppendVisibleText(text, out);
  return out;
}

}  // namespace corvane
