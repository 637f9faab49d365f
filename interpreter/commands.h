// The command language: prefixes that are matched at the start of a line, and the syntax lines
// that answer malformed input (the usage text shows the same three, through WriteCommandSyntax).
#pragma once

#include <string_view>

namespace corvane {

inline constexpr std::wstring_view ItemPrefix = L"item ";
inline constexpr std::wstring_view SeparatorPrefix = L"separator ";
inline constexpr std::wstring_view ExitPrefix = L"exit";

inline constexpr std::string_view ItemSyntax =
    "item [category name],[executable path],[arguments],[name]";
inline constexpr std::string_view SeparatorSyntax = "separator [category name]";
inline constexpr std::string_view ExitSyntax = "exit";

}  // namespace corvane
