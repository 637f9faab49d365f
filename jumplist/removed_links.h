// How the Shell tells that a link of a new list is one the user removed from the jump list: path
// and title compared without letter case, arguments exactly (the best public evidence; not
// verified on Windows). The stand-in refuses a category by this rule, and the checker predicts the
// refusal by it. Letter case is folded for ASCII and Latin-1, the only letters a list's bytes make.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

inline wchar_t FoldLetterCase(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

// Text kept as the bytes it came from holds the same code units as wide text.
inline wchar_t CodeUnit(wchar_t c) { return c; }
inline wchar_t CodeUnit(char c) { return static_cast<unsigned char>(c); }

template <typename Char>
bool SameButForLetterCaseOf(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldLetterCase(CodeUnit(a[i])) != FoldLetterCase(CodeUnit(b[i]))) return false;
  }
  return true;
}

inline bool SameButForLetterCase(std::wstring_view a, std::wstring_view b) {
  return SameButForLetterCaseOf(a, b);
}
inline bool SameButForLetterCase(std::string_view a, std::string_view b) {
  return SameButForLetterCaseOf(a, b);
}

struct LinkText {
  std::wstring_view path;
  std::wstring_view arguments;
  std::wstring_view title;
};

inline bool IsRemovedLink(const LinkText& link, const LinkText& removed) {
  return SameButForLetterCase(link.path, removed.path) && link.arguments == removed.arguments &&
         SameButForLetterCase(link.title, removed.title);
}

}  // namespace corvane
