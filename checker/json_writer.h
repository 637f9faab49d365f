// A small JSON writer for the checker's output documents. The checker only writes JSON, so what is
// needed is the escaping of RFC 8259, section 7, and the commas; a library would add more to the
// exe than the whole of this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace corvane {

// Writes to the output as it goes, a block at a time, so that a large list's document is never
// held whole.
class JsonWriter {
 public:
  explicit JsonWriter(TextOutput& output) : output_(output) {}

  // Containers; a member's name is given before its value with Key.
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view name);
  // A member whose value is a container.
  void BeginObject(std::string_view name);
  void BeginArray(std::string_view name);

  void String(std::string_view utf8);
  void ExactString(std::wstring_view text);
  void Number(std::size_t value);
  void Bool(bool value);
  void Null();

  // Shortcuts for a member.
  void Member(std::string_view name, std::string_view utf8);
  // A member whose value is text as it is, every UTF-16 unit of it: JSON escapes the controls and
  // an unpaired surrogate, everything else is UTF-8.
  void ExactMember(std::string_view name, std::wstring_view text);
  void Member(std::string_view name, std::size_t value);

  // Ends the document with a LF and writes what is left of it.
  void Finish();

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();

  TextOutput& output_;
  std::string text_;
  int depth_ = 0;
  bool first_ = true;
  bool after_key_ = false;
};

}  // namespace corvane
