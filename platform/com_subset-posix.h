// The subset of the COM runtime and Shell declarations that Corvane and its shell stand-in use,
// declared with the Windows SDK's names so the same sources compile against either. Written from
// what our code calls; layouts that matter only on Windows (calling conventions, packing) are left
// to the real SDK there.
#pragma once

#include <cstddef>
#include <cstdint>

#define STDMETHODCALLTYPE
// C linkage keeps the exported name unmangled, so that it can be found by its plain name.
#define STDAPI extern "C" HRESULT

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using WORD = std::uint16_t;
using BOOL = int;
using WCHAR = wchar_t;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPVOID = void*;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using CLSCTX = DWORD;

// Failure codes have the top bit set and do not fit a signed 32-bit literal, so they are written
// unsigned and converted: 0x80004005 becomes -2147467259, and the negative sign is what FAILED
// tests.
constexpr HRESULT MakeHresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

constexpr HRESULT S_OK = 0;
// A success code other than zero: SUCCEEDED accepts it, while a comparison with S_OK does not.
// ComApartment relies on this to balance a repeated CoInitialize.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHresult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHresult(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHresult(0x800401F0u);

// Only the sign decides, so a positive code such as S_FALSE counts as success.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// Single bits that callers combine; server and handler together give 0x3.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;

// Fixed-width fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding, on platforms where `long`
// has 64 bits too.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

// Compares field by field, because a GUID has no operator== here.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }

// Inline, so that all sources including this header share one object, to which references such as
// InterfaceIdOf's `value` can bind.
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The GUID names a set of properties and `pid` one property within it, so neither identifies a
// property alone.
struct PROPERTYKEY {
  GUID fmtid;
  DWORD pid;
};
using REFPROPERTYKEY = const PROPERTYKEY&;

inline bool IsEqualPropertyKey(REFPROPERTYKEY a, REFPROPERTYKEY b) {
  return a.pid == b.pid && IsEqualGUID(a.fmtid, b.fmtid);
}

// VARTYPE as the underlying type lets these values go into `vt` without narrowing.
enum VARENUM : VARTYPE { VT_EMPTY = 0, VT_BOOL = 11, VT_LPWSTR = 31 };
// All sixteen bits set. Comparing a `boolVal` with 1 or with C++ `true` would therefore fail;
// compare it with VARIANT_FALSE instead.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// `vt` tells which union member is valid: `boolVal` for VT_BOOL, `pwszVal` for VT_LPWSTR, none for
// VT_EMPTY. Copying the struct copies only the string pointer, so two copies must not both be
// cleared. The four 16-bit fields in front put the union at offset 8.
struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    VARIANT_BOOL boolVal;
    LPWSTR pwszVal;
    std::uint64_t uhVal;
  };
};
using REFPROPVARIANT = const PROPVARIANT&;

// Sets `vt` to VT_EMPTY, so that clearing the value later has nothing to free. It overwrites
// without freeing, so a value that holds a string must go through PropVariantClear instead.
inline void PropVariantInit(PROPVARIANT* value) { *value = PROPVARIANT{}; }

// Opaque types that appear only in the signatures of methods Corvane never calls.
struct HWND__;
using HWND = HWND__*;
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
struct WIN32_FIND_DATAW;
// Passed by value in AppendKnownCategory, so it needs a full definition, unlike the types above.
enum KNOWNDESTCATEGORY { KDC_FREQUENT = 1, KDC_RECENT = 2 };

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Protected and not virtual, here and in the interfaces below: deleting through an interface
  // pointer does not compile, which leaves Release as the way to let go, and no destructor entry
  // joins the virtual functions.
  ~IUnknown() = default;
};

struct IObjectArray : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAt(UINT index, REFIID riid, void** object) = 0;

 protected:
  ~IObjectArray() = default;
};

// The writable side of IObjectArray. The builder fills a collection through AddObject and later
// queries the same object for IObjectArray, the type that AppendCategory and AddUserTasks take.
struct IObjectCollection : IObjectArray {
  virtual HRESULT STDMETHODCALLTYPE AddObject(IUnknown* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddFromArray(IObjectArray* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveObjectAt(UINT index) = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear() = 0;

 protected:
  ~IObjectCollection() = default;
};

// The builder calls SetAppID, then BeginList, then hands over categories and tasks, and ends with
// CommitList. AbortList gives up a list that was begun.
struct ICustomDestinationList : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetAppID(LPCWSTR app_id) = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginList(UINT* min_slots, REFIID riid, void** removed) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendCategory(LPCWSTR category, IObjectArray* entries) = 0;
  virtual HRESULT STDMETHODCALLTYPE AppendKnownCategory(KNOWNDESTCATEGORY category) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddUserTasks(IObjectArray* entries) = 0;
  virtual HRESULT STDMETHODCALLTYPE CommitList() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRemovedDestinations(REFIID riid, void** removed) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteList(LPCWSTR app_id) = 0;
  virtual HRESULT STDMETHODCALLTYPE AbortList() = 0;

 protected:
  ~ICustomDestinationList() = default;
};

// The entry factories use SetPath and SetArguments; the title goes through the IPropertyStore of
// the same object.
struct IShellLinkW : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int size, WIN32_FIND_DATAW* data,
                                            DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* list) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE list) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR name, int size) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR dir, int size) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR dir) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR args, int size) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR args) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHotkey(WORD* hotkey) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHotkey(WORD hotkey) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetShowCmd(int* show) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetShowCmd(int show) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR path, int size, int* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR path, int index) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR path, DWORD reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resolve(HWND window, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) = 0;

 protected:
  ~IShellLinkW() = default;
};

// SetValue borrows the caller's value, which the caller still has to clear; Commit follows once
// the values are set.
struct IPropertyStore : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Commit() = 0;

 protected:
  ~IPropertyStore() = default;
};

extern "C" {
// Each call that succeeds, S_FALSE included, needs its own CoUninitialize on the same thread.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// `outer` is null unless the object is to be aggregated. On success `*object` holds a reference to
// the interface named by `riid`, which the caller must release.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         LPVOID* object);
// Returns null when memory runs out; the block must go back through CoTaskMemFree, not `free` or
// `delete`.
LPVOID CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(LPVOID block);
// Frees what `vt` says the value owns, such as a VT_LPWSTR string, and leaves the value empty.
HRESULT PropVariantClear(PROPVARIANT* value);
// The copy comes from CoTaskMemAlloc, so it can be stored in `pwszVal` and be freed by
// PropVariantClear.
HRESULT SHStrDupW(LPCWSTR source, LPWSTR* copy);
}
