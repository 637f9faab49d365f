// The removed destinations through COM: the Windows checker asks the Shell, and the unit tests
// ask the stand-in on both hosts. Only the application's id is set; no list is begun, so the
// stored list is left as it is.
#include <string>
#include <vector>

#include "checker/removed_destinations.h"
#include "jumplist/shell_ids.h"
#include "platform/com_apartment.h"
#include "platform/prop_variant.h"

namespace corvane {

namespace {

// SLGP_RAWPATH: the path as it was set, environment variables unexpanded.
constexpr DWORD kRawPath = 0x4;
// Room for a path or an argument string of any length that a link keeps.
constexpr int kTextRoom = 32768;

bool ReadLink(IObjectArray& removed, UINT index, RemovedLink& link) {
  ComPtr<IShellLinkW> shell_link;
  const auto [iid, slot] = shell_link.put_typed();
  if (FAILED(removed.GetAt(index, iid, slot))) return false;
  std::vector<wchar_t> text(kTextRoom);
  if (FAILED(shell_link->GetPath(text.data(), kTextRoom, nullptr, kRawPath))) return false;
  link.path = text.data();
  text[0] = L'\0';
  if (FAILED(shell_link->GetArguments(text.data(), kTextRoom))) return false;
  link.arguments = text.data();
  ComPtr<IPropertyStore> properties;
  if (FAILED(shell_link.query_to(properties))) return false;
  PropVariantValue title;
  if (FAILED(properties->GetValue(PKEY_Title, title.put()))) return false;
  if (title.get().vt == VT_LPWSTR && title.get().pwszVal) link.title = title.get().pwszVal;
  return true;
}

// What failed, with the Shell's answer, so that a refusal and a method that is not implemented
// (E_NOTIMPL, 0x80004001) read differently.
std::string Failure(const char* what, HRESULT answer) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "--removed: ";
  text += what;
  text += " (HRESULT 0x";
  const auto bits = static_cast<unsigned long>(answer);
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHex[(bits >> shift) & 0xF]);
  text += ")";
  return text;
}

// What went wrong, or empty.
std::string ReadRemovedDestinations(const std::wstring& app_id, std::vector<RemovedLink>& links) {
  const ComApartment apartment;
  if (!apartment.entered()) return "--removed: COM could not be started";
  ComPtr<ICustomDestinationList> list;
  HRESULT answer = CreateInstanceOf(CLSID_DestinationList, CLSCTX_INPROC_SERVER, list);
  if (FAILED(answer)) return Failure("the Shell's destination list could not be created", answer);
  answer = list->SetAppID(app_id.c_str());
  if (FAILED(answer)) return Failure("the Shell did not take the AppUserModelId", answer);
  ComPtr<IObjectArray> removed;
  const auto [iid, slot] = removed.put_typed();
  answer = list->GetRemovedDestinations(iid, slot);
  if (FAILED(answer)) return Failure("the Shell did not give the removed destinations", answer);
  UINT count = 0;
  answer = removed->GetCount(&count);
  if (FAILED(answer)) return Failure("the Shell did not count the removed destinations", answer);
  for (UINT i = 0; i < count; ++i) {
    RemovedLink link;
    // An entry that is no readable link (a removed item, not a link) cannot match a line.
    if (ReadLink(*removed.get(), i, link)) links.push_back(std::move(link));
  }
  return {};
}

}  // namespace

bool QueryRemovedDestinations(const std::wstring& app_id, std::vector<RemovedLink>& links,
                              std::string& error) {
  error = ReadRemovedDestinations(app_id, links);
  return error.empty();
}

}  // namespace corvane
