// The stand-in's shell link: a path, arguments, a title and the separator flag, as the tool sets
// them. It lives in the link arena.
#pragma once

#include <optional>
#include <string_view>

#include "platform/com.h"
#include "standin/arena.h"
#include "standin/object_base.h"

namespace corvane::standin {

class ShellLink final : public ObjectBase, public IShellLinkW, public IPropertyStore {
 public:
  CORVANE_STANDIN_IUNKNOWN

  // A new link in the link arena; null when memory runs out.
  static ShellLink* New() noexcept;

  // The link behind an entry, if it is one of ours.
  static const ShellLink* Of(IUnknown* object) noexcept;

  HRESULT QueryInternal(REFIID riid, void** object) noexcept override;

  bool IsSeparator() const noexcept { return separator_ && *separator_; }
  std::wstring_view path() const noexcept { return path_.view(); }
  std::wstring_view arguments() const noexcept { return arguments_.view(); }
  std::wstring_view title() const noexcept { return title_.view(); }

  // IShellLinkW: the tool sets the path and the arguments; nothing else is offered.
  HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) noexcept override;
  HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR args) noexcept override;
  HRESULT STDMETHODCALLTYPE GetPath(LPWSTR, int, WIN32_FIND_DATAW*, DWORD) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR, int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR, int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR, int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHotkey(WORD*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHotkey(WORD) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetShowCmd(int*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetShowCmd(int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR, int, int*) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR, int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR, DWORD) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) noexcept override { return E_NOTIMPL; }

  // IPropertyStore: values set are held back until Commit, as the Shell's link does.
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) noexcept override;
  HRESULT STDMETHODCALLTYPE Commit() noexcept override;
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY, PROPVARIANT*) noexcept override {
    return E_NOTIMPL;
  }

 private:
  ShellLink() = default;

  // The text stays in the arena until the apartment ends.
  void DropContents() noexcept override {
    path_ = arguments_ = title_ = pending_title_ = ArenaText();
  }
  bool InArena() const noexcept override { return true; }

  // Path and arguments are empty until set; a title is there once committed.
  ArenaText path_{L"", 0};
  ArenaText arguments_{L"", 0};
  ArenaText title_;
  ArenaText pending_title_;
  std::optional<bool> separator_;
  std::optional<bool> pending_separator_;
};

}  // namespace corvane::standin
