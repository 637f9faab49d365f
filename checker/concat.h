// Building the checker's messages: one call joins the pieces, where a chain of + would make a
// temporary string, and the code to free it, at every step. The pieces own nothing, so a list of
// them costs a call site no cleanup.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane {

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

// One piece of a message: UTF-8 text, a number, or text of the list in double quotes through
// the visible rule (visible_text.h).
class Piece {
 public:
  Piece(std::string_view text) : data_(text.data()), size_(text.size()) {}
  Piece(const char* text) : Piece(std::string_view(text)) {}
  Piece(const std::string& text) : Piece(std::string_view(text)) {}
  static Piece Number(std::size_t value) { return Piece(Kind::kNumber, nullptr, value); }
  static Piece Quoted(std::wstring_view text) {
    return Piece(Kind::kQuoted, text.data(), text.size());
  }

  void AppendTo(std::string& text) const;

 private:
  enum class Kind { kText, kNumber, kQuoted };
  Piece(Kind kind, const void* data, std::size_t size) : kind_(kind), data_(data), size_(size) {}

  Kind kind_ = Kind::kText;
  const void* data_;
  // The number itself for kNumber.
  std::size_t size_;
};

// Appends `format` to `text`, each {} in it replaced by the next of the pieces. A message is one
// text with its variable parts marked, so that a call site passes only those.
void Append(std::string& text, std::string_view format, std::initializer_list<Piece> pieces);

std::string Concat(std::string_view format, std::initializer_list<Piece> pieces);

}  // namespace corvane
