/*
 * Joins text, numbers and quoted list text into one string: Append walks the format from mark to
 * mark, and each piece writes itself onto the end.
 */
#include "checker/concat.h"

#include "checker/visible_text.h"

namespace corvane {

void Piece::AppendTo(std::string& text) const {
  switch (kind_) {
    case Kind::kText:
      text.append(static_cast<const char*>(data_), size_);
      break;
    case Kind::kNumber:
      text.append(Decimal(size_));
      break;
    case Kind::kQuoted:
      text.push_back('"');
      AppendVisibleText(std::wstring_view(static_cast<const wchar_t*>(data_), size_), text);
      text.push_back('"');
      break;
  }
}

void Append(std::string& text, std::string_view format, std::initializer_list<Piece> pieces) {
  const Piece* next = pieces.begin();
  // Ends with whichever runs out first; a {} left without a piece stays as written.
  for (std::size_t mark = format.find("{}"); mark != std::string_view::npos && next != pieces.end();
       mark = format.find("{}")) {
    text.append(format.substr(0, mark));
    next++->AppendTo(text);
    format.remove_prefix(mark + 2);
  }
  text.append(format);
}

std::string Concat(std::string_view format, std::initializer_list<Piece> pieces) {
  std::string text;
  Append(text, format, pieces);
  return text;
}

Decimal::Decimal(std::size_t value) {
  do {
    // Filled from the end backwards: 120 stores 0, 2, 1 and reads 120. 0 still gets its one digit.
    digits_[--start_] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
}

}  // namespace corvane
