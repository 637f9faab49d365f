// The shell stand-in as an in-process COM server: one class factory per class and the DLL's
// exports. The COM runtime lets go of the DLL when the apartment ends (or the process does), and
// that is where the stand-in's apartment ends too.
#include <windows.h>

#include "standin/objects.h"

namespace {

using corvane::standin::ShellClass;

// Factory references and server locks together: either keeps the DLL loaded.
LONG g_server_locks = 0;

class ClassFactory final : public IClassFactory {
 public:
  explicit constexpr ClassFactory(ShellClass shell_class) : shell_class_(shell_class) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      AddRef();
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factories are static: the counts only say whether anyone still holds one.
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&g_server_locks); }
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&g_server_locks); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return corvane::standin::CreateShellObject(shell_class_, riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_server_locks);
    } else {
      InterlockedDecrement(&g_server_locks);
    }
    return S_OK;
  }

 private:
  ShellClass shell_class_;
};

// In the order of ShellClass.
ClassFactory g_factories[] = {ClassFactory(ShellClass::DestinationList),
                              ClassFactory(ShellClass::EnumerableObjectCollection),
                              ClassFactory(ShellClass::ShellLink)};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ShellClass shell_class;
  if (!corvane::standin::ShellClassFromClsid(clsid, &shell_class)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return g_factories[static_cast<int>(shell_class)].QueryInterface(riid, object);
}

STDAPI DllCanUnloadNow() {
  return corvane::standin::LiveObjectCount() == 0 && g_server_locks == 0 ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) corvane::standin::EndOfApartment(0);
  return TRUE;
}
