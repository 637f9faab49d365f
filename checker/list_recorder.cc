#include "checker/list_recorder.h"

#include <algorithm>

#include "interpreter/categories.h"

namespace corvane {

std::wstring_view TextArena::Keep(std::wstring_view text) {
  if (text.empty()) return {};
  if (text.size() > room_) {
    const bool own_block = text.size() > kBlockUnits;
    const std::size_t size = own_block ? text.size() : kBlockUnits;
    blocks_.push_back(std::unique_ptr<wchar_t[]>(new wchar_t[size]));
    wchar_t* block = blocks_.back().get();
    if (own_block) {
      // A text larger than a block gets one of its own; the current block keeps its room.
      std::copy(text.begin(), text.end(), block);
      return std::wstring_view(block, text.size());
    }
    next_ = block;
    room_ = size;
  }
  std::copy(text.begin(), text.end(), next_);
  const std::wstring_view kept(next_, text.size());
  next_ += text.size();
  room_ -= text.size();
  return kept;
}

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
  item.path = list_.text.Keep(path);
  item.arguments = list_.text.Keep(arguments);
  item.title = list_.text.Keep(title);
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
