// The shell stand-in as an in-process COM server: the DLL's exports. The stand-in's apartment
// ends with the caller's last CoUninitialize, or when the runtime lets go of the DLL.
#include <windows.h>

#include "standin/serve-win32.h"
#include "standin/state.h"

using corvane::standin::ShellClass;

namespace {

// Sees the caller's last CoUninitialize, the end of the apartment the stand-in's objects live in,
// while the DLL is still loaded: what is still referenced then is reported. It lets go of itself
// there, as the runtime may unload the DLL once the apartment is gone.
class ApartmentEndSpy final
    : public corvane::standin::StaticObject<IInitializeSpy, IID_IInitializeSpy> {
 public:
  HRESULT STDMETHODCALLTYPE PreInitialize(DWORD, DWORD) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT result, DWORD, DWORD) noexcept override {
    return result;
  }
  HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD count) noexcept override {
    if (count == 1 && registered_) {
      registered_ = false;
      CoRevokeInitializeSpy(cookie_);
      corvane::standin::EndOfApartment();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD) noexcept override { return S_OK; }

  void Register() noexcept {
    if (!registered_) registered_ = SUCCEEDED(CoRegisterInitializeSpy(this, &cookie_));
  }

 private:
  bool registered_ = false;
  ULARGE_INTEGER cookie_{};
};

ApartmentEndSpy g_apartment_end;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ShellClass shell_class;
  if (!corvane::standin::ShellClassFromClsid(clsid, &shell_class)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  // Under Wine each CoCreateInstance of a class reached through the registry reads the registry
  // anew, about twenty wineserver calls, most of a large list's time. Registered in the apartment,
  // the classes are found without them; a failed registration only keeps that cost.
  corvane::standin::RegisterClassObjects();
  g_apartment_end.Register();
  return corvane::standin::ClassFactoryOf(shell_class)->QueryInterface(riid, object);
}

// Only the registrations left: they go before the DLL does, so that none outlives it.
STDAPI DllCanUnloadNow() {
  if (corvane::standin::StillHeld().objects != 0 || corvane::standin::ServerInUse()) return S_FALSE;
  corvane::standin::RevokeClassObjects();
  return S_OK;
}

// A process that ends (a non-null `reserved`) may be stopped in the middle of a run, by Ctrl-C or
// a kill, with everything still held: that is no leak, so the DLL then says nothing.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && !reserved) corvane::standin::EndOfApartment();
  return TRUE;
}
