// The floor under corvane.exe's small run under Wine: the same Shell calls in the same order, with
// no command language around them. It reads standard input to its end, then files the usage
// example's entries (examples/readme.txt, written in below) for the id of its one argument and
// commits them, as the tool does: one destination list, a shell link per entry, a collection per
// category made at its first entry, the categories handed over in name order, then the commit.
// With the stand-in registered its stored document must be the tool's, byte for byte
// (tests/wine/test_programs.py), so the two do the same work. Built with the same compiler and
// release flags; each entry is made by the tool's own factories, the Shell calls it stands on.
#include <windows.h>

#include <string>

#include "jumplist/entries.h"
#include "jumplist/shell_ids.h"
#include "platform/com_apartment.h"

namespace corvane {
namespace {

struct Entry {
  const wchar_t* category;
  const wchar_t* path;  // null for a separator
  const wchar_t* arguments;
  const wchar_t* title;
};

// The usage example's lines in their order; the categories in name order, "-" (the user tasks)
// first.
constexpr Entry kEntries[] = {
    {L"Readme List", L"C:\\windows\\notepad.exe", L"C:\\windows\\system32\\drivers\\gmreadme.txt",
     L"GM Readme"},
    {L"Readme List", nullptr, nullptr, nullptr},
    {L"Readme List", L"C:\\windows\\notepad.exe", L"C:\\foo.txt", L"Foo Text"},
    {L"-", L"C:\\windows\\notepad.exe", L"C:\\bar.txt", L"User Task Bar"},
};
constexpr const wchar_t* kCategoriesInOrder[] = {L"-", L"Readme List"};

// A failed call ends what it belongs to, as in the tool: the list's opening, one entry's filing,
// one category's handing over; the rest goes on.
void FileAndCommit(const wchar_t* app_id) {
  ComPtr<ICustomDestinationList> list;
  if (SUCCEEDED(CreateInstanceOf(CLSID_DestinationList, CLSCTX_INPROC_SERVER, list)) &&
      SUCCEEDED(list->SetAppID(app_id))) {
    UINT min_slots = 0;
    ComPtr<IObjectArray> removed;
    const auto [removed_iid, removed_slot] = removed.put_typed();
    list->BeginList(&min_slots, removed_iid, removed_slot);
  }

  ComPtr<IObjectCollection> collections[2];
  for (const Entry& entry : kEntries) {
    ComPtr<IShellLinkW> link;
    const HRESULT created = entry.path
                                ? CreateLinkEntry(entry.path, entry.arguments, entry.title, link)
                                : CreateSeparatorEntry(link);
    if (FAILED(created)) continue;
    ComPtr<IObjectCollection>& collection =
        collections[std::wstring(entry.category) == kCategoriesInOrder[0] ? 0 : 1];
    if (!collection) {
      CreateInstanceOf(CLSID_EnumerableObjectCollection,
                       CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, collection);
      if (!collection) continue;
    }
    collection->AddObject(link.get());
  }
  if (!list) return;
  for (int i = 0; i < 2; ++i) {
    ComPtr<IObjectArray> entries;
    if (!collections[i] || FAILED(collections[i].query_to(entries))) continue;
    if (i == 0) {
      list->AddUserTasks(entries.get());
    } else {
      list->AppendCategory(kCategoriesInOrder[i], entries.get());
    }
  }
  list->CommitList();
}

}  // namespace
}  // namespace corvane

int wmain(int argc, wchar_t** argv) {
  static char block[1 << 16];
  DWORD count = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, block, sizeof block, &count, nullptr) && count > 0) {
  }
  if (argc != 2) return 2;
  const corvane::ComApartment apartment;
  if (apartment.entered()) corvane::FileAndCommit(argv[1]);
  return 0;
}
