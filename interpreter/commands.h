// The command language: prefixes that are matched at the start of a line, and the syntax lines
// that answer malformed input (the usage text shows the same three).
#pragma once

#include <string_view>

#include "platform/console.h"

namespace corvane {

inline constexpr std::wstring_view ItemPrefix = L"item ";
inline constexpr std::wstring_view SeparatorPrefix = L"separator ";
inline constexpr std::wstring_view ExitPrefix = L"exit";

inline constexpr std::string_view kItemSyntax =
    "item [category name],[executable path],[arguments],[name]";
inline constexpr std::string_view kSeparatorSyntax = "separator [category name]";
inline constexpr std::string_view kExitSyntax = "exit";

// The three syntax lines, each after one tab.
void WriteCommandSyntax(TextOutput& output);

}  // namespace corvane
