#include "checker/json_writer.h"

#include "checker/visible_text.h"

namespace corvane {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}  // namespace

void JsonWriter::Finish() {
  text_.push_back('\n');
  output_.Write(text_);
  output_.Flush();
  text_.clear();
}

// Two blanks of indent per level keep the document readable in a diff and in a log.
void JsonWriter::BeforeValue() {
  if (text_.size() >= kBlockSize) {
    output_.Write(text_);
    text_.clear();
  }
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ > 0) {
    if (!first_) text_.push_back(',');
    text_.push_back('\n');
    text_.append(static_cast<std::size_t>(2 * depth_), ' ');
  }
  first_ = false;
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  text_.push_back(bracket);
  ++depth_;
  first_ = true;
}

void JsonWriter::Close(char bracket) {
  --depth_;
  if (!first_) {
    text_.push_back('\n');
    text_.append(static_cast<std::size_t>(2 * depth_), ' ');
  }
  text_.push_back(bracket);
  first_ = false;
}

void JsonWriter::Key(std::string_view name) {
  String(name);
  text_ += ": ";
  after_key_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  static constexpr char kHex[] = "0123456789abcdef";
  text_.push_back('"');
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        text_ += "\\\"";
        break;
      case '\\':
        text_ += "\\\\";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\r':
        text_ += "\\r";
        break;
      case '\t':
        text_ += "\\t";
        break;
      default:
        if (byte < 0x20) {
          text_ += "\\u00";
          text_.push_back(kHex[byte >> 4]);
          text_.push_back(kHex[byte & 0xF]);
        } else {
          text_.push_back(c);
        }
    }
  }
  text_.push_back('"');
}

void JsonWriter::VisibleMember(std::string_view name, std::wstring_view text) {
  scratch_.clear();
  AppendVisibleText(text, scratch_);
  Key(name);
  String(scratch_);
}

void JsonWriter::Number(std::size_t value) {
  BeforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
}

}  // namespace corvane
