// A small JSON writer for the checker's output documents. The checker only writes JSON, so what is
// needed is the escaping of RFC 8259, section 7, and the commas; a library would add more to the
// exe than the whole of this.
#pragma once

#include <cstddef>
#include <string_view>

#include "checker/block_writer.h"

namespace corvane {

// Writes through the block writer as it goes, so that a large list's document is never held whole
// and costs no memory of its own.
class JsonWriter {
 public:
  explicit JsonWriter(BlockWriter& out) : out_(out) {}

  // Containers; a member's name is given before its value with Key.
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // `name` is the writer's own, which needs no escape.
  void Key(std::string_view name);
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

  // Shortcuts for a member.
  void Member(std::string_view name, std::string_view utf8);
  void ExactMember(std::string_view name, std::string_view bytes);
  void ExactMember(std::string_view name, std::wstring_view text);
  void Member(std::string_view name, std::size_t value);

  // Ends the document with a LF and writes what is left of it.
  void Finish();

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();
  void Indent();

  BlockWriter& out_;
  int depth_ = 0;
  bool first_ = true;
  bool after_key_ = false;
};

}  // namespace corvane
