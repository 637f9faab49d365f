// Building the checker's messages: one call joins the pieces, where a chain of + would make a
// temporary string, and the code to free it, at every step. The pieces own nothing, so a list of
// them costs a call site no cleanup, and a problem can keep its message as the pieces it is made
// of until a form writes it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "checker/block_writer.h"

namespace corvane {

// A number in decimal, as the piece of a message.
class Decimal {
 public:
  explicit Decimal(std::size_t value)
      : size_(static_cast<std::size_t>(PutDecimal(value, digits_) - digits_)) {}
  operator std::string_view() const { return std::string_view(digits_, size_); }

 private:
  char digits_[kMostDigits];
  std::size_t size_;
};

// Where a message goes, a part at a time: one call through a pointer, so that the pieces are
// rendered by one copy of the code whatever takes them.
struct PartSink {
  void (*put)(void* context, std::string_view part);
  void* context;
  void operator()(std::string_view part) const { put(context, part); }
};

// One piece of a message: UTF-8 text, a number, or text of the list in double quotes through
// the visible rule (visible_text.h).
class Piece {
 public:
  Piece() = default;
  Piece(std::string_view text) : data_(text.data()), size_(text.size()) {}
  Piece(const char* text) : Piece(std::string_view(text)) {}
  Piece(const std::string& text) : Piece(std::string_view(text)) {}
  static Piece Number(std::size_t value) { return Piece(Kind::kNumber, nullptr, value); }
  // Text of the list, a character per byte.
  static Piece Quoted(std::string_view bytes) {
    return Piece(Kind::kQuoted, bytes.data(), bytes.size());
  }
  // Text of the list as it would read as UTF-8, which it must be (IsCleanUtf8).
  static Piece QuotedUtf8(std::string_view bytes) {
    return Piece(Kind::kQuotedUtf8, bytes.data(), bytes.size());
  }
  // The non-empty fields of the text after "item ", each quoted, after "; the fields: " and
  // between ", ", or nothing where there is none.
  static Piece FieldList(std::string_view bytes) {
    return Piece(Kind::kFieldList, bytes.data(), bytes.size());
  }

  // Hands the piece's UTF-8 text to `put`, in parts.
  void Render(const PartSink& put) const;

 private:
  enum class Kind { kText, kNumber, kQuoted, kQuotedUtf8, kFieldList };
  Piece(Kind kind, const void* data, std::size_t size) : kind_(kind), data_(data), size_(size) {}
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

  Kind kind_ = Kind::kText;
  const void* data_ = nullptr;
  // The number itself for kNumber.
  std::size_t size_ = 0;
};

// Hands `format` to `put` in parts, each {} in it replaced by the next of the pieces. A message is
// one text with its variable parts marked, so that a call site passes only those.
void RenderMessage(std::string_view format, const Piece* pieces, std::size_t count,
                   const PartSink& put);

// The same into `text`.
void AppendMessage(std::string& text, std::string_view format, const Piece* pieces,
                   std::size_t count);

// Appends the message to `text`.
void Append(std::string& text, std::string_view format, std::initializer_list<Piece> pieces);

std::string Concat(std::string_view format, std::initializer_list<Piece> pieces);

// The same, written through `escape`.
void Say(BlockWriter& out, Escape escape, std::string_view format, const Piece* pieces,
         std::size_t count);

}  // namespace corvane
