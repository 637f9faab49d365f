#include "checker/json_writer.h"

#include "checker/concat.h"
#include "platform/unicode.h"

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

void JsonWriter::BeginObject(std::string_view name) {
  Key(name);
  Open('{');
}

void JsonWriter::BeginArray(std::string_view name) {
  Key(name);
  Open('[');
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  static constexpr char kHex[] = "0123456789abcdef";
  text_.push_back('"');
  // Runs that need no escape go in whole.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    text_.append(utf8.substr(plain, i - plain));
    plain = i + 1;
    text_.push_back('\\');
    switch (byte) {
      case '"':
      case '\\':
        text_.push_back(static_cast<char>(byte));
        break;
      case '\n':
        text_.push_back('n');
        break;
      case '\r':
        text_.push_back('r');
        break;
      case '\t':
        text_.push_back('t');
        break;
      default:
        text_.append("u00");
        text_.push_back(kHex[byte >> 4]);
        text_.push_back(kHex[byte & 0xF]);
    }
  }
  text_.append(utf8.substr(plain));
  text_.push_back('"');
}

void JsonWriter::Member(std::string_view name, std::string_view utf8) {
  Key(name);
  String(utf8);
}

void JsonWriter::Member(std::string_view name, std::size_t value) {
  Key(name);
  Number(value);
}

void JsonWriter::ExactMember(std::string_view name, std::wstring_view text) {
  Key(name);
  ExactString(text);
}

// The controls (C0, DEL and C1, which no reader shows) and unpaired surrogates as \uXXXX, so that
// the document stays readable and holds each character exactly; quote and backslash as JSON
// escapes them.
void JsonWriter::ExactString(std::wstring_view text) {
  BeforeValue();
  static constexpr char kHex[] = "0123456789abcdef";
  text_.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<char16_t>(text[i]));
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    const bool paired = high && i + 1 < text.size() &&
                        static_cast<char16_t>(text[i + 1]) >= 0xDC00 &&
                        static_cast<char16_t>(text[i + 1]) < 0xE000;
    char bytes[4];
    if (unit == '"' || unit == '\\') {
      text_.push_back('\\');
      text_.push_back(static_cast<char>(unit));
    } else if (paired) {
      const char32_t low = static_cast<char16_t>(text[++i]);
      const char* end = PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), bytes);
      text_.append(bytes, static_cast<std::size_t>(end - bytes));
    } else if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || (unit >= 0xD800 && unit < 0xE000)) {
      text_.append("\\u");
      for (int shift = 12; shift >= 0; shift -= 4) text_.push_back(kHex[(unit >> shift) & 0xF]);
    } else {
      text_.append(bytes, static_cast<std::size_t>(PutUtf8(unit, bytes) - bytes));
    }
  }
  text_.push_back('"');
}

void JsonWriter::Number(std::size_t value) {
  BeforeValue();
  text_.append(Decimal(value));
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
