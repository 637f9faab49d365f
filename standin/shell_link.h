// The stand-in's shell link: a path, arguments, a title and the separator flag, as the tool sets
// them.
#pragma once

#include <optional>
#include <string>

#include "standin/objects.h"
#include "standin/store.h"

namespace corvane::standin {

class ShellLink final : public ObjectBase, public IShellLinkW, public IPropertyStore {
 public:
  CORVANE_STANDIN_IUNKNOWN

  // Gives the link the path, arguments and title of `item`, as the tool's calls would.
  void Set(const StoredItem& item);

  HRESULT QueryInternal(REFIID riid, void** object) noexcept override;

  bool IsSeparator() const noexcept { return separator_ && *separator_; }
  const std::wstring& path() const noexcept { return path_; }
  const std::wstring& arguments() const noexcept { return arguments_; }
  // Empty until a title is committed.
  std::wstring title() const { return title_.value_or(std::wstring()); }

  // IShellLinkW: the tool sets the path and the arguments, and a reader of the removed links
  // gets them; nothing else is offered.
  HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) noexcept override;
  HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR args) noexcept override;
  HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int size, WIN32_FIND_DATAW*,
                                    DWORD) noexcept override;
  HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR, int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR, int) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR args, int size) noexcept override;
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

  // IPropertyStore: values set are held back until Commit, as the Shell's link does; the title and
  // the separator flag read back, any other key as empty.
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) noexcept override;
  HRESULT STDMETHODCALLTYPE Commit() noexcept override;
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) noexcept override;

 private:
  // Path and arguments are empty until set; a title is there once committed.
  std::wstring path_;
  std::wstring arguments_;
  std::optional<std::wstring> title_;
  std::optional<std::wstring> pending_title_;
  std::optional<bool> separator_;
  std::optional<bool> pending_separator_;
};

}  // namespace corvane::standin
