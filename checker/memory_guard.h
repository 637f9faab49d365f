// Memory running out while a list is read or checked is an answer (status 2, one line), never a
// crash. Where it throws std::bad_alloc, the guard catches it (memory_guard.cc). The shipped
// Windows checker is built without exceptions, which leaves the unwinder out of it: there the
// allocator itself writes the line and ends the process (lean_runtime-win32.cc), so the guard only
// runs the work.
#pragma once

namespace corvane {

// Whether `work(context)` ran to its end with the memory it needed.
bool RanInMemory(void (*work)(void*), void* context);

template <typename Work>
bool RanInMemory(Work& work) {
  return RanInMemory([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

}  // namespace corvane
