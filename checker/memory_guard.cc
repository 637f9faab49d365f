/*
 * Turns std::bad_alloc from the work into false; any other exception passes through.
 */
#include "checker/memory_guard.h"

#include <new>

namespace corvane {

bool RanInMemory(void (*work)(void*), void* context) {
  try {
    work(context);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace corvane
