// The class objects of the stand-in's three classes on Windows: served by the DLL to the COM
// runtime, or registered by a test program in its own process.
#pragma once

#include <windows.h>

#include "standin/objects.h"

namespace corvane::standin {

// The factory of a class; static, so its references only keep count.
IClassFactory* ClassFactoryOf(ShellClass shell_class);

// Whether anyone holds a factory or has locked the server.
bool ServerInUse();

}  // namespace corvane::standin
