#include "checker/concat.h"

#include "checker/visible_text.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// Calls `field` with each non-empty field of `text`, split at its commas as the command loop
// splits an item line.
template <typename Field>
void ForEachField(std::string_view text, Field&& field) {
  std::size_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start)
      field(count++ == 0 ? "; the fields: " : ", ", text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

void Piece::AppendTo(std::string& text) const {
  switch (kind_) {
    case Kind::kText:
      text.append(bytes());
      break;
    case Kind::kNumber:
      text.append(Decimal(size_));
      break;
    case Kind::kQuoted:
      text.push_back('"');
      AppendVisibleBytes(bytes(), text);
      text.push_back('"');
      break;
    case Kind::kQuotedUtf8: {
      text.push_back('"');
      const std::string_view utf8 = bytes();
      for (std::size_t i = 0; i < utf8.size();) {
        char one[kMostVisibleBytes];
        text.append(one, static_cast<std::size_t>(PutVisible(DecodeUtf8(utf8, i), one) - one));
      }
      text.push_back('"');
      break;
    }
    case Kind::kFieldList:
      ForEachField(bytes(), [&text](std::string_view before, std::string_view field) {
        text.append(before);
        Quoted(field).AppendTo(text);
      });
      break;
  }
}

void Piece::WriteTo(BlockWriter& out, Escape escape) const {
  switch (kind_) {
    case Kind::kText:
      out.Put(bytes(), escape);
      break;
    case Kind::kNumber:
      out.PutNumber(size_);
      break;
    case Kind::kQuoted:
      out.Put('"', escape);
      out.PutVisible(bytes(), escape);
      out.Put('"', escape);
      break;
    case Kind::kQuotedUtf8:
      out.Put('"', escape);
      out.PutVisibleUtf8(bytes(), escape);
      out.Put('"', escape);
      break;
    case Kind::kFieldList:
      ForEachField(bytes(), [&out, escape](std::string_view before, std::string_view field) {
        out.Put(before, escape);
        Quoted(field).WriteTo(out, escape);
      });
      break;
  }
}

void Append(std::string& text, std::string_view format, std::initializer_list<Piece> pieces) {
  const Piece* next = pieces.begin();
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

void Say(BlockWriter& out, Escape escape, std::string_view format, const Piece* pieces,
         std::size_t count) {
  const Piece* const end = pieces + count;
  for (std::size_t mark = format.find("{}"); mark != std::string_view::npos && pieces != end;
       mark = format.find("{}")) {
    out.Put(format.substr(0, mark), escape);
    pieces++->WriteTo(out, escape);
    format.remove_prefix(mark + 2);
  }
  out.Put(format, escape);
}

Decimal::Decimal(std::size_t value) {
  do {
    digits_[--start_] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
}

}  // namespace corvane
