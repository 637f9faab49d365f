#include "checker/list_recorder.h"

#include <algorithm>
#include <cstdlib>

#include "interpreter/categories.h"
#include "interpreter/commands.h"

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
                            const std::wstring& arguments, const std::wstring& title,
                            const FieldColumns& columns) {
  RecordedItem& item = NewItem(category);
  item.line = line;
  item.columns = {
      static_cast<std::uint32_t>(columns.category), static_cast<std::uint32_t>(columns.path),
      static_cast<std::uint32_t>(columns.arguments), static_cast<std::uint32_t>(columns.title)};
  item.path = list_.text.Keep(path);
  item.arguments = list_.text.Keep(arguments);
  item.title = list_.text.Keep(title);
}

void ListRecorder::FileSeparator(LineNumber line, std::wstring_view category) {
  RecordedItem& item = NewItem(category);
  item.line = line;
  item.columns.category = SeparatorPrefix.size() + 1;
  item.separator = true;
}

void ListRecorder::Malformed(LineNumber line, MalformedLine kind, std::wstring_view text) {
  RecordedMalformed& malformed = list_.malformed.emplace_back();
  malformed.line = line;
  malformed.kind = kind;
  const std::wstring_view kept = text.substr(0, RecordedMalformed::kKeptUnits);
  malformed.text_start = list_.malformed_text.size();
  malformed.text_size = kept.size();
  for (const wchar_t c : kept) list_.malformed_text.push_back(static_cast<char>(c));
  if (kind == MalformedLine::kUnknownCommand) {
    const std::size_t first = text.find_first_not_of(L" \t");
    malformed.column = first == std::wstring_view::npos ? 0 : first + 1;
  } else if (kind == MalformedLine::kItemFieldCount) {
    // The fields as the loop split them, empty ones counted by their place among all.
    std::size_t place = 0;
    std::size_t empty_column = 0;
    std::size_t fifth_column = 0;
    for (std::size_t start = ItemPrefix.size(); start <= text.size(); ++place) {
      std::size_t comma = text.find(L',', start);
      if (comma == std::wstring_view::npos) comma = text.size();
      if (comma == start && malformed.empty_field == 0) {
        malformed.empty_field = place + 1;
        empty_column = start + 1;
      } else if (comma > start && ++malformed.fields == 5) {
        fifth_column = start + 1;
      }
      start = comma + 1;
    }
    malformed.column = malformed.fields > 4 ? fifth_column : empty_column;
  } else {
    malformed.column = text.size() + 1;
  }
}

namespace {

// A separator shows where a link that shows follows it in its category; links show while slots
// are left (the tasks take none).
void MarkShown(std::vector<RecordedItem>& items, std::size_t& slots_left, bool counts_slots) {
  for (RecordedItem& item : items) {
    if (item.separator || !counts_slots) continue;
    item.shown = slots_left > 0 ? Shown::kYes : Shown::kCut;
    if (slots_left > 0) --slots_left;
  }
  bool link_follows = false;
  bool shown_follows = false;
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    if (!item->separator) {
      link_follows = true;
      shown_follows = shown_follows || item->shown == Shown::kYes;
    } else if (!shown_follows) {
      item->shown = link_follows ? Shown::kCut : Shown::kNothingFollows;
    }
  }
}

}  // namespace

RecordedList ListRecorder::TakeList(std::size_t slots) {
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
  list.malformed_text = std::move(list_.malformed_text);
  std::size_t slots_left = slots;
  for (RecordedCategory& category : list.categories) MarkShown(category.items, slots_left, true);
  MarkShown(list.tasks, slots_left, false);
  return list;
}

}  // namespace corvane
