// The stand-in's enumerable object collection: it only grows, and finds which of its entries are
// our links once, as they are added.
#pragma once

#include <vector>

#include "platform/com.h"
#include "platform/com_ptr.h"
#include "standin/object_base.h"
#include "standin/shell_link.h"

namespace corvane::standin {

class ObjectCollection final : public ObjectBase, public IObjectCollection {
 public:
  CORVANE_STANDIN_IUNKNOWN

  HRESULT QueryInternal(REFIID riid, void** object) noexcept override;

  // An entry and, when it is one of our links, the link.
  struct Entry {
    explicit Entry(IUnknown* object) noexcept : link(ShellLink::Of(object)) {
      held.copy_from(object);
    }
    ComPtr<IUnknown> held;
    const ShellLink* link;
  };

  const std::vector<Entry>& items() const noexcept { return items_; }

  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) noexcept override;
  HRESULT STDMETHODCALLTYPE GetAt(UINT index, REFIID riid, void** object) noexcept override;
  HRESULT STDMETHODCALLTYPE AddObject(IUnknown* object) noexcept override;
  // AddObject for the stand-in's own use, outside the fault plan.
  HRESULT Add(IUnknown* object) noexcept;
  HRESULT STDMETHODCALLTYPE AddFromArray(IObjectArray*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveObjectAt(UINT) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clear() noexcept override { return E_NOTIMPL; }

 private:
  void DropContents() noexcept override { std::vector<Entry>().swap(items_); }

  std::vector<Entry> items_;
};

}  // namespace corvane::standin
