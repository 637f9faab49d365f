// Where the command loop sends what it reads: the fields of each entry that a well-formed line
// describes, and each line that it answered as malformed. The tool hands the entries to the Shell
// (the jump-list builder); the checker records them. The loop itself makes no Shell call, so both
// programs read the language through the same code. A sink that runs out of memory throws
// std::bad_alloc, which ends the loop as its own exhaustion does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvane {

// Lines are numbered from 1, as editors count them.
using LineNumber = std::size_t;

// Where each field of an item line begins, counted from 1 in the line's characters (its bytes), as
// editors count columns.
struct FieldColumns {
  std::size_t category = 0;
  std::size_t path = 0;
  std::size_t arguments = 0;
  std::size_t title = 0;
};

// Why a line was answered with guidance instead of being filed.
enum class MalformedLine {
  kUnknownCommand,        // no command word: the five lines of "Unknown command: "
  kItemFieldCount,        // an item line without exactly four non-empty fields
  kSeparatorWithoutName,  // "separator " and nothing after it
};

// The tool reads each byte as one wide character, which the Shell takes; the checker keeps the
// bytes as they came. Both read through the same loop (command_loop.h), one instance for each.
template <typename Char>
class BasicEntrySink {
 public:
  using Text = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;
  // A link's path, arguments and title. The Shell takes zero-terminated strings, so the tool's come
  // whole; the checker copies bytes into a store of its own, so its are views into the line.
  using LinkField = std::conditional_t<std::is_same_v<Char, wchar_t>, const Text&, View>;

  // A link from an item line. The category is only looked up, so it stays a view into the line;
  // every view lasts for the call only.
  virtual void FileLink(LineNumber line, View category, LinkField path, LinkField arguments,
                        LinkField title, const FieldColumns& columns) = 0;
  // A separator from a separator line; the category is the rest of the line, taken whole.
  virtual void FileSeparator(LineNumber line, View category) = 0;
  // Called after the answer to a malformed line has been written, with the whole line (a view that
  // lasts for the call only).
  virtual void Malformed(LineNumber line, MalformedLine kind, View text) = 0;

 protected:
  ~BasicEntrySink() = default;
};

using EntrySink = BasicEntrySink<wchar_t>;
using ByteEntrySink = BasicEntrySink<char>;

}  // namespace corvane
