#include "standin/destination_list.h"

#include "jumplist/shell_ids.h"
#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

namespace {

ObjectCollection* OurCollection(IObjectArray* entries) noexcept {
  return entries ? dynamic_cast<ObjectCollection*>(entries) : nullptr;
}

}  // namespace

HRESULT DestinationList::QueryInternal(REFIID riid, void** object) noexcept {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICustomDestinationList)) {
    return HandOutReference(static_cast<ICustomDestinationList*>(this), object);
  }
  return E_NOINTERFACE;
}

HRESULT DestinationList::SetAppID(LPCWSTR app_id) noexcept {
  if (const HRESULT planned = PlannedResult(Operation::SetAppID); FAILED(planned)) return planned;
  if (!app_id) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    app_id_ = app_id;
    return S_OK;
  });
}

// Without an application id there is no list to begin.
HRESULT DestinationList::BeginList(UINT* min_slots, REFIID riid, void** removed) noexcept {
  if (removed) *removed = nullptr;
  if (const HRESULT planned = PlannedResult(Operation::BeginList); FAILED(planned)) return planned;
  if (!min_slots || !removed) return E_POINTER;
  if (!app_id_) return E_UNEXPECTED;
  const HRESULT hr = OutOfMemoryAsHresult([&] {
    ObjectBase* empty = new (std::nothrow) ObjectCollection;
    if (!empty) return E_OUTOFMEMORY;
    const HRESULT queried = empty->QueryInternal(riid, removed);
    if (FAILED(queried)) empty->Discard();
    return queried;
  });
  if (FAILED(hr)) return hr;
  *min_slots = 10;
  begun_ = true;
  categories_.clear();
  tasks_.reset();
  return S_OK;
}

HRESULT DestinationList::AppendCategory(LPCWSTR category, IObjectArray* entries) noexcept {
  if (const HRESULT planned = PlannedResult(Operation::AppendCategory); FAILED(planned))
    return planned;
  if (!begun_) return E_UNEXPECTED;
  ObjectCollection* collection = OurCollection(entries);
  if (!category || !collection) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    categories_.push_back(Category{category, Snapshot(collection)});
    return S_OK;
  });
}

HRESULT DestinationList::AddUserTasks(IObjectArray* entries) noexcept {
  if (const HRESULT planned = PlannedResult(Operation::AddUserTasks); FAILED(planned))
    return planned;
  if (!begun_) return E_UNEXPECTED;
  ObjectCollection* collection = OurCollection(entries);
  if (!collection) return E_INVALIDARG;
  tasks_.emplace(collection);
  return S_OK;
}

HRESULT DestinationList::CommitList() noexcept {
  if (const HRESULT planned = PlannedResult(Operation::CommitList); FAILED(planned)) return planned;
  if (!begun_) return E_UNEXPECTED;
  const HRESULT hr = OutOfMemoryAsHresult([&] {
    StoredList list{*app_id_, {}, tasks_ ? StoredItems(*tasks_) : std::vector<StoredItem>()};
    list.categories.reserve(categories_.size());
    for (const Category& category : categories_) {
      list.categories.push_back(StoredCategory{category.name, StoredItems(category.handed)});
    }
    return CurrentStore().Replace(list) ? S_OK : E_FAIL;
  });
  if (FAILED(hr)) return hr;
  begun_ = false;
  categories_.clear();
  tasks_.reset();
  return S_OK;
}

HRESULT DestinationList::AbortList() noexcept {
  if (const HRESULT planned = PlannedResult(Operation::AbortList); FAILED(planned)) return planned;
  if (!begun_) return E_UNEXPECTED;
  begun_ = false;
  categories_.clear();
  tasks_.reset();
  return S_OK;
}

std::vector<StoredItem> DestinationList::StoredItems(const Snapshot& snapshot) {
  std::vector<StoredItem> items;
  items.reserve(snapshot.count);
  const std::vector<ObjectCollection::Entry>& entries = snapshot.collection->items();
  for (std::size_t i = 0; i < snapshot.count; ++i) {
    const ShellLink* link = entries[i].link;
    if (!link) continue;
    if (link->IsSeparator()) {
      items.push_back(StoredItem{true, {}, {}, {}});
    } else {
      items.push_back(StoredItem{false, link->path(), link->arguments(), link->title()});
    }
  }
  return items;
}

}  // namespace corvane::standin
