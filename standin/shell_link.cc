/*
 * Keeps a link's text in memory and answers the Shell's link and property calls from it. Path and
 * arguments take effect at once through SetText, while title and separator flag wait in pending
 * fields until Commit moves them to the fields GetValue reads. The calls that set or commit ask
 * the fault plan first, so a planned failure changes nothing.
 */
#include "standin/shell_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace corvane::standin {

namespace {

// The link keeps the zero-terminated string it was given, as the Shell does.
HRESULT SetText(Operation operation, LPCWSTR text, std::wstring& field) noexcept {
  const HRESULT planned = PlannedResult(operation);
  if (FAILED(planned)) return planned;
  if (!text) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] {
    field = text;
    return S_OK;
  });
}

// As much of `text` as fits in `size` characters with its terminating NUL.
HRESULT CopyOut(const std::wstring& text, LPWSTR out, int size) noexcept {
  if (!out || size <= 0) return E_INVALIDARG;
  // The check above keeps `size` - 1 from wrapping. With `size` 5, "notepad" gives "note" and the
  // NUL, still with S_OK.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  text.copy(out, count);
  out[count] = L'\0';
  return S_OK;
}

}  // namespace

// Writes the committed title directly, past the fault plan and Commit. The copies may throw, so a
// COM method must call this inside OutOfMemoryAsHresult.
void ShellLink::Set(const StoredItem& item) {
  path_ = item.path;
  arguments_ = item.arguments;
  title_ = item.title;
}

HRESULT ShellLink::QueryInternal(REFIID riid, void** object) noexcept {
  // Both bases derive from IUnknown; answering with the IShellLinkW one every time keeps the
  // object's COM identity to one pointer.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellLinkW)) {
    return HandOutReference(static_cast<IShellLinkW*>(this), object);
  }
  if (IsEqualIID(riid, IID_IPropertyStore))
    return HandOutReference(static_cast<IPropertyStore*>(this), object);
  return E_NOINTERFACE;
}

HRESULT ShellLink::SetPath(LPCWSTR file) noexcept {
  return SetText(Operation::SetPath, file, path_);
}

HRESULT ShellLink::SetArguments(LPCWSTR args) noexcept {
  return SetText(Operation::SetArguments, args, arguments_);
}

HRESULT ShellLink::GetPath(LPWSTR file, int size, WIN32_FIND_DATAW*, DWORD) noexcept {
  return CopyOut(path_, file, size);
}

HRESULT ShellLink::GetArguments(LPWSTR args, int size) noexcept {
  return CopyOut(arguments_, args, size);
}

HRESULT ShellLink::GetValue(REFPROPERTYKEY key, PROPVARIANT* value) noexcept {
  if (!value) return E_POINTER;
  PropVariantInit(value);
  if (IsEqualPropertyKey(key, PKEY_Title) && title_) {
    const std::size_t bytes = (title_->size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, title_->c_str(), bytes);
    // Set only once the copy exists, so a failed allocation leaves the value VT_EMPTY. The caller
    // owns the copy and frees it with PropVariantClear.
    value->vt = VT_LPWSTR;
    value->pwszVal = copy;
  } else if (IsEqualPropertyKey(key, PKEY_AppUserModel_IsDestListSeparator) && separator_) {
    value->vt = VT_BOOL;
    value->boolVal = *separator_ ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return S_OK;
}

HRESULT ShellLink::SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) noexcept {
  const HRESULT planned = PlannedResult(Operation::PropertyStoreSetValue);
  if (FAILED(planned)) return planned;
  if (IsEqualPropertyKey(key, PKEY_Title)) {
    if (value.vt != VT_LPWSTR || !value.pwszVal) return E_INVALIDARG;
    const HRESULT hr = OutOfMemoryAsHresult([&] {
      pending_title_ = value.pwszVal;
      return S_OK;
    });
    if (FAILED(hr)) return hr;
  } else if (IsEqualPropertyKey(key, PKEY_AppUserModel_IsDestListSeparator)) {
    if (value.vt != VT_BOOL) return E_INVALIDARG;
    pending_separator_ = value.boolVal == VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT ShellLink::Commit() noexcept {
  const HRESULT planned = PlannedResult(Operation::PropertyStoreCommit);
  if (FAILED(planned)) return planned;
  // The exchange empties the pending field; a plain move would leave it engaged, and the next
  // Commit would overwrite the title.
  if (pending_title_) title_ = std::exchange(pending_title_, std::nullopt);
  if (pending_separator_) separator_ = std::exchange(pending_separator_, std::nullopt);
  return S_OK;
}

}  // namespace corvane::standin
