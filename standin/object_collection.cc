#include "standin/object_collection.h"

#include "jumplist/shell_ids.h"
#include "standin/fault_plan.h"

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
  return items_[index].held->QueryInterface(riid, object);
}

HRESULT ObjectCollection::AddObject(IUnknown* object) noexcept {
  if (const HRESULT planned = PlannedResult(Operation::AddObject); FAILED(planned)) return planned;
  return Add(object);
}

HRESULT ObjectCollection::Add(IUnknown* object) noexcept {
  if (!object) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    items_.emplace_back(object);
    return S_OK;
  });
}

}  // namespace corvane::standin
