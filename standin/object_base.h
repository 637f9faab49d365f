// What the stand-in's three classes share: the reference count that aborts on misuse, the count
// of live objects behind the leak report, and the fault plan's hold on QueryInterface.
#pragma once

#include <new>

#include "platform/com.h"
#include "standin/state.h"

namespace corvane::standin {

// Writes the reason to standard error and aborts: a fault of the caller that no HRESULT can carry.
[[noreturn]] void Die(const char* what) noexcept;

// Marks the stretch in which the stand-in works for a call of the tool (see AtWorkForTheTool).
class WorkForTheTool {
 public:
  WorkForTheTool() noexcept { ++TheState().work_for_the_tool_depth; }
  ~WorkForTheTool() { --TheState().work_for_the_tool_depth; }
  WorkForTheTool(const WorkForTheTool&) = delete;
  WorkForTheTool& operator=(const WorkForTheTool&) = delete;
};

// Runs `work`, which returns an HRESULT, and answers E_OUTOFMEMORY if it runs out of memory: no
// exception may leave a COM method. Every entry point of the stand-in that allocates (its COM
// methods, the creation of its classes, SHStrDupW, the store's commit inside CommitList) runs
// that work through here, so that this is the one place that knows it.
template <class Work>
HRESULT OutOfMemoryAsHresult(Work&& work) noexcept {
  const WorkForTheTool marked;
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

class ObjectBase {
 public:
  ObjectBase() noexcept;
  virtual ~ObjectBase() = default;

  ULONG AddRefCount() noexcept;
  ULONG ReleaseCount() noexcept;

  // Ends an object that was never handed out.
  void Discard() noexcept;

  // Hands out `riid` without touching the fault plan.
  virtual HRESULT QueryInternal(REFIID riid, void** object) noexcept = 0;

  // Frees the objects released so far.
  static void FreeReleased() noexcept;

 protected:
  // Lets go of what the object holds (references to other objects among it) at its last Release.
  virtual void DropContents() noexcept = 0;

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

}  // namespace corvane::standin
