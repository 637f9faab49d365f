// A small JSON writer for the checker's output documents. The checker only writes JSON, so what is
// needed is the escaping of RFC 8259, section 7, and the commas; a library would add more to the
// exe than the whole of this.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "checker/block_writer.h"

namespace corvane {

// The fixed text of an array's elements that are objects of the same members, as pieces around
// the members' values: made once for the array's depth (JsonWriter::ElementFrame), an element
// written at once is then a copy of each piece and of its values.
class JsonObjectFrame {
 public:
  struct Member {
    std::string_view name;
    bool string = false;
  };
  // The room each piece is copied with, whatever its size.
  static constexpr std::size_t kPieceRoom = kJsonPieceRoom;
  static constexpr std::size_t kMostMembers = 5;

  // Whether every piece fits its room, so that the frame may be used.
  bool fits() const { return fits_; }
  std::size_t indent() const { return indent_; }
  // Piece i goes before member i's value, with the quote that opens a string; the piece after
  // the last member's closes the object. Writes it at `out`, which has room for kPieceRoom bytes,
  // and returns its end.
  char* Put(std::size_t piece, char* out) const {
    std::memcpy(out, text_[piece], kPieceRoom);
    return out + size_[piece];
  }
  // The pieces from `piece` on, one each kPieceRoom bytes, and their sizes.
  const char* pieces(std::size_t piece) const { return text_[piece]; }
  const unsigned char* sizes(std::size_t piece) const { return size_ + piece; }

 private:
  friend class JsonWriter;
  char text_[kMostMembers + 1][kPieceRoom] = {};
  unsigned char size_[kMostMembers + 1] = {};
  std::size_t indent_ = ~std::size_t{0};
  bool fits_ = false;
};

// Writes through the block writer as it goes, so that a large list's document is never held whole
// and costs no memory of its own.
class JsonWriter {
  // Two blanks of indent per level keep the document readable in a diff and in a log; an indent
  // is copied from this run of them.
  static constexpr std::string_view kBlanks = "                                ";

 public:
  explicit JsonWriter(BlockWriter& out) : out_(out) {}

  // Containers; a member's name is given before its value with Key.
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // `name` is the writer's own, which needs no escape.
  void Key(std::string_view name) {
    out_.Advance(PutKey(name, 0));
    after_key_ = true;
  }
  // A member whose value is a container.
  void BeginObject(std::string_view name);
  void BeginArray(std::string_view name);

  void String(std::string_view utf8);
  // Text of the list as it is, every character of it (BlockWriter::PutJsonExact).
  void ExactString(std::string_view bytes);
  // Text from the command line as it is, every UTF-16 unit of it.
  void ExactString(std::wstring_view text);
  void Number(std::size_t value);
  void Bool(bool value);
  void Null();
  // A string whose content the caller writes through out() with Escape::kJson.
  void BeginString();
  void EndString() { out_.Put('"'); }
  BlockWriter& out() { return out_; }

  // Shortcuts for a member, each of which writes the fixed text before its value at once.
  void Member(std::string_view name, std::string_view utf8) {
    out_.Advance(PutKey(name, 0, /*open_string=*/true));
    out_.Put(utf8, Escape::kJson);
    EndString();
  }
  void ExactMember(std::string_view name, std::string_view bytes) {
    out_.Advance(PutKey(name, 0, /*open_string=*/true));
    out_.PutJsonExact(bytes);
    EndString();
  }
  void ExactMember(std::string_view name, std::wstring_view text);
  void Member(std::string_view name, std::size_t value) {
    out_.Advance(PutDecimal(value, PutKey(name, kMostDigits)));
  }

  // An element of an array, written at once where the caller took room for it: the comma before
  // it unless it is the first, at `out`; returns where the element goes.
  char* ElementAt(char* out) {
    *out = ',';
    out += !first_;
    first_ = false;
    return out;
  }
  // The frame of an object with `members` as an element of the array the writer is in.
  JsonObjectFrame ElementFrame(std::span<const JsonObjectFrame::Member> members) const;
  std::size_t ElementIndent() const { return 2 * static_cast<std::size_t>(depth_); }

  // Ends the document with a LF and writes what is left of it.
  void Finish();

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();

  // The comma after the value before where `comma` is set, and a line at the depth's indent,
  // at `out`, which has room for kLineRoom bytes; returns where the line goes on.
  char* LineAt(char* out, bool comma) const { return LineAt(out, comma, ElementIndent()); }
  // The same at an indent of `blanks`, no more than kBlanks.size().
  static char* LineAt(char* out, bool comma, std::size_t blanks) {
    *out = ',';
    out += comma;
    *out++ = '\n';
    // All of the run at once, of which what is past the indent is written over next.
    std::memcpy(out, kBlanks.data(), kBlanks.size());
    return out + blanks;
  }
  static constexpr std::size_t kLineRoom = 2 + kBlanks.size();
  // The same in the block, with room for `more` bytes where the line goes on.
  char* NewLine(bool comma, std::size_t more) {
    if (2 * static_cast<std::size_t>(depth_) > kBlanks.size()) return DeepLine(comma, more);
    return LineAt(out_.Room(kLineRoom + more), comma);
  }
  char* DeepLine(bool comma, std::size_t more);
  // A member's name, and the quote that opens its value where `open_string` is set, at `out`,
  // which has room for 5 bytes more than the name; returns where the value goes on.
  static char* NameAt(char* out, std::string_view name, bool open_string) {
    *out++ = '"';
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    std::memcpy(out, "\": \"", 4);
    return out + 3 + open_string;
  }
  // A member's name on its line, as NameAt; returns where the value goes on, with room for
  // `more` bytes there.
  char* PutKey(std::string_view name, std::size_t more, bool open_string = false) {
    char* out = NewLine(!first_, name.size() + 5 + more);
    first_ = false;
    return NameAt(out, name, open_string);
  }

  BlockWriter& out_;
  int depth_ = 0;
  bool first_ = true;
  bool after_key_ = false;
};

}  // namespace corvane
