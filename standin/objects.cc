// Creation of the three classes and the end of the apartment they live in.
#include "standin/objects.h"

#include <cstdio>
#include <new>

#include "jumplist/shell_ids.h"
#include "standin/destination_list.h"
#include "standin/fault_plan.h"
#include "standin/object_base.h"
#include "standin/object_collection.h"
#include "standin/shell_link.h"
#include "standin/state.h"

namespace corvane::standin {

namespace {

ObjectBase* NewObject(ShellClass shell_class) noexcept {
  switch (shell_class) {
    case ShellClass::DestinationList:
      return new (std::nothrow) DestinationList;
    case ShellClass::EnumerableObjectCollection:
      return new (std::nothrow) ObjectCollection;
    case ShellClass::ShellLink:
      return new (std::nothrow) ShellLink;
  }
  return nullptr;
}

}  // namespace

bool ShellClassFromClsid(REFCLSID clsid, ShellClass* shell_class) {
  if (IsEqualGUID(clsid, CLSID_DestinationList)) {
    *shell_class = ShellClass::DestinationList;
  } else if (IsEqualGUID(clsid, CLSID_EnumerableObjectCollection)) {
    *shell_class = ShellClass::EnumerableObjectCollection;
  } else if (IsEqualGUID(clsid, CLSID_ShellLink)) {
    *shell_class = ShellClass::ShellLink;
  } else {
    return false;
  }
  return true;
}

HRESULT CreateShellObject(ShellClass shell_class, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  static constexpr Operation kCreation[] = {Operation::CoCreateDestinationList,
                                            Operation::CoCreateEnumerableObjectCollection,
                                            Operation::CoCreateShellLink};
  const HRESULT planned = PlannedResult(kCreation[static_cast<int>(shell_class)]);
  return FAILED(planned) ? planned : NewShellObject(shell_class, riid, object);
}

HRESULT NewShellObject(ShellClass shell_class, REFIID riid, void** object) {
  return OutOfMemoryAsHresult([&] {
    ObjectBase* created = NewObject(shell_class);
    if (!created) return E_OUTOFMEMORY;
    const HRESULT hr = created->QueryInternal(riid, object);
    if (FAILED(hr)) {
      // Never handed out, so never counted as released either.
      created->Discard();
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
  FreeReleasedObjects();
}

void FreeReleasedObjects() { ObjectBase::FreeReleased(); }

}  // namespace corvane::standin
