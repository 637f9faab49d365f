// Names a parameterised case: after its `name` field in the test's name, as GoogleTest wants it
// (letters and digits), and in a failure's message through the case's own PrintTo, which can use
// PrintText for text that holds control or high characters.
#pragma once

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvane::testing {

struct NameOfCase {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.name;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

// Writes text in quotes, printable ASCII as it is and every other unit as \x.. or \u....
template <class Char>
void PrintText(std::basic_string_view<Char> text, std::ostream* os) {
  *os << '"';
  for (const Char c : text) {
    const auto unit = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
    if (unit >= 0x20 && unit < 0x7f && unit != '"' && unit != '\\') {
      *os << static_cast<char>(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, unit < 0x100 ? "\\x%02lx" : "\\u%04lx", unit);
      *os << escape;
    }
  }
  *os << '"';
}

inline void PrintText(std::string_view text, std::ostream* os) { PrintText<char>(text, os); }
inline void PrintText(std::wstring_view text, std::ostream* os) { PrintText<wchar_t>(text, os); }

}  // namespace corvane::testing
