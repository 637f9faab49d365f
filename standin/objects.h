// What the stand-in's three classes share (the reference count that aborts on misuse, the count
// of live objects behind the leak report, the fault plan's hold on QueryInterface), their
// creation, and the end of the apartment they live in.
#pragma once

#include <new>

#include "jumplist/shell_ids.h"
#include "platform/com.h"
#include "standin/fault_plan.h"
#include "standin/state.h"

namespace corvane::standin {

// Writes the reason to standard error and aborts: a fault of the caller that no HRESULT can carry.
[[noreturn]] void Die(const char* what) noexcept;

// Runs `work`, which returns an HRESULT, and answers E_OUTOFMEMORY if it runs out of memory: no
// exception may leave a COM method. Every entry point of the stand-in that allocates runs that
// work through here, which also marks it as the Shell's work (AtWorkForTheTool).
template <class Work>
HRESULT OutOfMemoryAsHresult(Work&& work) noexcept {
  ++TheState().work_for_the_tool_depth;
  HRESULT hr;
  try {
    hr = work();
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  --TheState().work_for_the_tool_depth;
  return hr;
}

class ObjectBase {
 public:
  ObjectBase() noexcept { ++TheState().live_objects; }
  virtual ~ObjectBase() = default;

  ULONG AddRefCount() noexcept;
  ULONG ReleaseCount() noexcept;

  // Hands out `riid` without touching the fault plan.
  virtual HRESULT QueryInternal(REFIID riid, void** object) noexcept = 0;

  // Frees the objects released so far.
  static void FreeReleased() noexcept;

 protected:
  // Lets go of what the object holds (references to other objects among it) at its last Release.
  virtual void DropContents() noexcept {}

  // Hands `pointer` out through `object` with a reference of its own, as QueryInterface does.
  template <class Interface>
  HRESULT HandOutReference(Interface* pointer, void** object) noexcept {
    AddRefCount();
    *object = pointer;
    return S_OK;
  }

 private:
  ULONG references_ = 0;
  bool released_ = false;
  ObjectBase* next_released_ = nullptr;
};

// QueryInterface as the tool calls it: the fault plan may fail it for the interfaces it names.
HRESULT PublicQuery(ObjectBase& object, REFIID riid, void** result) noexcept;

#define CORVANE_STANDIN_IUNKNOWN                                                           \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) noexcept override { \
    return PublicQuery(*this, riid, object);                                               \
  }                                                                                        \
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return AddRefCount(); }             \
  ULONG STDMETHODCALLTYPE Release() noexcept override { return ReleaseCount(); }

enum class ShellClass { DestinationList, EnumerableObjectCollection, ShellLink };

struct ShellClassFacts {
  ShellClass shell_class;
  const CLSID& clsid;
  Operation creation;  // the fault plan's CoCreateInstance of the class
};

// The three classes, in the order of ShellClass.
inline constexpr ShellClassFacts kShellClasses[] = {
    {ShellClass::DestinationList, CLSID_DestinationList, Operation::CoCreateDestinationList},
    {ShellClass::EnumerableObjectCollection, CLSID_EnumerableObjectCollection,
     Operation::CoCreateEnumerableObjectCollection},
    {ShellClass::ShellLink, CLSID_ShellLink, Operation::CoCreateShellLink},
};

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

// True where the COM runtime is ours (POSIX), which ends the apartment at the last CoUninitialize;
// on Windows the system's runtime runs under the stand-in.
bool RuntimeIsOurs();

}  // namespace corvane::standin
