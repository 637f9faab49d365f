#include "checker/visible_text.h"

#include "platform/unicode.h"

namespace corvane {

void AppendVisible(char32_t c, std::string& out) {
  if (c < 0x20 || c == 0x7F) {
    const char32_t picture = c == 0x7F ? 0x2421 : 0x2400 + c;
    out.push_back(static_cast<char>(0xE0 | (picture >> 12)));
    out.push_back(static_cast<char>(0x80 | ((picture >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (picture & 0x3F)));
  } else if (c >= 0x80 && c < 0xA0) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
  } else if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    const wchar_t unit = static_cast<wchar_t>(c);
    out += Utf8FromWide(std::wstring_view(&unit, 1));
  }
}

std::string VisibleText(std::wstring_view text) {
  std::string out;
  AppendVisibleText(text, out);
  return out;
}

void AppendVisibleText(std::wstring_view text, std::string& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool plain = i < text.size() && text[i] >= 0x20 && text[i] < 0x7F;
    if (plain) continue;
    if (i > start) {
      // A run of printable ASCII goes over in one step.
      const std::size_t at = out.size();
      out.resize(at + (i - start));
      for (std::size_t j = start; j < i; ++j) out[at + (j - start)] = static_cast<char>(text[j]);
    }
    if (i == text.size()) break;
    const auto c = static_cast<char32_t>(static_cast<char16_t>(text[i]));
    const bool high_surrogate = c >= 0xD800 && c < 0xDC00;
    if (high_surrogate && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out += Utf8FromWide(text.substr(i, 2));
      ++i;
    } else {
      AppendVisible(c, out);
    }
    start = i + 1;
  }
}

std::string VisibleBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) AppendVisible(static_cast<unsigned char>(byte), out);
  return out;
}

}  // namespace corvane
