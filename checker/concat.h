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
  Piece(std::string_view text) : text_(text) {}
  Piece(const char* text) : text_(text) {}
  Piece(const std::string& text) : text_(text) {}
  Piece(const Decimal& number) : text_(number) {}
  static Piece Number(std::size_t value) {
    Piece piece;
    piece.kind_ = Kind::kNumber;
    piece.number_ = value;
    return piece;
  }
  static Piece Quoted(std::wstring_view text) {
    Piece piece;
    piece.kind_ = Kind::kQuoted;
    piece.wide_ = text;
    return piece;
  }

  void AppendTo(std::string& text) const;

 private:
  Piece() = default;
  enum class Kind { kText, kNumber, kQuoted };
  Kind kind_ = Kind::kText;
  std::string_view text_;
  std::wstring_view wide_;
  std::size_t number_ = 0;
};

std::string Concat(std::initializer_list<Piece> pieces);

// Appends the pieces to `text`.
void Append(std::string& text, std::initializer_list<Piece> pieces);

}  // namespace corvane
