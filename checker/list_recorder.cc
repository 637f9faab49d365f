#include "checker/list_recorder.h"

#include <algorithm>

#include "interpreter/categories.h"

namespace corvane {

RecordedItem& ListRecorder::NewItem(std::wstring_view category) {
  if (category == UserTasksCategory) return list_.tasks.emplace_back();
  auto found = index_.find(category);
  if (found == index_.end()) {
    found = index_.emplace(std::wstring(category), list_.categories.size()).first;
    list_.categories.push_back(RecordedCategory{found->first, {}});
  }
  return list_.categories[found->second].items.emplace_back();
}

void ListRecorder::FileLink(LineNumber line, std::wstring_view category, const std::wstring& path,
                            const std::wstring& arguments, const std::wstring& title) {
  RecordedItem& item = NewItem(category);
  item.line = line;
  item.path = path;
  item.arguments = arguments;
  item.title = title;
}

void ListRecorder::FileSeparator(LineNumber line, std::wstring_view category) {
  RecordedItem& item = NewItem(category);
  item.line = line;
  item.separator = true;
}

void ListRecorder::Malformed(LineNumber line, MalformedLine kind) {
  list_.malformed.push_back(RecordedMalformed{line, kind, std::move(pending_answer_)});
  pending_answer_.clear();
}

RecordedList ListRecorder::TakeList() {
  std::sort(list_.categories.begin(), list_.categories.end(),
            [](const RecordedCategory& a, const RecordedCategory& b) {
              return CodeUnitLess()(a.name, b.name);
            });
  index_.clear();
  return std::move(list_);
}

}  // namespace corvane
