/*
 * Builds messages from a format string whose "{}" marks are filled, in order, by typed pieces.
 * RenderMessage walks the format and hands each stretch of text to a PartSink, a callback with a
 * context pointer, so the same walk serves both strings and a BlockWriter. Append and Concat
 * collect the parts in a std::string, while Say writes them out, through a local buffer when an
 * escape is asked for.
 */
#include "checker/concat.h"

#include <cstring>

#include "checker/visible_text.h"

namespace corvane {

void Piece::Render(const PartSink& put) const {
  switch (kind_) {
    case Kind::kText:
      put(bytes());
      return;
    case Kind::kNumber:
      put(Decimal(size_));
      return;
    case Kind::kQuoted:
      put("\"");
      ForVisibleBytes(bytes(), /*up_to_nul=*/false, put);
      put("\"");
      return;
    case Kind::kQuotedUtf8:
      put("\"");
      ForVisibleUtf8(bytes(), put);
      put("\"");
      return;
    case Kind::kFieldList: {
      // Split at the commas as the command loop splits an item line.
      const std::string_view text = bytes();
      // Counts only the fields shown, so the lead-in comes before the first non-empty one: "a,,b"
      // gives ; the fields: "a", "b", and a text empty or all commas puts nothing.
      std::size_t count = 0;
      for (std::size_t start = 0; start < text.size();) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > start) {
          put(count++ == 0 ? "; the fields: " : ", ");
          Quoted(text.substr(start, comma - start)).Render(put);
        }
        start = comma + 1;
      }
      return;
    }
  }
}

void RenderMessage(std::string_view format, const Piece* pieces, std::size_t count,
                   const PartSink& put) {
  const Piece* const end = pieces + count;
  // Only the format is searched, so a "{}" inside a piece's own text is never taken for a mark.
  for (std::size_t mark = format.find("{}"); mark != std::string_view::npos && pieces != end;
       mark = format.find("{}")) {
    put(format.substr(0, mark));
    pieces++->Render(put);
    format.remove_prefix(mark + 2);
  }
  // With too few pieces the remaining marks come out as literal "{}"; surplus pieces are ignored.
  put(format);
}

void AppendMessage(std::string& text, std::string_view format, const Piece* pieces,
                   std::size_t count) {
  const PartSink sink{[](void* context, std::string_view part) {
                        static_cast<std::string*>(context)->append(part);
                      },
                      &text};
  RenderMessage(format, pieces, count, sink);
}

void Append(std::string& text, std::string_view format, std::initializer_list<Piece> pieces) {
  AppendMessage(text, format, pieces.begin(), pieces.size());
}

std::string Concat(std::string_view format, std::initializer_list<Piece> pieces) {
  std::string text;
  Append(text, format, pieces);
  return text;
}

void Say(BlockWriter& out, Escape escape, std::string_view format, const Piece* pieces,
         std::size_t count) {
  if (escape == Escape::kNone) {
    const PartSink sink{
        [](void* context, std::string_view part) { static_cast<BlockWriter*>(context)->Put(part); },
        &out};
    RenderMessage(format, pieces, count, sink);
    return;
  }
  // A message comes in many small parts, and each escape is of one byte: the parts are gathered
  // and escaped together, which costs each the copy alone.
  struct Gathered {
    Gathered(BlockWriter& to, Escape how) : out(to), escape(how) {}
    BlockWriter& out;
    Escape escape;
    std::size_t size = 0;
    char held[512];
    void Flush() {
      out.Put(std::string_view(held, size), escape);
      size = 0;
    }
  } gathered{out, escape};
  const PartSink sink{[](void* context, std::string_view part) {
                        auto& to = *static_cast<Gathered*>(context);
                        // With 500 bytes held, a part of 20 exceeds the 12 left, so the 500 go out
                        // first and the part starts the buffer anew.
                        if (part.size() > sizeof to.held - to.size) {
                          to.Flush();
                          // A part over 512 bytes can never fit; it goes straight out, in order
                          // because the buffer was just flushed.
                          if (part.size() > sizeof to.held) {
                            to.out.Put(part, to.escape);
                            return;
                          }
                        }
                        std::memcpy(to.held + to.size, part.data(), part.size());
                        to.size += part.size();
                      },
                      &gathered};
  RenderMessage(format, pieces, count, sink);
  // Whatever is still held has not reached the writer yet; without this the message would lose its
  // tail.
  gathered.Flush();
}

}  // namespace corvane
