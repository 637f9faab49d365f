// The class objects of the stand-in's three classes on Windows: served by the DLL to the COM
// runtime, or registered by a test program in its own process.
#pragma once

#include <windows.h>

#include "standin/objects.h"

namespace corvane::standin {

// The factory of a class; static, so its references only keep count.
IClassFactory* ClassFactoryOf(ShellClass shell_class);

// Whether anyone holds a factory or has locked the server; the registrations below do not count.
bool ServerInUse();

// Registers the three class objects in the calling thread's apartment, once; the runtime then
// finds them there without looking in the registry. Revoked by RevokeClassObjects or at the end of
// the apartment.
HRESULT RegisterClassObjects();
void RevokeClassObjects();

}  // namespace corvane::standin
