// The stand-in's enumerable object collection: it only grows.
#pragma once

#include <vector>

#include "platform/com_ptr.h"
#include "standin/objects.h"

namespace corvane::standin {

// One object serves as both IObjectArray and IObjectCollection. With removal not implemented, an
// index stays valid until the last Release.
class ObjectCollection final : public ObjectBase, public IObjectCollection {
 public:
  CORVANE_STANDIN_IUNKNOWN

  HRESULT QueryInternal(REFIID riid, void** object) noexcept override;

  // Lets DestinationList read the entries without GetAt, whose QueryInterface calls would count in
  // the fault plan.
  const std::vector<ComPtr<IUnknown>>& items() const noexcept { return items_; }

  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) noexcept override;
  HRESULT STDMETHODCALLTYPE GetAt(UINT index, REFIID riid, void** object) noexcept override;
  HRESULT STDMETHODCALLTYPE AddObject(IUnknown* object) noexcept override;
  // AddObject for the stand-in's own use, outside the fault plan.
  HRESULT Add(IUnknown* object) noexcept;
  HRESULT STDMETHODCALLTYPE AddFromArray(IObjectArray*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveObjectAt(UINT) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clear() noexcept override { return E_NOTIMPL; }

 private:
  // Swapping with a temporary also frees the buffer, which clear() would keep for as long as the
  // released object waits to be freed.
  void DropContents() noexcept override { std::vector<ComPtr<IUnknown>>().swap(items_); }

  std::vector<ComPtr<IUnknown>> items_;
};

}  // namespace corvane::standin
