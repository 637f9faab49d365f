// The class objects of the stand-in's three classes on Windows, and, for a test program that
// serves them in its own process, the spies on the system's runtime: an initialize spy lets the
// fault plan fail CoInitialize, and a malloc spy counts task memory and lets the plan fail the
// allocation of SHStrDupW.
#include "standin/serve-win32.h"

#include <objbase.h>

#include <iterator>

#include "standin/fault_plan.h"
#include "standin/state.h"

namespace corvane::standin {

namespace {

// `references` counts the references to the factory: the server locks for the factories handed
// out, the registrations' own for those registered in the apartment. One thread: the apartment's.
class ClassFactory final : public StaticObject<IClassFactory, IID_IClassFactory> {
 public:
  constexpr ClassFactory(ShellClass shell_class, long State::*references)
      : shell_class_(shell_class), references_(references) {}

  ULONG STDMETHODCALLTYPE AddRef() noexcept override {
    return static_cast<ULONG>(++(TheState().*references_));
  }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    return static_cast<ULONG>(--(TheState().*references_));
  }

  // The tool's creation call: CreateShellObject applies the fault plan's CoCreateInstance:*.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid,
                                           void** object) noexcept override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateShellObject(shell_class_, riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) noexcept override {
    TheState().server_locks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  ShellClass shell_class_;
  long State::*references_;
};

// In the order of ShellClass.
ClassFactory g_factories[] = {
    ClassFactory(ShellClass::DestinationList, &State::server_locks),
    ClassFactory(ShellClass::EnumerableObjectCollection, &State::server_locks),
    ClassFactory(ShellClass::ShellLink, &State::server_locks)};

// In the order of ShellClass: what is registered in the apartment, and the cookies.
ClassFactory g_registered_factories[] = {
    ClassFactory(ShellClass::DestinationList, &State::registration_references),
    ClassFactory(ShellClass::EnumerableObjectCollection, &State::registration_references),
    ClassFactory(ShellClass::ShellLink, &State::registration_references)};
DWORD g_cookies[std::size(kShellClasses)] = {};

// What PostInitialize returns is what CoInitialize returns.
class InitializeSpy final : public StaticObject<IInitializeSpy, IID_IInitializeSpy> {
 public:
  HRESULT STDMETHODCALLTYPE PreInitialize(DWORD, DWORD) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT result, DWORD, DWORD) noexcept override {
    const HRESULT planned = PlannedResult(Operation::CoInitialize);
    if (SUCCEEDED(planned)) return result;
    // The caller sees a failure and will not leave the apartment, so it is left here.
    if (SUCCEEDED(result)) CoUninitialize();
    return planned;
  }
  HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD) noexcept override { return S_OK; }
};

// Every task-memory allocation of the process goes through here once the spy is registered; the
// tool's only one is SHStrDupW's copy of a title.
class MallocSpy final : public StaticObject<IMallocSpy, IID_IMallocSpy> {
 public:
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) noexcept override {
    failing_ = FAILED(PlannedResult(Operation::SHStrDupW));
    return size;
  }
  // A null block fails the allocation; the block the runtime made is left to it.
  void* STDMETHODCALLTYPE PostAlloc(void* block) noexcept override {
    if (failing_) {
      failing_ = false;
      return nullptr;
    }
    if (block) ++TheState().task_memory_blocks;
    return block;
  }
  void* STDMETHODCALLTYPE PreFree(void* block, BOOL spied) noexcept override {
    if (block && spied) --TheState().task_memory_blocks;
    return block;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) noexcept override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* block, SIZE_T size, void** new_block,
                                      BOOL) noexcept override {
    *new_block = block;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* block, BOOL) noexcept override { return block; }
  void* STDMETHODCALLTYPE PreGetSize(void* block, BOOL) noexcept override { return block; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) noexcept override { return size; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* block, BOOL) noexcept override { return block; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int allocated) noexcept override {
    return allocated;
  }
  void STDMETHODCALLTYPE PreHeapMinimize() noexcept override {}
  void STDMETHODCALLTYPE PostHeapMinimize() noexcept override {}

 private:
  bool failing_ = false;
};

InitializeSpy g_initialize_spy;
MallocSpy g_malloc_spy;

}  // namespace

IClassFactory* ClassFactoryOf(ShellClass shell_class) {
  return &g_factories[static_cast<int>(shell_class)];
}

bool ServerInUse() { return TheState().server_locks != 0; }

HRESULT RegisterClassObjects() {
  // Still registered, unless the end of an apartment has revoked them.
  if (TheState().registration_references != 0) return S_OK;
  for (std::size_t i = 0; i < std::size(kShellClasses); ++i) {
    const HRESULT hr =
        CoRegisterClassObject(kShellClasses[i].clsid, &g_registered_factories[i],
                              CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &g_cookies[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void RevokeClassObjects() {
  // Cookies that the end of an apartment has revoked already may have been given out anew.
  const bool registered = TheState().registration_references != 0;
  for (DWORD& cookie : g_cookies) {
    if (registered && cookie) CoRevokeClassObject(cookie);
    cookie = 0;
  }
}

bool RuntimeIsOurs() { return false; }

HRESULT ServeInThisProcess() {
  ULARGE_INTEGER cookie;
  HRESULT hr = CoRegisterInitializeSpy(&g_initialize_spy, &cookie);
  if (FAILED(hr)) return hr;
  hr = CoRegisterMallocSpy(&g_malloc_spy);
  if (FAILED(hr)) return hr;
  return RegisterClassObjects();
}

void StopServing() { RevokeClassObjects(); }

}  // namespace corvane::standin
