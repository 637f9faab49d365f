// Talks to the shell stand-in through the COM runtime, as the tool does, for what the end-to-end
// table cannot see:
//   standin-check contract DLL-PATH   every method of the three classes and of the DLL answers
//                                     as the stand-in's contract says (prints what does not)
//   standin-check leak                holds a link past the end of the apartment
//   standin-check leak-at-exit        holds a link until the process ends, still in its apartment
//   standin-check release-past-zero   releases a link once more than it was referenced
#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// The stand-in's DLL as loaded by the COM runtime, and one object of each class from it.
struct Objects {
  HMODULE dll = nullptr;
  IShellLinkW* link = nullptr;
  IPropertyStore* link_properties = nullptr;
  IObjectCollection* collection = nullptr;
  ICustomDestinationList* list = nullptr;
  IClassFactory* factory = nullptr;
};

HRESULT GetClassObject(const Objects& objects, REFCLSID clsid, REFIID riid, void** object) {
  using Function = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto get = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(objects.dll, "DllGetClassObject")));
  return get ? get(clsid, riid, object) : E_UNEXPECTED;
}

HRESULT CanUnloadNow(const Objects& objects) {
  using Function = HRESULT(STDAPICALLTYPE*)();
  const auto can_unload = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(objects.dll, "DllCanUnloadNow")));
  return can_unload ? can_unload() : E_UNEXPECTED;
}

// A class id that nobody serves.
constexpr GUID kUnknownClass = {
    0x5C0E8A1B, 0x2F3D, 0x4E6A, {0x9B, 0x17, 0x0D, 0x44, 0xA2, 0x6E, 0x81, 0xC3}};

template <class Interface>
void Drop(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

struct Expectation {
  const char* name;
  HRESULT (*call)(Objects&);
  HRESULT expected;
};

HRESULT SetTitle(IPropertyStore* properties, const wchar_t* title) {
  PROPVARIANT value;
  PropVariantInit(&value);
  value.vt = VT_LPWSTR;
  value.pwszVal = const_cast<wchar_t*>(title);
  return properties->SetValue(PKEY_Title, value);
}

// Every method of every interface is called, so that a slot missing or out of place in a vtable
// shows as a wrong answer. Runs in order: later entries use what earlier ones set up.
const Expectation kContract[] = {
    {"DllGetClassObject for an unknown class",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = GetClassObject(o, kUnknownClass, IID_IClassFactory, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     CLASS_E_CLASSNOTAVAILABLE},
    {"DllGetClassObject for the link's factory",
     [](Objects& o) {
       return GetClassObject(o, CLSID_ShellLink, IID_IClassFactory,
                             reinterpret_cast<void**>(&o.factory));
     },
     S_OK},
    {"IClassFactory::CreateInstance with an outer object",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr =
           o.factory->CreateInstance(reinterpret_cast<IUnknown*>(o.link), IID_IUnknown, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     CLASS_E_NOAGGREGATION},
    {"IClassFactory::CreateInstance for an interface the link lacks",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = o.factory->CreateInstance(nullptr, IID_IObjectArray, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_NOINTERFACE},
    {"IClassFactory::LockServer", [](Objects& o) { return o.factory->LockServer(TRUE); }, S_OK},
    {"DllCanUnloadNow while locked", [](Objects& o) { return CanUnloadNow(o); }, S_FALSE},
    {"IClassFactory::LockServer off", [](Objects& o) { return o.factory->LockServer(FALSE); },
     S_OK},

    {"IShellLinkW::QueryInterface IPropertyStore",
     [](Objects& o) {
       return o.link->QueryInterface(IID_IPropertyStore,
                                     reinterpret_cast<void**>(&o.link_properties));
     },
     S_OK},
    {"IShellLinkW::QueryInterface IObjectArray",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = o.link->QueryInterface(IID_IObjectArray, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_NOINTERFACE},
    {"IShellLinkW::GetPath",
     [](Objects& o) {
       wchar_t path[MAX_PATH];
       return o.link->GetPath(path, MAX_PATH, nullptr, 0);
     },
     E_NOTIMPL},
    {"IShellLinkW::GetIDList",
     [](Objects& o) {
       PIDLIST_ABSOLUTE list = nullptr;
       return o.link->GetIDList(&list);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetIDList", [](Objects& o) { return o.link->SetIDList(nullptr); }, E_NOTIMPL},
    {"IShellLinkW::GetDescription",
     [](Objects& o) {
       wchar_t text[64];
       return o.link->GetDescription(text, 64);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetDescription", [](Objects& o) { return o.link->SetDescription(L"d"); },
     E_NOTIMPL},
    {"IShellLinkW::GetWorkingDirectory",
     [](Objects& o) {
       wchar_t text[MAX_PATH];
       return o.link->GetWorkingDirectory(text, MAX_PATH);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetWorkingDirectory",
     [](Objects& o) { return o.link->SetWorkingDirectory(L"C:\\"); }, E_NOTIMPL},
    {"IShellLinkW::GetArguments",
     [](Objects& o) {
       wchar_t text[64];
       return o.link->GetArguments(text, 64);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetArguments", [](Objects& o) { return o.link->SetArguments(L"a"); }, S_OK},
    {"IShellLinkW::GetHotkey",
     [](Objects& o) {
       WORD key = 0;
       return o.link->GetHotkey(&key);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetHotkey", [](Objects& o) { return o.link->SetHotkey(0); }, E_NOTIMPL},
    {"IShellLinkW::GetShowCmd",
     [](Objects& o) {
       int show = 0;
       return o.link->GetShowCmd(&show);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetShowCmd", [](Objects& o) { return o.link->SetShowCmd(SW_SHOWNORMAL); },
     E_NOTIMPL},
    {"IShellLinkW::GetIconLocation",
     [](Objects& o) {
       wchar_t path[MAX_PATH];
       int index = 0;
       return o.link->GetIconLocation(path, MAX_PATH, &index);
     },
     E_NOTIMPL},
    {"IShellLinkW::SetIconLocation", [](Objects& o) { return o.link->SetIconLocation(L"i", 0); },
     E_NOTIMPL},
    {"IShellLinkW::SetRelativePath", [](Objects& o) { return o.link->SetRelativePath(L"r", 0); },
     E_NOTIMPL},
    {"IShellLinkW::Resolve", [](Objects& o) { return o.link->Resolve(nullptr, 0); }, E_NOTIMPL},
    {"IShellLinkW::SetPath", [](Objects& o) { return o.link->SetPath(L"p"); }, S_OK},
    {"IShellLinkW::SetPath with no text", [](Objects& o) { return o.link->SetPath(nullptr); },
     E_INVALIDARG},

    {"IPropertyStore::GetCount",
     [](Objects& o) {
       DWORD count = 0;
       return o.link_properties->GetCount(&count);
     },
     E_NOTIMPL},
    {"IPropertyStore::GetAt",
     [](Objects& o) {
       PROPERTYKEY key;
       return o.link_properties->GetAt(0, &key);
     },
     E_NOTIMPL},
    {"IPropertyStore::GetValue",
     [](Objects& o) {
       PROPVARIANT value;
       PropVariantInit(&value);
       return o.link_properties->GetValue(PKEY_Title, &value);
     },
     E_NOTIMPL},
    {"IPropertyStore::SetValue title", [](Objects& o) { return SetTitle(o.link_properties, L"t"); },
     S_OK},
    {"IPropertyStore::SetValue title of the wrong type",
     [](Objects& o) {
       PROPVARIANT value;
       PropVariantInit(&value);
       value.vt = VT_BOOL;
       value.boolVal = VARIANT_TRUE;
       return o.link_properties->SetValue(PKEY_Title, value);
     },
     E_INVALIDARG},
    {"IPropertyStore::Commit", [](Objects& o) { return o.link_properties->Commit(); }, S_OK},

    {"IObjectCollection::GetCount when empty",
     [](Objects& o) {
       UINT count = 7;
       const HRESULT hr = o.collection->GetCount(&count);
       return count == 0 ? hr : E_UNEXPECTED;
     },
     S_OK},
    {"IObjectCollection::AddObject", [](Objects& o) { return o.collection->AddObject(o.link); },
     S_OK},
    {"IObjectCollection::AddObject of nothing",
     [](Objects& o) { return o.collection->AddObject(nullptr); }, E_INVALIDARG},
    {"IObjectCollection::GetCount",
     [](Objects& o) {
       UINT count = 0;
       const HRESULT hr = o.collection->GetCount(&count);
       return count == 1 ? hr : E_UNEXPECTED;
     },
     S_OK},
    {"IObjectCollection::GetAt",
     [](Objects& o) {
       IShellLinkW* link = nullptr;
       const HRESULT hr = o.collection->GetAt(0, IID_IShellLinkW, reinterpret_cast<void**>(&link));
       const bool same = link == o.link;
       Drop(link);
       return same ? hr : E_UNEXPECTED;
     },
     S_OK},
    {"IObjectCollection::GetAt past the end",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = o.collection->GetAt(1, IID_IUnknown, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_INVALIDARG},
    {"IObjectCollection::AddFromArray",
     [](Objects& o) { return o.collection->AddFromArray(o.collection); }, E_NOTIMPL},
    {"IObjectCollection::RemoveObjectAt",
     [](Objects& o) { return o.collection->RemoveObjectAt(0); }, E_NOTIMPL},
    {"IObjectCollection::Clear", [](Objects& o) { return o.collection->Clear(); }, E_NOTIMPL},

    {"ICustomDestinationList::AppendCategory before BeginList",
     [](Objects& o) { return o.list->AppendCategory(L"c", o.collection); }, E_UNEXPECTED},
    {"ICustomDestinationList::BeginList without an id",
     [](Objects& o) {
       UINT slots = 0;
       IObjectArray* removed = nullptr;
       return o.list->BeginList(&slots, IID_IObjectArray, reinterpret_cast<void**>(&removed));
     },
     E_UNEXPECTED},
    {"ICustomDestinationList::AppendKnownCategory",
     [](Objects& o) { return o.list->AppendKnownCategory(KDC_RECENT); }, E_NOTIMPL},
    {"ICustomDestinationList::AddUserTasks before BeginList",
     [](Objects& o) { return o.list->AddUserTasks(o.collection); }, E_UNEXPECTED},
    {"ICustomDestinationList::CommitList before BeginList",
     [](Objects& o) { return o.list->CommitList(); }, E_UNEXPECTED},
    {"ICustomDestinationList::AbortList before BeginList",
     [](Objects& o) { return o.list->AbortList(); }, E_UNEXPECTED},
    {"ICustomDestinationList::GetRemovedDestinations",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = o.list->GetRemovedDestinations(IID_IObjectArray, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_NOTIMPL},
    {"ICustomDestinationList::DeleteList", [](Objects& o) { return o.list->DeleteList(L"x"); },
     E_NOTIMPL},
    {"ICustomDestinationList::SetAppID", [](Objects& o) { return o.list->SetAppID(L"x"); }, S_OK},

    {"DllCanUnloadNow while objects live", [](Objects& o) { return CanUnloadNow(o); }, S_FALSE},
    {"DllCanUnloadNow once everything is released",
     [](Objects& o) {
       Drop(o.factory);
       Drop(o.link_properties);
       Drop(o.link);
       Drop(o.collection);
       Drop(o.list);
       return CanUnloadNow(o);
     },
     S_OK},
};

int CheckContract(const wchar_t* dll_path) {
  Objects o;
  int failures = 0;
  auto expect = [&failures](const char* name, HRESULT actual, HRESULT expected) {
    if (actual == expected) return;
    std::printf("%s: 0x%08lX, expected 0x%08lX\n", name, static_cast<unsigned long>(actual),
                static_cast<unsigned long>(expected));
    ++failures;
  };
  expect("CoCreateInstance ShellLink",
         CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                          reinterpret_cast<void**>(&o.link)),
         S_OK);
  expect("CoCreateInstance EnumerableObjectCollection",
         CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IObjectCollection, reinterpret_cast<void**>(&o.collection)),
         S_OK);
  expect("CoCreateInstance DestinationList",
         CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                          IID_ICustomDestinationList, reinterpret_cast<void**>(&o.list)),
         S_OK);
  // The runtime loaded the DLL for the objects above; this only finds that module.
  o.dll = GetModuleHandleW(dll_path);
  if (failures || !o.dll) {
    std::printf("the stand-in is not what the COM runtime serves\n");
    return 1;
  }
  for (const Expectation& expectation : kContract) {
    expect(expectation.name, expectation.call(o), expectation.expected);
  }
  return failures;
}

IShellLinkW* NewLink() {
  IShellLinkW* link = nullptr;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                   reinterpret_cast<void**>(&link));
  return link;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitialize(nullptr))) return 100;
  const wchar_t* mode = argc > 1 ? argv[1] : L"";
  if (std::wcscmp(mode, L"contract") == 0 && argc == 3) {
    const int failures = CheckContract(argv[2]);
    CoUninitialize();
    return failures;
  }
  if (std::wcscmp(mode, L"leak") == 0) {
    if (!NewLink()) return 101;
    CoUninitialize();
    return 0;
  }
  if (std::wcscmp(mode, L"leak-at-exit") == 0) return NewLink() ? 0 : 101;
  if (std::wcscmp(mode, L"release-past-zero") == 0) {
    IShellLinkW* link = NewLink();
    if (!link) return 101;
    link->Release();
    link->Release();
    return 0;
  }
  std::fprintf(stderr,
               "usage: standin-check contract DLL-PATH | leak | leak-at-exit | "
               "release-past-zero\n");
  return 102;
}
