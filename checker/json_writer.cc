#include "checker/json_writer.h"

namespace corvane {

void JsonWriter::Finish() {
  out_.Put('\n');
  out_.Flush();
}

// Two blanks of indent per level keep the document readable in a diff and in a log.
void JsonWriter::Indent() {
  static constexpr std::string_view kLineAndBlanks =
      "\n                                                                ";
  std::size_t blanks = static_cast<std::size_t>(2 * depth_);
  std::size_t first = blanks < kLineAndBlanks.size() ? blanks : kLineAndBlanks.size() - 1;
  out_.Put(kLineAndBlanks.substr(0, 1 + first));
  for (blanks -= first; blanks > 0;) {
    const std::size_t count =
        blanks < kLineAndBlanks.size() - 1 ? blanks : kLineAndBlanks.size() - 1;
    out_.Put(kLineAndBlanks.substr(1, count));
    blanks -= count;
  }
}

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ > 0) {
    if (!first_) out_.Put(',');
    Indent();
  }
  first_ = false;
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  out_.Put(bracket);
  ++depth_;
  first_ = true;
}

void JsonWriter::Close(char bracket) {
  --depth_;
  if (!first_) Indent();
  out_.Put(bracket);
  first_ = false;
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_.PutQuotedKey(name);
  after_key_ = true;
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

void JsonWriter::Member(std::string_view name, std::string_view utf8) {
  Key(name);
  String(utf8);
}

void JsonWriter::Member(std::string_view name, std::size_t value) {
  Key(name);
  Number(value);
}

void JsonWriter::ExactMember(std::string_view name, std::string_view bytes) {
  Key(name);
  ExactString(bytes);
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
