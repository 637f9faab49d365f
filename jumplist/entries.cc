// Link and separator entries: shell links with a target or with the separator flag.
#include "jumplist/entries.h"

#include "jumplist/shell_ids.h"
#include "platform/prop_variant.h"

namespace corvane {

HRESULT CreateLinkEntry(const std::wstring& path, const std::wstring& arguments,
                        const std::wstring& display_name, ComPtr<IShellLinkW>& entry) {
  ComPtr<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void());
  if (FAILED(hr)) return hr;
  hr = link->SetPath(path.c_str());
  if (FAILED(hr)) return hr;
  hr = link->SetArguments(arguments.c_str());
  if (FAILED(hr)) return hr;

  ComPtr<IPropertyStore> properties;
  hr = link->QueryInterface(IID_IPropertyStore, properties.put_void());
  if (FAILED(hr)) return hr;
  PropVariantValue title;
  hr = title.SetString(display_name);
  if (FAILED(hr)) return hr;
  hr = properties->SetValue(PKEY_Title, title.get());
  if (FAILED(hr)) return hr;
  hr = properties->Commit();
  if (FAILED(hr)) return hr;
  return link->QueryInterface(IID_IShellLinkW, entry.put_void());
}

HRESULT CreateSeparatorEntry(ComPtr<IShellLinkW>& entry) {
  ComPtr<IPropertyStore> properties;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyStore,
                                properties.put_void());
  if (FAILED(hr)) return hr;
  PropVariantValue is_separator;
  is_separator.SetBool(true);
  hr = properties->SetValue(PKEY_AppUserModel_IsDestListSeparator, is_separator.get());
  if (FAILED(hr)) return hr;
  hr = properties->Commit();
  if (FAILED(hr)) return hr;
  return properties->QueryInterface(IID_IShellLinkW, entry.put_void());
}

}  // namespace corvane
