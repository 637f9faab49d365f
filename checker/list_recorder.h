// The checker's entry sink: it keeps the list as the tool would commit it, with the line of each
// entry, and each malformed line with the answer the tool gave it. No Shell is involved.
#pragma once

#include <cstddef>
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

struct RecordedItem {
  LineNumber line = 0;
  bool separator = false;
  // Views into the list's arena.
  std::wstring_view path;
  std::wstring_view arguments;
  std::wstring_view title;
  // False where the slot limit cuts the entry from the menu.
  bool shown = true;
};

struct RecordedCategory {
  std::wstring name;
  std::vector<RecordedItem> items;
};

struct RecordedMalformed {
  LineNumber line = 0;
  MalformedLine kind = MalformedLine::kUnknownCommand;
  // The tool's answer, byte for byte, as the command loop wrote it.
  std::string answer;
};

// The list as committed: the custom categories in commit order, then the user tasks.
struct RecordedList {
  TextArena text;
  std::vector<RecordedCategory> categories;
  std::vector<RecordedItem> tasks;
  std::vector<RecordedMalformed> malformed;
};

class ListRecorder final : public EntrySink {
 public:
  ListRecorder() : answers_(*this) {}
  ListRecorder(const ListRecorder&) = delete;
  ListRecorder& operator=(const ListRecorder&) = delete;

  // Where the command loop writes its answers to malformed lines.
  TextOutput& answers() { return answers_; }

  void FileLink(LineNumber line, std::wstring_view category, const std::wstring& path,
                const std::wstring& arguments, const std::wstring& title) override;
  void FileSeparator(LineNumber line, std::wstring_view category) override;
  void Malformed(LineNumber line, MalformedLine kind) override;

  // Sorts the categories into commit order and hands the list over; the recorder is spent.
  RecordedList TakeList();

 private:
  class AnswerCapture final : public TextOutput {
   public:
    explicit AnswerCapture(ListRecorder& recorder) : recorder_(recorder) {}
    void Write(std::string_view bytes) override { recorder_.pending_answer_.append(bytes); }
    void Flush() override {}

   private:
    ListRecorder& recorder_;
  };

  RecordedItem& NewItem(std::wstring_view category);

  AnswerCapture answers_;
  std::string pending_answer_;
  RecordedList list_;
  // The custom categories by name, as positions in list_.categories (in the order of first
  // appearance until TakeList sorts them).
  HashIndex index_;
};

}  // namespace corvane
