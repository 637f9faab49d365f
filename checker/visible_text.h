// The one rule by which every output form shows text it cannot hold as it is. Each character of a
// list is one byte of it (U+0000 to U+00FF), as the Shell receives it:
// - C0 controls and DEL become their Control Pictures (NUL is U+2400, TAB U+2409, DEL U+2421);
// - C1 controls (U+0080 to U+009F), which no form shows, become \xNN with the byte in hex;
// - an unpaired surrogate (only in text from the command line) becomes U+FFFD;
// - everything else is written as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/unicode.h"

namespace corvane {

// Printable ASCII, U+0020 to U+007E, which every form shows as it is.
inline bool IsPrintableAscii(unsigned char c) {
  return static_cast<unsigned char>(c - 0x20) < 0x5F;
}

// The most bytes the visible form of one character takes.
inline constexpr std::size_t kMostVisibleBytes = 4;

// Writes the visible form of one character that is not a surrogate at `out` and returns the end
// of what it wrote.
char* PutVisible(char32_t c, char* out);

// Calls `put(std::string_view)` with the visible form of `bytes` (text of the list, a character
// per byte) in pieces: runs of printable ASCII whole, every other byte by itself. Up to its first
// NUL only where `up_to_nul` is set, as the Shell keeps a field.
template <typename Put>
void ForVisibleBytes(std::string_view bytes, bool up_to_nul, Put&& put) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    std::size_t run = i;
    while (run < size && IsPrintableAscii(data[run])) ++run;
    if (run > i) put(bytes.substr(i, run - i));
    if (run == size || (up_to_nul && data[run] == 0)) return;
    char one[kMostVisibleBytes];
    put(std::string_view(one, static_cast<std::size_t>(PutVisible(data[run], one) - one)));
    i = run + 1;
  }
}

// The same for text of the list read as UTF-8, which must be valid (IsCleanUtf8).
template <typename Put>
void ForVisibleUtf8(std::string_view utf8, Put&& put) {
  for (std::size_t i = 0; i < utf8.size();) {
    char one[kMostVisibleBytes];
    put(std::string_view(one,
                         static_cast<std::size_t>(PutVisible(DecodeUtf8(utf8, i), one) - one)));
  }
}

// Whether `bytes` are valid UTF-8 that decodes to no U+FFFD.
bool IsCleanUtf8(std::string_view bytes);

std::string VisibleText(std::wstring_view text);

// The same, appended to `out`, for writers that reuse one buffer.
void AppendVisibleText(std::wstring_view text, std::string& out);

// The same for bytes, each taken as one character, as the tool widens them.
std::string VisibleBytes(std::string_view bytes);
void AppendVisibleBytes(std::string_view bytes, std::string& out, bool up_to_nul = false);

}  // namespace corvane
