#include "standin/class_factory-win32.h"

#include <iterator>

#include "jumplist/shell_ids.h"
#include "standin/state.h"

namespace corvane::standin {

namespace {

// `references` counts the references to the factory: the server locks for the factories handed
// out, the registrations' own for those registered in the apartment.
class ClassFactory final : public IClassFactory {
 public:
  constexpr ClassFactory(ShellClass shell_class, long State::*references)
      : shell_class_(shell_class), references_(references) {}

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

}  // namespace corvane::standin
