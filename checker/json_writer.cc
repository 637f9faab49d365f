/*
 * Lays out an indented JSON document from a sequence of calls, with three pieces of state: the
 * depth, whether the next value is the first in its container, and whether a key was just written.
 * Values written singly pass through BeforeValue, which settles the comma and the line before
 * them. ElementFrame lays out the same text ahead of time for objects that repeat in an array.
 */
#include "checker/json_writer.h"

namespace corvane {

void JsonWriter::Finish() {
  out_.Put('\n');
  out_.Flush();
}

char* JsonWriter::DeepLine(bool comma, std::size_t more) {
  char* out = out_.Room(2 + more);
  *out = ',';
  // The comma is stored either way, and the line feed overwrites it where none is wanted.
  out += comma;
  *out++ = '\n';
  out_.Advance(out);
  // At depth 20 the 40 blanks go out as 32 and then 8.
  for (std::size_t blanks = 2 * static_cast<std::size_t>(depth_); blanks > 0;) {
    const std::size_t count = blanks < kBlanks.size() ? blanks : kBlanks.size();
    out_.Put(kBlanks.substr(0, count));
    blanks -= count;
  }
  return out_.Room(more);
}

JsonObjectFrame JsonWriter::ElementFrame(std::span<const JsonObjectFrame::Member> members) const {
  JsonObjectFrame frame;
  frame.indent_ = ElementIndent();
  frame.fits_ =
      members.size() <= JsonObjectFrame::kMostMembers && frame.indent_ + 2 <= kBlanks.size();
  if (!frame.fits_) return frame;
  // Each piece as the member calls would write it, then kept where it fits.
  std::size_t piece = 0;
  // The quote that closes a string value belongs to the piece after it, so this carries over from
  // one member to the next.
  bool after_string = false;
  const auto keep = [&frame, &piece](const char* text, const char* end) {
    const auto size = static_cast<std::size_t>(end - text);
    // One piece that is too long leaves fits_ false for good, whatever the later ones do.
    frame.fits_ = frame.fits_ && size <= JsonObjectFrame::kPieceRoom;
    if (frame.fits_) std::memcpy(frame.text_[piece], text, size);
    frame.size_[piece++] = static_cast<unsigned char>(size);
  };
  for (const JsonObjectFrame::Member& member : members) {
    // This must come before NameAt, as `text` has room for a name of at most kPieceRoom bytes.
    if (member.name.size() > JsonObjectFrame::kPieceRoom) {
      frame.fits_ = false;
      return frame;
    }
    char text[2 * kLineRoom + JsonObjectFrame::kPieceRoom + 8];
    char* end = text;
    if (piece == 0) {
      // No comma here: ElementAt puts the one between elements.
      end = LineAt(end, false, frame.indent_);
      *end++ = '{';
    }
    *end = '"';
    end += after_string;
    end = LineAt(end, piece != 0, frame.indent_ + 2);
    keep(text, NameAt(end, member.name, member.string));
    after_string = member.string;
  }
  char text[2 * kLineRoom];
  char* end = text;
  *end = '"';
  end += after_string;
  end = LineAt(end, false, frame.indent_);
  *end++ = '}';
  keep(text, end);
  return frame;
}

void JsonWriter::BeforeValue() {
  // A value after its key stays on the key's line, and the key has already written any comma.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ > 0) out_.Advance(NewLine(!first_, 0));
  first_ = false;
}

// The line is written before the depth rises, so the bracket stands at its parent's indent.
void JsonWriter::Open(char bracket) {
  BeforeValue();
  out_.Put(bracket);
  ++depth_;
  first_ = true;
}

// The depth drops first, to line the bracket up with the line that opened it. An empty container
// closes on the same line, as []. Clearing first_ makes the next value in the parent take a comma.
void JsonWriter::Close(char bracket) {
  --depth_;
  if (!first_) out_.Advance(NewLine(false, 0));
  out_.Put(bracket);
  first_ = false;
}

void JsonWriter::BeginObject(std::string_view name) {
  Key(name);
  Open('{');
}

void JsonWriter::BeginArray(std::string_view name) {
  Key(name);
  Open('[');
}

void JsonWriter::BeginString() {
  BeforeValue();
  out_.Put('"');
}

void JsonWriter::String(std::string_view utf8) {
  BeginString();
  out_.Put(utf8, Escape::kJson);
  EndString();
}

void JsonWriter::ExactString(std::string_view bytes) {
  BeginString();
  out_.PutJsonExact(bytes);
  EndString();
}

void JsonWriter::ExactString(std::wstring_view text) {
  BeginString();
  out_.PutJsonExactWide(text);
  EndString();
}

void JsonWriter::ExactMember(std::string_view name, std::wstring_view text) {
  Key(name);
  ExactString(text);
}

void JsonWriter::Number(std::size_t value) {
  BeforeValue();
  out_.PutNumber(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_.Put(value ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::Null() {
  BeforeValue();
  out_.Put(std::string_view("null"));
}

}  // namespace corvane
