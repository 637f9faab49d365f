// The one rule by which every output form shows text it cannot hold as it is. Each character of a
// list is one byte of it (U+0000 to U+00FF), as the Shell receives it:
// - C0 controls and DEL become their Control Pictures (NUL is U+2400, TAB U+2409, DEL U+2421);
// - C1 controls (U+0080 to U+009F), which no form shows, become \xNN with the byte in hex;
// - an unpaired surrogate (only in text from the command line) becomes U+FFFD;
// - everything else is written as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

std::string VisibleText(std::wstring_view text);

// The same, appended to `out`, for writers that reuse one buffer.
void AppendVisibleText(std::wstring_view text, std::string& out);

// The same for what the Shell keeps of a field of the list (ShellText in list_recorder.h): the
// text up to its first NUL.
void AppendShellText(std::wstring_view field, std::string& out);

// Appends the visible form of one character.
void AppendVisible(char32_t c, std::string& out);

}  // namespace corvane
