#include "standin/class_factory-win32.h"

#include "jumplist/shell_ids.h"
#include "standin/state.h"

namespace corvane::standin {

namespace {

class ClassFactory final : public IClassFactory {
 public:
  explicit constexpr ClassFactory(ShellClass shell_class) : shell_class_(shell_class) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) noexcept override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      AddRef();
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // One thread: the apartment's.
  ULONG STDMETHODCALLTYPE AddRef() noexcept override {
    return static_cast<ULONG>(++TheState().server_locks);
  }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    return static_cast<ULONG>(--TheState().server_locks);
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
};

// In the order of ShellClass.
ClassFactory g_factories[] = {ClassFactory(ShellClass::DestinationList),
                              ClassFactory(ShellClass::EnumerableObjectCollection),
                              ClassFactory(ShellClass::ShellLink)};

// In the order of ShellClass, with the cookies of their registrations.
struct Registration {
  const CLSID& clsid;
  DWORD cookie;
};
Registration g_registrations[] = {
    {CLSID_DestinationList, 0}, {CLSID_EnumerableObjectCollection, 0}, {CLSID_ShellLink, 0}};

}  // namespace

IClassFactory* ClassFactoryOf(ShellClass shell_class) {
  return &g_factories[static_cast<int>(shell_class)];
}

bool ServerInUse() { return TheState().server_locks != 0; }

HRESULT RegisterClassObjects() {
  for (int i = 0; i < 3; ++i) {
    if (g_registrations[i].cookie) continue;
    const HRESULT hr =
        CoRegisterClassObject(g_registrations[i].clsid, &g_factories[i], CLSCTX_INPROC_SERVER,
                              REGCLS_MULTIPLEUSE, &g_registrations[i].cookie);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void RevokeClassObjects() {
  for (Registration& registration : g_registrations) {
    if (registration.cookie) CoRevokeClassObject(registration.cookie);
    registration.cookie = 0;
  }
}

}  // namespace corvane::standin
