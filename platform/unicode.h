// Conversions between UTF-8 and wide strings of UTF-16 code units (also where wchar_t is wider).
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Invalid or truncated sequences become U+FFFD, one per offending byte.
std::wstring WideFromUtf8(std::string_view text);

// The code point that begins at `text[i]`, which must exist, with `i` moved past it; an invalid or
// truncated sequence gives U+FFFD and moves `i` by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The length of `text` without the bytes at its end that only begin a character, which a writer
// that gets the text in pieces holds back until the rest comes.
std::size_t WholeUtf8Prefix(std::string_view text);

// Writes the UTF-8 of one code point (1 to 4 bytes) at `out` and returns the end of what it wrote.
char* PutUtf8(char32_t code_point, char* out);

}  // namespace corvane
