// Link and separator entries: shell links with a target or with the separator flag.
#include "jumplist/entries.h"

#include "jumplist/shell_ids.h"
#include "platform/prop_variant.h"

namespace corvane {

// Nothing touches `entry` until the last step, so an earlier failure leaves the caller's reference
// as it was.
HRESULT CreateLinkEntry(const std::wstring& path, const std::wstring& arguments,
                        const std::wstring& display_name, ComPtr<IShellLinkW>& entry) {
  ComPtr<IShellLinkW> link;
  HRESULT hr = CreateInstanceOf(CLSID_ShellLink, CLSCTX_INPROC_SERVER, link);
  if (FAILED(hr)) return hr;
  hr = link->SetPath(path.c_str());
  if (FAILED(hr)) return hr;
  hr = link->SetArguments(arguments.c_str());
  if (FAILED(hr)) return hr;

  // The title is not part of IShellLinkW; it is set through the property store of the same link
  // object, and the value counts only once Commit has accepted it.
  ComPtr<IPropertyStore> properties;
  hr = link.query_to(properties);
  if (FAILED(hr)) return hr;
  PropVariantValue title;
  hr = title.SetString(display_name);
  if (FAILED(hr)) return hr;
  hr = properties->SetValue(PKEY_Title, title.get());
  if (FAILED(hr)) return hr;
  hr = properties->Commit();
  if (FAILED(hr)) return hr;
  return link.query_to(entry);
}

HRESULT CreateSeparatorEntry(ComPtr<IShellLinkW>& entry) {
  ComPtr<IPropertyStore> properties;
  // Asks the new link for its property store straight away, since a separator sets neither path
  // nor arguments.
  HRESULT hr = CreateInstanceOf(CLSID_ShellLink, CLSCTX_INPROC_SERVER, properties);
  if (FAILED(hr)) return hr;
  PropVariantValue is_separator;
  is_separator.SetBool(true);
  hr = properties->SetValue(PKEY_AppUserModel_IsDestListSeparator, is_separator.get());
  if (FAILED(hr)) return hr;
  hr = properties->Commit();
  if (FAILED(hr)) return hr;
  // Gives `entry` a reference of its own, which keeps the object alive when `properties` releases
  // its one on return.
  return properties.query_to(entry);
}

}  // namespace corvane
