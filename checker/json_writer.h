// A small JSON writer for the checker's output documents. The checker only writes JSON, so what is
// needed is the escaping of RFC 8259, section 7, and the commas; a library would add more to the
// exe than the whole of this.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "checker/block_writer.h"

namespace corvane {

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

  // An element of an array that is an object, written at once where the caller took room for
  // it: kLineRoom for each of its lines and NameRoom for each member's name, besides the values.
  // Only where FitsAtOnce, as its lines then need no more than that.
  static constexpr std::size_t kLineRoom = 2 + kBlanks.size();
  static constexpr std::size_t NameRoom(std::string_view name) { return name.size() + 5; }
  bool FitsAtOnce() const { return 2 * static_cast<std::size_t>(depth_ + 1) <= kBlanks.size(); }
  char* BeginObjectAt(char* out) {
    out = LineAt(out, !first_);
    *out++ = '{';
    ++depth_;
    first_ = true;
    return out;
  }
  // A member's name, and the quote that opens its value where `open_string` is set; returns
  // where the value goes.
  char* KeyAt(char* out, std::string_view name, bool open_string = false) {
    out = LineAt(out, !first_);
    first_ = false;
    return NameAt(out, name, open_string);
  }
  char* EndObjectAt(char* out) {
    --depth_;
    if (!first_) out = LineAt(out, false);
    *out++ = '}';
    first_ = false;
    return out;
  }

  // Ends the document with a LF and writes what is left of it.
  void Finish();

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();

  // The comma after the value before where `comma` is set, and a line at the depth's indent,
  // at `out`, which has room for kLineRoom bytes; returns where the line goes on.
  char* LineAt(char* out, bool comma) const {
    *out = ',';
    out += comma;
    *out++ = '\n';
    // All of the run at once, of which what is past the indent is written over next.
    std::memcpy(out, kBlanks.data(), kBlanks.size());
    return out + 2 * static_cast<std::size_t>(depth_);
  }
  // The same in the block, with room for `more` bytes where the line goes on.
  char* NewLine(bool comma, std::size_t more) {
    if (2 * static_cast<std::size_t>(depth_) > kBlanks.size()) return DeepLine(comma, more);
    return LineAt(out_.Room(kLineRoom + more), comma);
  }
  char* DeepLine(bool comma, std::size_t more);
  // A member's name, and the quote that opens its value where `open_string` is set, at `out`,
  // which has room for NameRoom(name); returns where the value goes on.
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
    char* out = NewLine(!first_, NameRoom(name) + more);
    first_ = false;
    return NameAt(out, name, open_string);
  }

  BlockWriter& out_;
  int depth_ = 0;
  bool first_ = true;
  bool after_key_ = false;
};

}  // namespace corvane
