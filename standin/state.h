// Everything of the stand-in that changes as it runs, in one object, so that a test puts it back
// with one call and checks with another that nothing is left held.
#pragma once

#include <optional>

#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

class ObjectBase;

struct State {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  std::optional<FaultPlan> fault_plan;  // read from CORVANE_SHELL_FAIL at its first use
  FileStore environment_store;
  Store* store = &environment_store;
  // Set by a test: the process id and random part that a commit's temporary file is first named
  // after, in place of the process's own.
  std::optional<TemporaryNameParts> temporary_name_parts;
  long live_objects = 0;  // created and not yet released for the last time
  // Released objects stay allocated until the apartment ends, so that a Release past zero meets
  // a count of zero instead of freed memory.
  ObjectBase* released_objects = nullptr;
  // Task memory not yet freed (our runtime's on POSIX, as the Windows malloc spy sees it), and
  // what was there at the last reset, the system's own blocks among it on Windows.
  long task_memory_blocks = 0;
  long task_memory_blocks_at_reset = 0;
  long apartment_depth = 0;  // our runtime's CoInitialize calls not yet undone (POSIX)
  // References to the handed-out class factories and server locks (Windows), and those that the
  // registrations of the class objects in the apartment hold.
  long server_locks = 0;
  long registration_references = 0;
  long work_for_the_tool_depth = 0;  // nested OutOfMemoryAsHresult calls
};

State& TheState();

// Whether the stand-in is at work for a call of the tool: what it allocates then is the Shell's,
// so that a test that fails the tool's own allocations leaves these alone.
inline bool AtWorkForTheTool() noexcept { return TheState().work_for_the_tool_depth > 0; }

struct Held {
  long objects = 0;
  long task_memory_blocks = 0;
  bool any() const { return objects != 0 || task_memory_blocks != 0; }
};

// What is still referenced, and what task memory is still allocated since the last reset.
Held StillHeld();

// An empty fault plan with every count at zero, `store` (null: the environment's file store) for
// the commits, and the memory of released objects freed. What is still held stays counted.
void ResetState(Store* store = nullptr);

}  // namespace corvane::standin
