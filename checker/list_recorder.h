// The checker's entry sink: it keeps the list as the tool would commit it, with the line and the
// columns of each entry, and the start of each malformed line. No Shell is involved. It reads
// through the loop's instance for bytes, keeps the text as those bytes, and marks what each field
// holds in the same pass, so that no later pass reads a plain field again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/block_arena.h"
#include "checker/hash_index.h"
#include "interpreter/entry_sink.h"
#include "platform/console.h"

namespace corvane {

// What a field holds beyond printable ASCII, found as it is kept.
enum FieldMark : std::uint8_t {
  kMarkNul = 1 << 0,
  // A C0 control other than NUL, TAB and CR, or DEL.
  kMarkControl = 1 << 1,
  kMarkTabOrCr = 1 << 2,
  // 0x80 and above; kMarkC1 also where one of them is 0x80 to 0x9F.
  kMarkHigh = 1 << 3,
  kMarkC1 = 1 << 4,
  kMarkQuote = 1 << 5,
  // A blank (space or TAB) as its first or last character.
  kMarkBlankAtEnd = 1 << 6,
};
using FieldMarks = std::uint8_t;

// The blanks that a field keeps at its ends, since fields are not trimmed.
inline bool IsBlank(char c) {
  // Most characters are above the space, which one comparison tells.
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t');
}

// A field that every form shows as it is: printable ASCII only.
inline bool IsPrintable(FieldMarks marks) {
  return (marks & (kMarkNul | kMarkControl | kMarkTabOrCr | kMarkHigh)) == 0;
}

// What the Shell keeps of a field: it takes zero-terminated strings, so a NUL ends the text.
inline std::string_view ShellText(std::string_view field, FieldMarks marks) {
  return (marks & kMarkNul) == 0 ? field : field.substr(0, field.find('\0'));
}

// The text of every entry, in blocks of 256 KiB.
using TextArena = BlockArena<char, 1 << 18>;

// Whether the menu shows an entry, decided once as the list is taken.
enum class Shown : unsigned char {
  kYes,
  // Beyond the slots: a link, or a separator that only links beyond them follow.
  kCut,
  // A separator that no link follows in its category.
  kNothingFollows,
};

// How the forms that people read say why an entry is not shown: empty where it is.
inline std::string_view WhyNotShown(Shown shown) {
  constexpr std::string_view kWhy[] = {"", "cut: beyond the slots",
                                       "not shown: nothing follows it"};
  return kWhy[static_cast<std::size_t>(shown)];
}

// What a path is, judged as it is kept: quotes aside, a drive and its root (C:\), a UNC name
// (\\server\share) or a path from an environment variable (%ProgramFiles%\...), which the Shell
// link keeps unexpanded and expands when it runs, is absolute.
enum class PathKind : unsigned char { kAbsolute, kRelative, kUnclosedPercent };

PathKind PathKindOf(std::string_view path);

struct RecordedItem {
  LineNumber line = 0;
  // The path, the arguments and the title, one after the other in the list's arena.
  const char* text = nullptr;
  std::size_t path_size = 0;
  std::size_t arguments_size = 0;
  std::size_t title_size = 0;
  // Where the fields begin (FieldColumns), kept in half the room: a line of 4 GiB could not be
  // held. Only the category's for a separator.
  struct {
    std::uint32_t category = 0, path = 0, arguments = 0, title = 0;
  } columns;
  // The duplicate check's hash of the three fields, taken while they are in hand.
  std::size_t key_hash = 0;
  FieldMarks path_marks = 0;
  FieldMarks arguments_marks = 0;
  FieldMarks title_marks = 0;
  PathKind path_kind = PathKind::kAbsolute;
  bool separator = false;
  Shown shown = Shown::kYes;

  std::string_view path() const { return {text, path_size}; }
  std::string_view arguments() const { return {text + path_size, arguments_size}; }
  std::string_view title() const { return {text + path_size + arguments_size, title_size}; }
};

struct RecordedCategory {
  std::string_view name;
  FieldMarks name_marks = 0;
  std::vector<RecordedItem> items;
};

// What a message about a malformed line needs, whatever the line's length, in little room: a list
// of a million malformed lines keeps a million of them.
struct RecordedMalformed {
  LineNumber line = 0;
  // The column of what is wrong: the first character that is no blank of an unknown command (0
  // for a blank line), the first empty field or the fifth field of an item.
  std::size_t column = 0;
  // The line's first kKeptUnits characters, one byte each, in the list's arena.
  const char* text = nullptr;
  // For an item: its non-empty fields (at most kMostFields counted), and the place of the first
  // empty one (1 for the category, 0 for none; at most 5, which stands for any later one).
  std::uint32_t fields = 0;
  MalformedLine kind = MalformedLine::kUnknownCommand;
  std::uint8_t empty_field = 0;
  std::uint8_t text_size = 0;
  static constexpr std::size_t kKeptUnits = 200;
  static constexpr std::uint32_t kMostFields = 0xFFFFFFFF;

  std::string_view kept_text() const { return {text, text_size}; }
};

// The list as committed: the custom categories in commit order, then the user tasks.
struct RecordedList {
  TextArena text;
  std::vector<RecordedCategory> categories;
  std::vector<RecordedItem> tasks;
  // In blocks, so that a list of malformed lines grows without copying them.
  std::deque<RecordedMalformed> malformed;
};

class ListRecorder final : public ByteEntrySink {
 public:
  ListRecorder() = default;
  ListRecorder(const ListRecorder&) = delete;
  ListRecorder& operator=(const ListRecorder&) = delete;

  void FileLink(LineNumber line, std::string_view category, std::string_view path,
                std::string_view arguments, std::string_view title,
                const FieldColumns& columns) override;
  void FileSeparator(LineNumber line, std::string_view category) override;
  void Malformed(LineNumber line, MalformedLine kind, std::string_view text) override;

  // Sorts the categories into commit order, marks what the menu shows of `slots` destinations,
  // and hands the list over; the recorder is spent.
  RecordedList TakeList(std::size_t slots);

 private:
  RecordedItem& NewItem(std::string_view category);

  RecordedList list_;
  // The custom categories by name, as positions in list_.categories (in the order of first
  // appearance until TakeList sorts them).
  HashIndex index_;
};

}  // namespace corvane
