#include "standin/objects.h"

#include <cstdio>
#include <cstdlib>

#include "standin/destination_list.h"
#include "standin/object_collection.h"
#include "standin/shell_link.h"

namespace corvane::standin {

namespace {

ObjectBase* NewObject(ShellClass shell_class) {
  switch (shell_class) {
    case ShellClass::DestinationList:
      return new DestinationList;
    case ShellClass::EnumerableObjectCollection:
      return new ObjectCollection;
    case ShellClass::ShellLink:
      break;
  }
  return new ShellLink;
}

}  // namespace

void Die(const char* what) noexcept {
  std::fprintf(stderr, "corvane-shell-standin: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

ULONG ObjectBase::AddRefCount() noexcept {
  if (released_) Die("AddRef on an object already released for the last time");
  return ++references_;
}

ULONG ObjectBase::ReleaseCount() noexcept {
  // Checked before the decrement, which would wrap the unsigned count. With two references, the
  // first Release returns 1, the second 0, and a third dies here.
  if (references_ == 0) Die("Release past zero");
  if (--references_ > 0) return references_;
  released_ = true;
  State& state = TheState();
  --state.live_objects;
  DropContents();
  // The head is read after DropContents, which may release other objects and so push them onto
  // this list; a head read earlier would lose them.
  next_released_ = state.released_objects;
  state.released_objects = this;
  return 0;
}

void ObjectBase::FreeReleased() noexcept {
  ObjectBase*& released = TheState().released_objects;
  while (released) {
    // Read before the delete, because the link lives inside the object.
    ObjectBase* next = released->next_released_;
    delete released;
    released = next;
  }
}

HRESULT PublicQuery(ObjectBase& object, REFIID riid, void** result) noexcept {
  if (!result) return E_POINTER;
  *result = nullptr;
  HRESULT planned = S_OK;
  // The plan counts the query even if the object then turns out not to support the interface.
  if (IsEqualIID(riid, IID_IPropertyStore)) planned = PlannedResult(Operation::QueryPropertyStore);
  if (IsEqualIID(riid, IID_IObjectArray)) planned = PlannedResult(Operation::QueryObjectArray);
  if (IsEqualIID(riid, IID_IShellLinkW)) planned = PlannedResult(Operation::QueryShellLinkW);
  return FAILED(planned) ? planned : object.QueryInternal(riid, result);
}

bool ShellClassFromClsid(REFCLSID clsid, ShellClass* shell_class) {
  for (const ShellClassFacts& facts : kShellClasses) {
    if (!IsEqualGUID(clsid, facts.clsid)) continue;
    *shell_class = facts.shell_class;
    return true;
  }
  return false;
}

HRESULT CreateShellObject(ShellClass shell_class, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Indexes by enumerator value, so the table must keep the enum's order: ShellLink is 2 and reads
  // the third row.
  const HRESULT planned = PlannedResult(kShellClasses[static_cast<int>(shell_class)].creation);
  return FAILED(planned) ? planned : NewShellObject(shell_class, riid, object);
}

HRESULT NewShellObject(ShellClass shell_class, REFIID riid, void** object) {
  return OutOfMemoryAsHresult([&] {
    ObjectBase* created = NewObject(shell_class);
    // Takes the count from 0 to 1 on success. On failure it is still 0, so Release would die and
    // the object is deleted directly.
    const HRESULT hr = created->QueryInternal(riid, object);
    if (FAILED(hr)) {
      // Never handed out, so never counted as released either.
      --TheState().live_objects;
      delete created;
    }
    return hr;
  });
}

void EndOfApartment() {
  const Held held = StillHeld();
  if (held.any()) {
    std::fprintf(stderr,
                 "corvane-shell-standin: %ld objects still referenced, %ld task memory blocks "
                 "still allocated\n",
                 held.objects, held.task_memory_blocks);
    std::fflush(stderr);
  }
  ObjectBase::FreeReleased();
}

State& TheState() {
  static State state;
  return state;
}

Store& CurrentStore() { return *TheState().store; }

Held StillHeld() {
  const State& state = TheState();
  // Blocks allocated before the last reset are left out: 5 at the reset and 7 now give 2.
  return Held{state.live_objects, state.task_memory_blocks - state.task_memory_blocks_at_reset};
}

void ResetState(Store* store) {
  State& state = TheState();
  state.fault_plan.emplace();
  state.store = store ? store : &state.environment_store;
  state.temporary_name_parts.reset();
  state.task_memory_blocks_at_reset = state.task_memory_blocks;
  ObjectBase::FreeReleased();
}

}  // namespace corvane::standin
