/*
 * Converts text between UTF-8 and UTF-16 units held in wchar_t. Both directions copy the leading
 * ASCII run first and then go on one code point at a time: DecodeUtf8 feeds AppendUtf16 one way,
 * and PutUtf8 writes the bytes the other way. Malformed text never stops a conversion; U+FFFD
 * takes its place and the loop continues.
 */
#include "platform/unicode.h"

#include <type_traits>

namespace corvane {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(char32_t code_point, std::wstring& out) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<wchar_t>(code_point));
    return;
  }
  // U+1F600 leaves 0xF600 here; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
  // give 0xDE00.
  code_point -= 0x10000;
  out.push_back(static_cast<wchar_t>(0xD800 + (code_point >> 10)));
  out.push_back(static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF)));
}

void AppendUtf8(char32_t c, std::string& out) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(PutUtf8(c, bytes) - bytes));
}

// Most text that crosses here (names of files, arguments, a list's fields) is ASCII, a byte to a
// unit either way: its leading run goes across in one loop, without a test of room per unit.
template <typename Out, typename In>
std::size_t CopyAsciiRun(std::basic_string_view<In> text, std::basic_string<Out>& out) {
  // The unsigned cast matters where char is signed: byte 0xC3 would be negative there and pass for
  // ASCII.
  std::size_t run = 0;
  while (run < text.size() && static_cast<std::make_unsigned_t<In>>(text[run]) < 0x80) ++run;
  // This sets the whole length of `out`, so the string has to be empty on entry; the callers'
  // loops append after the run.
  out.resize(run);
  for (std::size_t i = 0; i < run; ++i) out[i] = static_cast<Out>(text[i]);
  return run;
}

}  // namespace

char* PutUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t code_point = 0;
  // The smallest code point that needs this length. E0 80 AF decodes to 0x2F, below 0x800, and is
  // refused as overlong. C0, C1 and F5 upwards can begin no valid sequence, so they leave `length`
  // at 0.
  char32_t minimum = 0;
  if (lead < 0x80) {
    length = 1;
    code_point = lead;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    code_point = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code_point = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    code_point = lead & 0x07;
    minimum = 0x10000;
  }
  bool valid = length != 0 && i + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    valid = (next & 0xC0) == 0x80;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  valid = valid && code_point >= minimum && code_point <= 0x10FFFF &&
          !(code_point >= 0xD800 && code_point < 0xE000);
  if (!valid) {
    // Moving by one byte lets a good character after a broken lead survive: C3 41 gives U+FFFD,
    // then 'A'.
    ++i;
    return kReplacement;
  }
  i += length;
  return code_point;
}

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = CopyAsciiRun(text, out);
  while (i < text.size()) AppendUtf16(DecodeUtf8(text, i), out);
  return out;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = CopyAsciiRun(text, out); i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<char16_t>(text[i]));
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size()) {
      const auto low = static_cast<char32_t>(static_cast<char16_t>(text[i + 1]));
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        // The low half is used up too; without this step it would come out again as U+FFFD.
        ++i;
        continue;
      }
    }
    AppendUtf8(unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit, out);
  }
  return out;
}

std::size_t WholeUtf8Prefix(std::string_view text) {
  std::size_t start = text.size();
  std::size_t continuation = 0;
  // Three continuation bytes are the most that a character can have, so the walk back to its lead
  // stops there.
  while (start > 0 && continuation < 3 && (text[start - 1] & 0xC0) == 0x80) {
    --start;
    ++continuation;
  }
  if (start == 0) return text.size();
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // For 61 E2 82, one continuation byte follows a lead of length 3, so the cut falls before E2 and
  // the result is 1.
  return length > continuation + 1 ? start - 1 : text.size();
}

}  // namespace corvane
