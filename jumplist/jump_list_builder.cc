// Opening, filing into and committing the application's custom destination list.
#include "jumplist/jump_list_builder.h"

#include <algorithm>

#include "jumplist/shell_ids.h"

namespace corvane {

bool CodeUnitLess::operator()(std::wstring_view a, std::wstring_view b) const {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto left = static_cast<char16_t>(a[i]);
    const auto right = static_cast<char16_t>(b[i]);
    if (left != right) return left < right;
  }
  return a.size() < b.size();
}

JumpListBuilder::JumpListBuilder(const std::wstring& app_id) {
  HRESULT hr = CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICustomDestinationList, destination_list_.put_void());
  if (FAILED(hr)) return;
  hr = destination_list_->SetAppID(app_id.c_str());
  if (FAILED(hr)) return;
  // The slot count and the removed destinations are of no use here: every entry is handed over
  // as the input gave it.
  UINT min_slots = 0;
  ComPtr<IObjectArray> removed;
  destination_list_->BeginList(&min_slots, IID_IObjectArray, removed.put_void());
}

JumpListBuilder::~JumpListBuilder() {
  // Nothing is looked up any more, so the categories are put in order where they stand: sorting in
  // place needs no memory that could run out here.
  std::sort(categories_.begin(), categories_.end(),
            [](const Category& a, const Category& b) { return CodeUnitLess()(a.name, b.name); });
  CommitJumpList();
  for (Category& category : categories_) category.collection.reset();
  destination_list_.reset();
}

namespace {

// FNV-1a over the code units, which are all that CodeUnitLess sees of a name.
std::size_t HashOfName(std::wstring_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const wchar_t c : name) {
    hash ^= static_cast<char16_t>(c);
    hash *= 1099511628211u;
  }
  return static_cast<std::size_t>(hash);
}

bool SameCodeUnits(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (static_cast<char16_t>(a[i]) != static_cast<char16_t>(b[i])) return false;
  }
  return true;
}

}  // namespace

JumpListBuilder::Category& JumpListBuilder::Lookup(std::wstring_view name) {
  const std::size_t hash = HashOfName(name);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
      Category& category = categories_[slots_[slot] - 1];
      if (category.hash == hash && SameCodeUnits(category.name, name)) return category;
    }
  }
  // At most half full, so that a probe soon meets a free slot.
  if (2 * (categories_.size() + 1) > slots_.size()) {
    Rehash(slots_.empty() ? 64 : 2 * slots_.size());
  }
  categories_.push_back(Category{std::wstring(name), hash, ComPtr<IObjectCollection>()});
  Place(categories_.size() - 1);
  return categories_.back();
}

void JumpListBuilder::Place(std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = categories_[index].hash & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(index + 1);
}

void JumpListBuilder::Rehash(std::size_t slot_count) {
  std::vector<std::uint32_t> slots(slot_count, 0);
  slots_.swap(slots);
  for (std::size_t i = 0; i < categories_.size(); ++i) Place(i);
}

void JumpListBuilder::AddToCategory(std::wstring_view category, IShellLinkW* entry) {
  ComPtr<IObjectCollection>& collection = Lookup(category).collection;
  if (!collection) {
    // Judged by the reference alone: a category left without a collection retries next time.
    CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr,
                     CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IObjectCollection,
                     collection.put_void());
    if (!collection) return;
  }
  collection->AddObject(entry);
}

void JumpListBuilder::CommitJumpList() {
  if (!destination_list_) return;
  for (const Category& category : categories_) {
    if (!category.collection) continue;
    ComPtr<IObjectArray> entries;
    if (FAILED(category.collection->QueryInterface(IID_IObjectArray, entries.put_void()))) {
      continue;
    }
    if (category.name == UserTasksCategory) {
      destination_list_->AddUserTasks(entries.get());
    } else {
      destination_list_->AppendCategory(category.name.c_str(), entries.get());
    }
  }
  destination_list_->CommitList();
}

}  // namespace corvane
