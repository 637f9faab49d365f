// The command language: prefixes that are matched at the start of a line, and the syntax lines
// that answer malformed input (the usage text shows the same three, through WriteCommandSyntax).
#pragma once

#include <string_view>

namespace corvane {

// ASCII, so that they are matched unit by unit in a line of bytes and in a line of wide characters.
inline constexpr std::string_view ItemPrefix = "item ";
inline constexpr std::string_view SeparatorPrefix = "separator ";
inline constexpr std::string_view ExitPrefix = "exit";

inline constexpr std::string_view ItemSyntax =
    "item [category name],[executable path],[arguments],[name]";
inline constexpr std::string_view SeparatorSyntax = "separator [category name]";
inline constexpr std::string_view ExitSyntax = "exit";

}  // namespace corvane
