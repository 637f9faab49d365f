#include "standin/object_collection.h"

namespace corvane::standin {

HRESULT ObjectCollection::QueryInternal(REFIID riid, void** object) noexcept {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IObjectArray) ||
      IsEqualIID(riid, IID_IObjectCollection)) {
    return HandOutReference(static_cast<IObjectCollection*>(this), object);
  }
  return E_NOINTERFACE;
}

HRESULT ObjectCollection::GetCount(UINT* count) noexcept {
  if (!count) return E_POINTER;
  *count = static_cast<UINT>(items_.size());
  return S_OK;
}

HRESULT ObjectCollection::GetAt(UINT index, REFIID riid, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (index >= items_.size()) return E_INVALIDARG;
  return items_[index]->QueryInterface(riid, object);
}

HRESULT ObjectCollection::AddObject(IUnknown* object) noexcept {
  const HRESULT planned = PlannedResult(Operation::AddObject);
  if (FAILED(planned)) return planned;
  return Add(object);
}

HRESULT ObjectCollection::Add(IUnknown* object) noexcept {
  if (!object) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    // The empty slot comes first: if making it runs out of memory, the collection is unchanged and
    // the object untouched.
    items_.emplace_back().copy_from(object);
    return S_OK;
  });
}

}  // namespace corvane::standin
