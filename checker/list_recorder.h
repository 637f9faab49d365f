// The checker's entry sink: it keeps the list as the tool would commit it, with the line and the
// columns of each entry, and the start of each malformed line. No Shell is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/hash_index.h"
#include "interpreter/entry_sink.h"
#include "platform/console.h"

namespace corvane {

// What the Shell keeps of a field: it takes zero-terminated strings, so a NUL ends the text.
inline std::wstring_view ShellText(std::wstring_view field) {
  return field.substr(0, field.find(L'\0'));
}

// Keeps the text of every entry in a few large blocks, so that a list of a million lines costs a
// few allocations rather than three for each line; what it handed out stays where it is.
class TextArena {
 public:
  std::wstring_view Keep(std::wstring_view text);

 private:
  static constexpr std::size_t kBlockUnits = 1 << 18;
  std::vector<std::unique_ptr<wchar_t[]>> blocks_;
  wchar_t* next_ = nullptr;
  std::size_t room_ = 0;
};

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

struct RecordedItem {
  LineNumber line = 0;
  bool separator = false;
  Shown shown = Shown::kYes;
  // Views into the list's arena.
  std::wstring_view path;
  std::wstring_view arguments;
  std::wstring_view title;
  // Where the fields begin (FieldColumns), kept in half the room: a line of 4 GiB could not be
  // held. Only the category's for a separator.
  struct {
    std::uint32_t category = 0, path = 0, arguments = 0, title = 0;
  } columns;
};

struct RecordedCategory {
  std::wstring name;
  std::vector<RecordedItem> items;
};

// What a message about a malformed line needs, whatever the line's length.
struct RecordedMalformed {
  LineNumber line = 0;
  MalformedLine kind = MalformedLine::kUnknownCommand;
  // The line's first kKeptUnits characters, one byte each, in the list's malformed_text.
  std::size_t text_start = 0;
  std::size_t text_size = 0;
  // For an item: its non-empty fields, and the first empty one (1 for the category, 0 for none).
  std::size_t fields = 0;
  std::size_t empty_field = 0;
  // The column of what is wrong: the first character that is no blank of an unknown command (0
  // for a blank line), the first empty field or the fifth field of an item.
  std::size_t column = 0;
  static constexpr std::size_t kKeptUnits = 200;
};

// The list as committed: the custom categories in commit order, then the user tasks.
struct RecordedList {
  TextArena text;
  std::vector<RecordedCategory> categories;
  std::vector<RecordedItem> tasks;
  std::vector<RecordedMalformed> malformed;
  // What is kept of the malformed lines, one after the other: a byte per character, as they came.
  std::string malformed_text;

  // The kept text of a malformed line, a character per byte again.
  std::wstring MalformedText(const RecordedMalformed& line) const {
    const std::string_view bytes(malformed_text.data() + line.text_start, line.text_size);
    std::wstring text(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
  }
};

class ListRecorder final : public EntrySink {
 public:
  ListRecorder() = default;
  ListRecorder(const ListRecorder&) = delete;
  ListRecorder& operator=(const ListRecorder&) = delete;

  void FileLink(LineNumber line, std::wstring_view category, const std::wstring& path,
                const std::wstring& arguments, const std::wstring& title,
                const FieldColumns& columns) override;
  void FileSeparator(LineNumber line, std::wstring_view category) override;
  void Malformed(LineNumber line, MalformedLine kind, std::wstring_view text) override;

  // Sorts the categories into commit order, marks what the menu shows of `slots` destinations,
  // and hands the list over; the recorder is spent.
  RecordedList TakeList(std::size_t slots);

 private:
  RecordedItem& NewItem(std::wstring_view category);

  RecordedList list_;
  // The custom categories by name, as positions in list_.categories (in the order of first
  // appearance until TakeList sorts them).
  HashIndex index_;
};

}  // namespace corvane
