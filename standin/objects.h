// The shell stand-in's objects: destination list, enumerable object collection and shell link,
// implementing the SDK's interfaces as the tool uses them. The same classes serve the native
// runtime and the Windows in-process server; only the way they are reached differs.
#pragma once

#include "platform/com.h"

namespace corvane::standin {

enum class ShellClass { DestinationList, EnumerableObjectCollection, ShellLink };

// False if the class id is none of the three.
bool ShellClassFromClsid(REFCLSID clsid, ShellClass* shell_class);

// Creates an object and returns its `riid` interface, as CoCreateInstance would: this is the
// tool's creation call, so the fault plan applies. `*object` is null on failure.
HRESULT CreateShellObject(ShellClass shell_class, REFIID riid, void** object);

// The same without the fault plan, for objects that the stand-in makes for itself.
HRESULT NewShellObject(ShellClass shell_class, REFIID riid, void** object);

// Writes one line to standard error if objects are still referenced (and, on hosts whose task
// memory is ours, blocks still allocated), then frees the memory of released objects.
void EndOfApartment();

// Frees the memory of the objects released so far.
void FreeReleasedObjects();

}  // namespace corvane::standin
