// The shell stand-in as an in-process COM server: the DLL's exports. The COM runtime lets go of
// the DLL when the apartment ends (or the process does), and that is where the stand-in's
// apartment ends too.
#include <windows.h>

#include "standin/class_factory-win32.h"
#include "standin/objects.h"
#include "standin/state.h"

using corvane::standin::ShellClass;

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
  return corvane::standin::ClassFactoryOf(shell_class)->QueryInterface(riid, object);
}

// Only the registrations left: they go before the DLL does, so that none outlives it.
STDAPI DllCanUnloadNow() {
  if (corvane::standin::StillHeld().objects != 0 || corvane::standin::ServerInUse()) return S_FALSE;
  corvane::standin::RevokeClassObjects();
  return S_OK;
}

// A process that ends (a null `reserved` means FreeLibrary) may still hold what its threads had
// when they were stopped; that is no leak of the caller's, so the DLL then says nothing.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && !reserved) corvane::standin::EndOfApartment();
  return TRUE;
}
