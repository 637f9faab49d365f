/*
 * Owns the single State, built on first use, and the reset and held-count helpers that work on it.
 */
#include "standin/state.h"

#include "standin/objects.h"

namespace corvane::standin {

State& TheState() {
  static State state;
  return state;
}

Store& CurrentStore() { return *TheState().store; }

Held StillHeld() {
  const State& state = TheState();
  return Held{state.live_objects, state.task_memory_blocks - state.task_memory_blocks_at_reset};
}

void ResetState(Store* store) {
  State& state = TheState();
  state.fault_plan.emplace();
  state.store = store ? store : &state.environment_store;
  // Moves the baseline for StillHeld: with 5 blocks now and 7 later, it reports 2.
  state.task_memory_blocks_at_reset = state.task_memory_blocks;
  FreeReleasedObjects();
}

}  // namespace corvane::standin
