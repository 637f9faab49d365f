// The stand-in's custom destination list: it keeps the categories and user tasks handed over
// since BeginList and writes them to the store at CommitList.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "standin/object_collection.h"
#include "standin/shell_link.h"
#include "standin/store.h"

namespace corvane::standin {

class DestinationList final : public ObjectBase, public ICustomDestinationList {
 public:
  CORVANE_STANDIN_IUNKNOWN

  HRESULT QueryInternal(REFIID riid, void** object) noexcept override;

  HRESULT STDMETHODCALLTYPE SetAppID(LPCWSTR app_id) noexcept override;
  HRESULT STDMETHODCALLTYPE BeginList(UINT* min_slots, REFIID riid,
                                      void** removed) noexcept override;
  HRESULT STDMETHODCALLTYPE AppendCategory(LPCWSTR category,
                                           IObjectArray* entries) noexcept override;
  HRESULT STDMETHODCALLTYPE AddUserTasks(IObjectArray* entries) noexcept override;
  HRESULT STDMETHODCALLTYPE CommitList() noexcept override;
  HRESULT STDMETHODCALLTYPE AppendKnownCategory(KNOWNDESTCATEGORY) noexcept override {
    return E_NOTIMPL;
  }
  // The links the user removed (the store's), as IShellLinkW objects; needs SetAppID only.
  HRESULT STDMETHODCALLTYPE GetRemovedDestinations(REFIID riid, void** object) noexcept override;
  // Removes the stored list if it is the id's (the store's Delete); S_OK if there is none.
  HRESULT STDMETHODCALLTYPE DeleteList(LPCWSTR app_id) noexcept override;
  // Ends the list begun without writing anything: the stored list stays as it was.
  HRESULT STDMETHODCALLTYPE AbortList() noexcept override;

 private:
  // The links of a collection as the store keeps them, copied when they are handed over, as the
  // Shell reads them then; entries that are not our links are left out.
  static std::vector<StoredItem> StoredItems(const ObjectCollection& collection);

  void DropContents() noexcept override {
    categories_.clear();
    tasks_.clear();
  }

  // A collection of the removed links, handed out as `riid`; `removed` is what was read.
  HRESULT NewRemovedArray(const std::vector<StoredItem>& removed, REFIID riid, void** object);

  std::optional<std::wstring> app_id_;
  bool begun_ = false;
  std::vector<StoredCategory> categories_;
  std::vector<StoredItem> tasks_;
  // The removed links as BeginList read them: a category holding one of them is refused.
  std::vector<StoredItem> removed_;
};

}  // namespace corvane::standin
