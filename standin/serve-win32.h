// How the stand-in's three classes are reached on Windows: through their class objects, served by
// the DLL (server-win32.cc) to the COM runtime, or registered by a test program in its own
// process, under spies on the system's runtime.
#pragma once

#include <windows.h>

#include "standin/objects.h"

namespace corvane::standin {

// IUnknown of an object that lasts as long as the program and offers one interface, `Interface`
// of id `kIid`; its references keep no count unless a derived class keeps one.
template <class Interface, const IID& kIid>
class StaticObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) noexcept override {
    if (!object) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, kIid)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
  ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
};

// The factory of a class; static, so its references only keep count.
IClassFactory* ClassFactoryOf(ShellClass shell_class);

// Whether anyone holds a factory or has locked the server; the registrations below do not count.
bool ServerInUse();

// Registers the three class objects in the calling thread's apartment, once; the runtime then
// finds them there without looking in the registry. Revoked by RevokeClassObjects or at the end of
// the apartment.
HRESULT RegisterClassObjects();
void RevokeClassObjects();

// For a test program: registers the spies and the three class objects in the apartment that the
// calling thread has entered, so that CoCreateInstance reaches the stand-in without any registry
// entry.
HRESULT ServeInThisProcess();
void StopServing();

}  // namespace corvane::standin
