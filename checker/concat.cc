#include "checker/concat.h"

namespace corvane {

void Append(std::string& text, std::initializer_list<std::string_view> pieces) {
  std::size_t size = text.size();
  for (std::string_view piece : pieces) size += piece.size();
  text.reserve(size);
  for (std::string_view piece : pieces) text.append(piece);
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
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
