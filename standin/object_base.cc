#include "standin/object_base.h"

#include <cstdio>
#include <cstdlib>

#include "jumplist/shell_ids.h"
#include "standin/fault_plan.h"
#include "standin/state.h"

namespace corvane::standin {

void Die(const char* what) noexcept {
  std::fprintf(stderr, "corvane-shell-standin: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

ObjectBase::ObjectBase() noexcept { ++TheState().live_objects; }

ULONG ObjectBase::AddRefCount() noexcept {
  if (released_) Die("AddRef on an object already released for the last time");
  return ++references_;
}

ULONG ObjectBase::ReleaseCount() noexcept {
  if (references_ == 0) Die("Release past zero");
  if (--references_ > 0) return references_;
  released_ = true;
  State& state = TheState();
  --state.live_objects;
  DropContents();
  // Read after DropContents, which may release other objects onto the same list. If a collection
  // held the last reference to a link, the link is queued first and the collection then points to
  // it; an earlier read would lose the link.
  next_released_ = state.released_objects;
  state.released_objects = this;
  return 0;
}

// Takes back the count the constructor added; with no reference handed out, nothing can reach the
// object later.
void ObjectBase::Discard() noexcept {
  --TheState().live_objects;
  delete this;
}

void ObjectBase::FreeReleased() noexcept {
  ObjectBase*& released = TheState().released_objects;
  while (released) {
    ObjectBase* next = released->next_released_;
    delete released;
    released = next;
  }
}

namespace {

HRESULT PlannedQueryResult(REFIID riid) noexcept {
  if (IsEqualIID(riid, IID_IPropertyStore)) return PlannedResult(Operation::QueryPropertyStore);
  if (IsEqualIID(riid, IID_IObjectArray)) return PlannedResult(Operation::QueryObjectArray);
  if (IsEqualIID(riid, IID_IShellLinkW)) return PlannedResult(Operation::QueryShellLinkW);
  return S_OK;
}

}  // namespace

HRESULT PublicQuery(ObjectBase& object, REFIID riid, void** result) noexcept {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (const HRESULT planned = PlannedQueryResult(riid); FAILED(planned)) return planned;
  return object.QueryInternal(riid, result);
}

}  // namespace corvane::standin
