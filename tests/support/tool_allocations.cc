/*
 * Replaces global operator new and delete with forms built on malloc and free, and can make one
 * chosen allocation fail. Each replaced new goes through Allocate, which asks NextAllocationFails
 * before it turns to malloc. ToolAllocationFault holds nothing itself but drives the global
 * g_fault, so two of them must not overlap: the constructor sets the target, Arm starts the count
 * and the destructor clears both.
 */
#include "tests/support/tool_allocations.h"

#include <cstdlib>
#include <new>

namespace corvane::testing {

namespace {

// One thread, one fault at a time.
struct FaultState {
  bool armed = false;
  unsigned long fail_at = 0;
  unsigned long counted = 0;
  bool fired = false;
};
FaultState g_fault;
bool (*g_exempt)() noexcept = nullptr;

bool NextAllocationFails() noexcept {
  if (!g_fault.armed || (g_exempt && g_exempt())) return false;
  // Exempt allocations do not get this far, so they do not shift the numbering. With fail_at 3 the
  // third counted allocation fails and the fourth succeeds again; 0 never equals a count that
  // starts at 1.
  ++g_fault.counted;
  if (g_fault.counted != g_fault.fail_at) return false;
  g_fault.fired = true;
  return true;
}

void* Allocate(std::size_t size) {
  if (NextAllocationFails()) throw std::bad_alloc();
  while (true) {
    // malloc(0) may return null, which would look like exhaustion, so an empty request asks for
    // one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    // A handler that returns may have freed memory, so the request is tried again.
    handler();
  }
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void ExemptAllocationsWhile(bool (*exempt)() noexcept) noexcept { g_exempt = exempt; }

ToolAllocationFault::ToolAllocationFault(unsigned long fail_at) noexcept {
  g_fault = FaultState{false, fail_at, 0, false};
}

ToolAllocationFault::~ToolAllocationFault() { g_fault = FaultState{}; }

void ToolAllocationFault::Arm() noexcept { g_fault.armed = true; }

unsigned long ToolAllocationFault::counted() const noexcept { return g_fault.counted; }

bool ToolAllocationFault::fired() const noexcept { return g_fault.fired; }

}  // namespace corvane::testing

// Every form that pairs with the plain delete is replaced, so that all of them meet malloc and
// free, also under AddressSanitizer, whose own forms would otherwise free what these allocated.
void* operator new(std::size_t size) { return corvane::testing::Allocate(size); }
void* operator new[](std::size_t size) { return corvane::testing::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return corvane::testing::AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return corvane::testing::AllocateOrNull(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
