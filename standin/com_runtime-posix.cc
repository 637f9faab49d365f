// A small COM runtime for hosts without one: apartment counting, task memory, and creation of the
// shell stand-in's three classes. Its calls obey the stand-in's fault plan like the Shell's do.
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "standin/objects.h"

using corvane::standin::Operation;
using corvane::standin::PlannedResult;
using corvane::standin::TheState;

extern "C" {

HRESULT CoInitialize(LPVOID) {
  const HRESULT planned = PlannedResult(Operation::CoInitialize);
  if (FAILED(planned)) return planned;
  return ++TheState().apartment_depth == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  long& depth = TheState().apartment_depth;
  if (depth == 0) return;
  if (--depth == 0) corvane::standin::EndOfApartment();
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (TheState().apartment_depth == 0) return CO_E_NOTINITIALIZED;
  corvane::standin::ShellClass shell_class;
  if (!corvane::standin::ShellClassFromClsid(clsid, &shell_class)) return REGDB_E_CLASSNOTREG;
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  if (outer) return CLASS_E_NOAGGREGATION;
  return corvane::standin::CreateShellObject(shell_class, riid, object);
}

LPVOID CoTaskMemAlloc(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) ++TheState().task_memory_blocks;
  return block;
}

void CoTaskMemFree(LPVOID block) {
  if (!block) return;
  --TheState().task_memory_blocks;
  std::free(block);
}

HRESULT PropVariantClear(PROPVARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_LPWSTR) CoTaskMemFree(value->pwszVal);
  PropVariantInit(value);
  return S_OK;
}

HRESULT SHStrDupW(LPCWSTR source, LPWSTR* copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!source) return E_INVALIDARG;
  // It fails only for want of memory, as the Windows test program's malloc spy makes it fail.
  if (FAILED(PlannedResult(Operation::SHStrDupW))) return E_OUTOFMEMORY;
  return corvane::standin::OutOfMemoryAsHresult([&] {
    const std::size_t bytes = (std::wcslen(source) + 1) * sizeof(wchar_t);
    auto* block = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, source, bytes);
    *copy = block;
    return S_OK;
  });
}

}  // extern "C"

bool corvane::standin::RuntimeIsOurs() { return true; }
