// The checker's entry sink: it keeps the list as the tool would commit it, with the line of each
// entry, and each malformed line with the answer the tool gave it. No Shell is involved.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interpreter/entry_sink.h"
#include "platform/console.h"

namespace corvane {

// What the Shell keeps of a field: it takes zero-terminated strings, so a NUL ends the text.
inline std::wstring_view ShellText(std::wstring_view field) {
  return field.substr(0, field.find(L'\0'));
}

struct RecordedItem {
  LineNumber line = 0;
  bool separator = false;
  std::wstring path;
  std::wstring arguments;
  std::wstring title;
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

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view name) const {
      return std::hash<std::wstring_view>()(name);
    }
  };

  AnswerCapture answers_;
  std::string pending_answer_;
  RecordedList list_;
  // Index of each custom category in list_.categories, in the order of first appearance.
  std::unordered_map<std::wstring, std::size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace corvane
