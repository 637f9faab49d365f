#include "checker/concat.h"

#include "checker/visible_text.h"

namespace corvane {

void Piece::AppendTo(std::string& text) const {
  switch (kind_) {
    case Kind::kText:
      text.append(text_);
      break;
    case Kind::kNumber:
      text.append(Decimal(number_));
      break;
    case Kind::kQuoted:
      text.push_back('"');
      AppendVisibleText(wide_, text);
      text.push_back('"');
      break;
  }
}

void Append(std::string& text, std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) piece.AppendTo(text);
}

std::string Concat(std::initializer_list<Piece> pieces) {
  std::string text;
  Append(text, pieces);
  return text;
}

Decimal::Decimal(std::size_t value) {
  do {
    digits_[--start_] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
}

}  // namespace corvane
