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

#include "platform/com_ptr.h"

namespace {

// The stand-in's DLL as loaded by the COM runtime, and one object of each class from it.
struct Objects {
  // Not owned: GetModuleHandleW adds no reference, so the handle is good only while the COM
  // runtime keeps the DLL loaded.
  HMODULE dll = nullptr;
  corvane::ComPtr<IShellLinkW> link;
  // A second interface of the object in link. A row of kContract fills it in, as another does
  // factory; both are null until then.
  corvane::ComPtr<IPropertyStore> link_properties;
  corvane::ComPtr<IObjectCollection> collection;
  corvane::ComPtr<ICustomDestinationList> list;
  corvane::ComPtr<IClassFactory> factory;
};

// Calls the DLL's export directly rather than through the COM runtime, so the result compared is
// the DLL's own. A missing export gives E_UNEXPECTED, which no row that uses this function
// expects, so it shows as a failure.
HRESULT GetClassObject(const Objects& objects, REFCLSID clsid, REFIID riid, void** object) {
  using Function = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto get = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(objects.dll, "DllGetClassObject")));
  return get ? get(clsid, riid, object) : E_UNEXPECTED;
}

// Only asks whether the DLL could be unloaded; it stays loaded. The contract wants S_FALSE while a
// server lock or a live object holds it, and S_OK otherwise.
HRESULT CanUnloadNow(const Objects& objects) {
  using Function = HRESULT(STDAPICALLTYPE*)();
  const auto can_unload = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(objects.dll, "DllCanUnloadNow")));
  return can_unload ? can_unload() : E_UNEXPECTED;
}

// A class id that nobody serves.
constexpr GUID kUnknownClass = {
    0x5C0E8A1B, 0x2F3D, 0x4E6A, {0x9B, 0x17, 0x0D, 0x44, 0xA2, 0x6E, 0x81, 0xC3}};

// One row of the contract table. The call is a plain function pointer, so its lambda cannot
// capture anything, and whatever the rows share has to travel through Objects.
struct Expectation {
  const char* name;
  HRESULT (*call)(Objects&);
  HRESULT expected;
};

// The PROPVARIANT only borrows the title. It must not go to PropVariantClear, which would pass the
// caller's text to CoTaskMemFree.
HRESULT SetTitle(IPropertyStore* properties, const wchar_t* title) {
  PROPVARIANT value;
  PropVariantInit(&value);
  value.vt = VT_LPWSTR;
  value.pwszVal = const_cast<wchar_t*>(title);
  return properties->SetValue(PKEY_Title, value);
}

// The rules of the contract that the end-to-end table cannot reach: out-pointers nulled on failure,
// aggregation refused, server locks, wrong value types, reads past the end. Methods that are only
// stubs are left out. Runs in order: later entries use what earlier ones set up.
const Expectation kContract[] = {
    {"DllGetClassObject for an unknown class",
     [](Objects& o) {
       // Starts out non-null so that a callee that leaves the out-pointer alone is noticed. The
       // row then answers E_UNEXPECTED in place of the expected CLASS_E_CLASSNOTAVAILABLE, even if
       // the callee returned the right code.
       void* object = &o;
       const HRESULT hr = GetClassObject(o, kUnknownClass, IID_IClassFactory, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     CLASS_E_CLASSNOTAVAILABLE},
    {"DllGetClassObject for the link's factory",
     [](Objects& o) {
       // The rows below call through o.factory, so this one has to come before them.
       return GetClassObject(o, CLSID_ShellLink, IID_IClassFactory, o.factory.put_void());
     },
     S_OK},
    {"IClassFactory::CreateInstance with an outer object",
     [](Objects& o) {
       void* object = &o;
       // COM allows only IUnknown to be requested when an object is created inside another, so
       // with this IID the outer object is the one thing left to refuse.
       const HRESULT hr = o.factory->CreateInstance(o.link.get(), IID_IUnknown, &object);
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
       // The title and Commit rows below need this pointer. It is also one more reference to the
       // link, which the last row has to release.
       return o.link->QueryInterface(IID_IPropertyStore, o.link_properties.put_void());
     },
     S_OK},
    {"IShellLinkW::QueryInterface IObjectArray",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = o.link->QueryInterface(IID_IObjectArray, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_NOINTERFACE},
    {"IShellLinkW::SetArguments", [](Objects& o) { return o.link->SetArguments(L"a"); }, S_OK},
    {"IShellLinkW::SetPath", [](Objects& o) { return o.link->SetPath(L"p"); }, S_OK},
    {"IShellLinkW::SetPath with no text", [](Objects& o) { return o.link->SetPath(nullptr); },
     E_INVALIDARG},

    {"IPropertyStore::SetValue title",
     [](Objects& o) { return SetTitle(o.link_properties.get(), L"t"); }, S_OK},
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
       // Starts at 7 so that a GetCount that writes nothing is told apart from one that writes 0.
       UINT count = 7;
       const HRESULT hr = o.collection->GetCount(&count);
       return count == 0 ? hr : E_UNEXPECTED;
     },
     S_OK},
    {"IObjectCollection::AddObject",
     [](Objects& o) { return o.collection->AddObject(o.link.get()); }, S_OK},
    {"IObjectCollection::AddObject of nothing",
     [](Objects& o) { return o.collection->AddObject(nullptr); }, E_INVALIDARG},
    {"IObjectCollection::GetCount",
     [](Objects& o) {
       // One link was added and the null was refused, so the count must be exactly 1; 2 would mean
       // that the refused call still left an entry.
       UINT count = 0;
       const HRESULT hr = o.collection->GetCount(&count);
       return count == 1 ? hr : E_UNEXPECTED;
     },
     S_OK},
    {"IObjectCollection::GetAt",
     [](Objects& o) {
       corvane::ComPtr<IShellLinkW> link;
       const HRESULT hr = o.collection->GetAt(0, IID_IShellLinkW, link.put_void());
       // The collection must hand back the very object that was added, not a copy of it.
       return link.get() == o.link.get() ? hr : E_UNEXPECTED;
     },
     S_OK},
    {"IObjectCollection::GetAt past the end",
     [](Objects& o) {
       void* object = &o;
       // Indexes start at 0, so with one object stored, 1 is the first index past the end.
       const HRESULT hr = o.collection->GetAt(1, IID_IUnknown, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_INVALIDARG},

    {"ICustomDestinationList::AppendCategory before BeginList",
     [](Objects& o) { return o.list->AppendCategory(L"c", o.collection.get()); }, E_UNEXPECTED},
    {"ICustomDestinationList::BeginList without an id",
     [](Objects& o) {
       // Has to stay above the SetAppID row: once the list has an id, this failure can no longer
       // be provoked on it.
       UINT slots = 0;
       corvane::ComPtr<IObjectArray> removed;
       return o.list->BeginList(&slots, IID_IObjectArray, removed.put_void());
     },
     E_UNEXPECTED},
    {"ICustomDestinationList::AddUserTasks before BeginList",
     [](Objects& o) { return o.list->AddUserTasks(o.collection.get()); }, E_UNEXPECTED},
    {"ICustomDestinationList::CommitList before BeginList",
     [](Objects& o) { return o.list->CommitList(); }, E_UNEXPECTED},
    {"ICustomDestinationList::AbortList before BeginList",
     [](Objects& o) { return o.list->AbortList(); }, E_UNEXPECTED},
    {"ICustomDestinationList::GetRemovedDestinations without an id",
     [](Objects& o) {
       void* object = &o;
       const HRESULT hr = o.list->GetRemovedDestinations(IID_IObjectArray, &object);
       return object == nullptr ? hr : E_UNEXPECTED;
     },
     E_UNEXPECTED},
    {"ICustomDestinationList::SetAppID", [](Objects& o) { return o.list->SetAppID(L"x"); }, S_OK},
    {"ICustomDestinationList::GetRemovedDestinations after SetAppID alone",
     [](Objects& o) {
       corvane::ComPtr<IObjectArray> removed;
       const HRESULT hr = o.list->GetRemovedDestinations(IID_IObjectArray, removed.put_void());
       // S_OK with a null pointer counts as a failure here. No BeginList has succeeded by now, so
       // the id alone must be enough to get the array.
       return removed ? hr : E_UNEXPECTED;
     },
     S_OK},

    {"DllCanUnloadNow while objects live", [](Objects& o) { return CanUnloadNow(o); }, S_FALSE},
    {"DllCanUnloadNow once everything is released",
     [](Objects& o) {
       // Each interface pointer in Objects has to go, or an object stays alive; the collection
       // also holds the link it was given. A new pointer in Objects needs its own reset here. This
       // stays the last row, because the others call through these pointers.
       o.factory.reset();
       o.link_properties.reset();
       o.link.reset();
       o.collection.reset();
       o.list.reset();
       return CanUnloadNow(o);
     },
     S_OK},
};

// The objects are released when this function returns, so wmain can leave the apartment afterwards
// with none of them held.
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
                          o.link.put_void()),
         S_OK);
  expect("CoCreateInstance EnumerableObjectCollection",
         CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IObjectCollection, o.collection.put_void()),
         S_OK);
  expect("CoCreateInstance DestinationList",
         CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                          IID_ICustomDestinationList, o.list.put_void()),
         S_OK);
  // The runtime loaded the DLL for the objects above; this only finds that module.
  o.dll = GetModuleHandleW(dll_path);
  // The rows call through these pointers without testing them, so they cannot run if an object is
  // missing. A null module means that the objects came from a DLL other than the one named on the
  // command line.
  if (failures || !o.dll) {
    std::printf("the stand-in is not what the COM runtime serves\n");
    return 1;
  }
  for (const Expectation& expectation : kContract) {
    expect(expectation.name, expectation.call(o), expectation.expected);
  }
  return failures;
}

// A link whose reference the caller handles by hand, as the checks below misuse it on purpose.
IShellLinkW* NewLink() {
  // A failed creation leaves this null, which the callers test in place of the HRESULT.
  corvane::ComPtr<IShellLinkW> link;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                   link.put_void());
  return link.detach();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The statuses 100, 101 and 102 say that the check itself could not run: no COM, no link, wrong
  // usage. The contract mode returns its number of failures instead, and its table is too short to
  // reach 100.
  if (FAILED(CoInitialize(nullptr))) return 100;
  const wchar_t* mode = argc > 1 ? argv[1] : L"";
  if (std::wcscmp(mode, L"contract") == 0 && argc == 3) {
    const int failures = CheckContract(argv[2]);
    CoUninitialize();
    return failures;
  }
  if (std::wcscmp(mode, L"leak") == 0) {
    // The returned pointer is dropped on purpose, so its reference outlives CoUninitialize.
    if (!NewLink()) return 101;
    CoUninitialize();
    return 0;
  }
  // CoUninitialize is left out here, as the process has to end with both the apartment and the
  // link still alive.
  if (std::wcscmp(mode, L"leak-at-exit") == 0) return NewLink() ? 0 : 101;
  if (std::wcscmp(mode, L"release-past-zero") == 0) {
    IShellLinkW* link = NewLink();
    if (!link) return 101;
    link->Release();
    // NewLink gave one reference, which the first Release used up, so this one goes past zero.
    link->Release();
    return 0;
  }
  std::fprintf(stderr,
               "usage: standin-check contract DLL-PATH | leak | leak-at-exit | "
               "release-past-zero\n");
  return 102;
}
