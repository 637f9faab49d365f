// Conversions between UTF-8 and wide strings of UTF-16 code units (also where wchar_t is wider).
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Invalid or truncated sequences become U+FFFD, one per offending byte.
std::wstring WideFromUtf8(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace corvane
