// The system's COM runtime under the stand-in, for a test program that serves the three classes
// in its own process: an initialize spy lets the fault plan fail CoInitialize, and a malloc spy
// counts task memory and lets it fail the allocation of SHStrDupW.
#include <objbase.h>
#include <windows.h>

#include "standin/class_factory-win32.h"
#include "standin/fault_plan.h"
#include "standin/objects.h"
#include "standin/runtime.h"
#include "standin/state.h"

namespace corvane::standin {

namespace {

// IUnknown of a static object that offers one interface: there is no count to keep.
#define CORVANE_STATIC_IUNKNOWN(Interface)                                                 \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) noexcept override { \
    if (!object) return E_POINTER;                                                         \
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_##Interface)) {             \
      *object = static_cast<Interface*>(this);                                             \
      return S_OK;                                                                         \
    }                                                                                      \
    *object = nullptr;                                                                     \
    return E_NOINTERFACE;                                                                  \
  }                                                                                        \
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }                         \
  ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }

// What PostInitialize returns is what CoInitialize returns.
class InitializeSpy final : public IInitializeSpy {
 public:
  CORVANE_STATIC_IUNKNOWN(IInitializeSpy)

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
class MallocSpy final : public IMallocSpy {
 public:
  CORVANE_STATIC_IUNKNOWN(IMallocSpy)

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
