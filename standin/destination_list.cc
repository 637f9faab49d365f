/*
 * Builds a jump list in memory and passes it to the current store as plain values. SetAppID must
 * come before BeginList, and BeginList before the calls that append, commit or abort, which
 * otherwise answer E_UNEXPECTED. Each category and the tasks are copied out of the caller's
 * collection when handed over, so CommitList works from those copies alone. Operations named in
 * the fault plan ask it before they touch the list, so a planned failure leaves the list as it
 * was.
 */
#include "standin/destination_list.h"

#include <algorithm>
#include <utility>

#include "jumplist/removed_links.h"

namespace corvane::standin {

namespace {

ObjectCollection* OurCollection(IObjectArray* entries) noexcept {
  return entries ? dynamic_cast<ObjectCollection*>(entries) : nullptr;
}

// A separator never counts as removed, whatever the store lists; a link is compared by path,
// arguments and title together.
bool IsRemoved(const StoredItem& link, const std::vector<StoredItem>& removed) {
  return !link.separator &&
         std::any_of(removed.begin(), removed.end(), [&](const StoredItem& item) {
           return IsRemovedLink({link.path, link.arguments, link.title},
                                {item.path, item.arguments, item.title});
         });
}

}  // namespace

HRESULT DestinationList::QueryInternal(REFIID riid, void** object) noexcept {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICustomDestinationList)) {
    // Both ids get the same pointer, as COM identity demands: comparing IUnknown pointers must
    // tell whether two interfaces belong to one object.
    return HandOutReference(static_cast<ICustomDestinationList*>(this), object);
  }
  return E_NOINTERFACE;
}

HRESULT DestinationList::SetAppID(LPCWSTR app_id) noexcept {
  const HRESULT planned = PlannedResult(Operation::SetAppID);
  if (FAILED(planned)) return planned;
  if (!app_id) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    app_id_ = app_id;
    return S_OK;
  });
}

// Without an application id there is no list to begin.
HRESULT DestinationList::BeginList(UINT* min_slots, REFIID riid, void** removed) noexcept {
  if (removed) *removed = nullptr;
  const HRESULT planned = PlannedResult(Operation::BeginList);
  if (FAILED(planned)) return planned;
  if (!min_slots || !removed) return E_POINTER;
  if (!app_id_) return E_UNEXPECTED;
  const HRESULT hr = OutOfMemoryAsHresult([&] {
    std::vector<StoredItem> read = CurrentStore().Removed();
    const HRESULT made = NewRemovedArray(read, riid, removed);
    // Taken over only once the array has been handed out, so a BeginList that fails keeps the
    // removed links of the one before.
    if (SUCCEEDED(made)) removed_ = std::move(read);
    return made;
  });
  if (FAILED(hr)) return hr;
  *min_slots = 10;
  // Nothing after this point can fail. A second BeginList without a commit discards what was
  // appended since the first.
  begun_ = true;
  categories_.clear();
  tasks_.clear();
  return S_OK;
}

HRESULT DestinationList::AppendCategory(LPCWSTR category, IObjectArray* entries) noexcept {
  const HRESULT planned = PlannedResult(Operation::AppendCategory);
  if (FAILED(planned)) return planned;
  if (!begun_) return E_UNEXPECTED;
  ObjectCollection* collection = OurCollection(entries);
  if (!category || !collection) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    StoredCategory handed{category, StoredItems(*collection)};
    // One removed link refuses the whole category: if the second of three links is in removed_,
    // none of the three is kept, while categories appended earlier stay.
    for (const StoredItem& item : handed.items) {
      if (IsRemoved(item, removed_)) return E_FAIL;
    }
    categories_.push_back(std::move(handed));
    return S_OK;
  });
}

// Reads the store afresh and leaves removed_ alone, so calling it does not change which links
// AppendCategory refuses.
HRESULT DestinationList::GetRemovedDestinations(REFIID riid, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!app_id_) return E_UNEXPECTED;
  return OutOfMemoryAsHresult(
      [&] { return NewRemovedArray(CurrentStore().Removed(), riid, object); });
}

HRESULT DestinationList::NewRemovedArray(const std::vector<StoredItem>& removed, REFIID riid,
                                         void** object) {
  ComPtr<IObjectCollection> collection;
  HRESULT hr = NewShellObject(ShellClass::EnumerableObjectCollection, IID_IObjectCollection,
                              collection.put_void());
  for (const StoredItem& item : removed) {
    ComPtr<IShellLinkW> link;
    // After the first failure hr stays failed, so the remaining items pass through without
    // creating or adding anything, and that first error is returned.
    if (SUCCEEDED(hr)) {
      hr = NewShellObject(ShellClass::ShellLink, IID_IShellLinkW, link.put_void());
    }
    if (SUCCEEDED(hr)) {
      static_cast<ShellLink*>(link.get())->Set(item);
      hr = static_cast<ObjectCollection*>(collection.get())->Add(link.get());
    }
  }
  // Handed out as the stand-in's own, outside the fault plan's QueryInterface.
  return SUCCEEDED(hr)
             ? static_cast<ObjectCollection*>(collection.get())->QueryInternal(riid, object)
             : hr;
}

HRESULT DestinationList::AddUserTasks(IObjectArray* entries) noexcept {
  const HRESULT planned = PlannedResult(Operation::AddUserTasks);
  if (FAILED(planned)) return planned;
  if (!begun_) return E_UNEXPECTED;
  ObjectCollection* collection = OurCollection(entries);
  if (!collection) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    // Assigns rather than appends: a second call replaces the tasks of the first. Unlike
    // categories, tasks are not checked against removed_.
    tasks_ = StoredItems(*collection);
    return S_OK;
  });
}

HRESULT DestinationList::CommitList() noexcept {
  const HRESULT planned = PlannedResult(Operation::CommitList);
  if (FAILED(planned)) return planned;
  if (!begun_) return E_UNEXPECTED;
  // What was handed over goes to the store whether or not it takes it: the tool never commits
  // twice, and a list left begun can still be aborted.
  const HRESULT hr = OutOfMemoryAsHresult([&] {
    // app_id_ holds a value here, because begun_ is set only after BeginList has found one. A
    // SetAppID made since then decides the id the list is stored under.
    const StoredList list{*app_id_, std::exchange(categories_, {}), std::exchange(tasks_, {})};
    return CurrentStore().Replace(list) ? S_OK : E_FAIL;
  });
  if (FAILED(hr)) return hr;
  begun_ = false;
  return S_OK;
}

// Keeps app_id_, so a new BeginList can follow without another SetAppID.
HRESULT DestinationList::AbortList() noexcept {
  const HRESULT planned = PlannedResult(Operation::AbortList);
  if (FAILED(planned)) return planned;
  if (!begun_) return E_UNEXPECTED;
  begun_ = false;
  categories_.clear();
  tasks_.clear();
  return S_OK;
}

// Windows takes the process's own id for a null one, which the stand-in does not know.
HRESULT DestinationList::DeleteList(LPCWSTR app_id) noexcept {
  const HRESULT planned = PlannedResult(Operation::DeleteList);
  if (FAILED(planned)) return planned;
  if (!app_id) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] { return CurrentStore().Delete(app_id) ? S_OK : E_FAIL; });
}

std::vector<StoredItem> DestinationList::StoredItems(const ObjectCollection& collection) {
  std::vector<StoredItem> items;
  for (const ComPtr<IUnknown>& entry : collection.items()) {
    const auto* link = dynamic_cast<const ShellLink*>(entry.get());
    if (!link) continue;
    // Separators are stored with empty text, so any two compare equal. A collection of a link, a
    // separator and a foreign object gives two items, in that order.
    items.push_back(link->IsSeparator()
                        ? StoredItem{true, {}, {}, {}}
                        : StoredItem{false, link->path(), link->arguments(), link->title()});
  }
  return items;
}

}  // namespace corvane::standin
