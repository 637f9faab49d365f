#include "standin/shell_link.h"

#include <new>
#include <typeinfo>
#include <utility>

#include "jumplist/shell_ids.h"
#include "standin/fault_plan.h"

namespace corvane::standin {

namespace {

// The link keeps the zero-terminated string it was given, as the Shell does.
HRESULT SetText(Operation operation, LPCWSTR text, ArenaText& field) noexcept {
  if (const HRESULT planned = PlannedResult(operation); FAILED(planned)) return planned;
  if (!text) return E_INVALIDARG;
  return OutOfMemoryAsHresult([&] { return field.Assign(text) ? S_OK : E_OUTOFMEMORY; });
}

}  // namespace

ShellLink* ShellLink::New() noexcept {
  static_assert(alignof(ShellLink) <= Arena::kAlignment);
  void* memory = g_link_arena.Allocate(sizeof(ShellLink));
  return memory ? new (memory) ShellLink : nullptr;
}

// A link has two IUnknown bases, which makes a dynamic_cast to it a search of the class tree; the
// exact type and the start of the complete object say the same for far less.
const ShellLink* ShellLink::Of(IUnknown* object) noexcept {
  if (typeid(*object) != typeid(ShellLink)) return nullptr;
  return static_cast<const ShellLink*>(dynamic_cast<const void*>(object));
}

HRESULT ShellLink::QueryInternal(REFIID riid, void** object) noexcept {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellLinkW)) {
    return Hand(static_cast<IShellLinkW*>(this), object);
  }
  if (IsEqualIID(riid, IID_IPropertyStore)) return Hand(static_cast<IPropertyStore*>(this), object);
  return E_NOINTERFACE;
}

HRESULT ShellLink::SetPath(LPCWSTR file) noexcept {
  return SetText(Operation::SetPath, file, path_);
}

HRESULT ShellLink::SetArguments(LPCWSTR args) noexcept {
  return SetText(Operation::SetArguments, args, arguments_);
}

HRESULT ShellLink::SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) noexcept {
  if (const HRESULT planned = PlannedResult(Operation::SetValue); FAILED(planned)) return planned;
  if (IsEqualPropertyKey(key, PKEY_Title)) {
    if (value.vt != VT_LPWSTR || !value.pwszVal) return E_INVALIDARG;
    const HRESULT hr = OutOfMemoryAsHresult(
        [&] { return pending_title_.Assign(value.pwszVal) ? S_OK : E_OUTOFMEMORY; });
    if (FAILED(hr)) return hr;
  } else if (IsEqualPropertyKey(key, PKEY_AppUserModel_IsDestListSeparator)) {
    if (value.vt != VT_BOOL) return E_INVALIDARG;
    pending_separator_ = value.boolVal == VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT ShellLink::Commit() noexcept {
  if (const HRESULT planned = PlannedResult(Operation::Commit); FAILED(planned)) return planned;
  if (pending_title_.data) title_ = std::exchange(pending_title_, ArenaText());
  if (pending_separator_) separator_ = std::exchange(pending_separator_, std::nullopt);
  return S_OK;
}

}  // namespace corvane::standin
