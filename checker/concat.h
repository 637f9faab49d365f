// Building the checker's messages: one call joins the pieces, where a chain of + would make a
// temporary string, and the code to free it, at every step.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane {

std::string Concat(std::initializer_list<std::string_view> pieces);

// Appends the pieces to `text`.
void Append(std::string& text, std::initializer_list<std::string_view> pieces);

// A number in decimal, as the piece of a message.
class Decimal {
 public:
  explicit Decimal(std::size_t value);
  operator std::string_view() const { return std::string_view(digits_ + start_, kSize - start_); }

 private:
  static constexpr std::size_t kSize = 24;
  char digits_[kSize];
  std::size_t start_ = kSize;
};

}  // namespace corvane
