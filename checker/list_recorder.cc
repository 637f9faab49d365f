#include "checker/list_recorder.h"

#include <algorithm>
#include <cstdlib>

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
  std::vector<RecordedCategory>& categories = list_.categories;
  std::size_t found = index_.FindOrAdd(HashText(category), categories.size(), [&](std::size_t at) {
    return categories[at].name.compare(category);
  });
  if (found == HashIndex::kNone) {
    found = categories.size();
    categories.push_back(RecordedCategory{std::wstring(category), {}});
  }
  return categories[found].items.emplace_back();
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
  // The C library's sort, on pointers (names are unique, so its order is the only one), costs the
  // exe no sorting code of its own.
  std::vector<RecordedCategory*> order(list_.categories.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = &list_.categories[i];
  // An empty vector may have no data, which qsort must not be given.
  if (!order.empty()) {
    std::qsort(order.data(), order.size(), sizeof(RecordedCategory*),
               [](const void* a, const void* b) {
                 const std::wstring& x = (*static_cast<RecordedCategory* const*>(a))->name;
                 const std::wstring& y = (*static_cast<RecordedCategory* const*>(b))->name;
                 return CodeUnitLess()(x, y) ? -1 : CodeUnitLess()(y, x) ? 1 : 0;
               });
  }
  RecordedList list;
  list.text = std::move(list_.text);
  list.categories.reserve(order.size());
  for (RecordedCategory* category : order) list.categories.push_back(std::move(*category));
  list.tasks = std::move(list_.tasks);
  list.malformed = std::move(list_.malformed);
  return list;
}

}  // namespace corvane
