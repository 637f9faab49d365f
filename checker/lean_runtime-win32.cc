// The C++ runtime's ends for the shipped checker, which is built without exceptions (in place of
// platform/lean_runtime.cc, whose bad_* functions throw): with nothing thrown, neither the
// unwinder nor the exception classes are linked, a third of the exe. Memory running out, wherever
// it happens, ends the checker as a list that cannot be read does: one line on standard error and
// status 2. Every other error end aborts, as an uncaught exception would. All fifteen __throw_*
// functions of libstdc++'s object are defined, so that it is left out (see the platform file).
#include <bits/functexcept.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "checker/memory_guard.h"

namespace {

[[noreturn]] void OutOfMemory() {
  std::fflush(stdout);
  std::fputs("corvane-check: out of memory\n", stderr);
  std::_Exit(2);
}

void* Allocate(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) OutOfMemory();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace corvane {

bool RanInMemory(void (*work)(void*), void* context) {
  work(context);
  return true;
}

}  // namespace corvane

namespace std {

void __throw_bad_alloc() { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_length_error(const char*) { OutOfMemory(); }

void __throw_bad_exception() { abort(); }
void __throw_bad_cast() { abort(); }
void __throw_bad_typeid() { abort(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_domain_error(const char*) { abort(); }
void __throw_invalid_argument(const char*) { abort(); }
void __throw_out_of_range(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
void __throw_runtime_error(const char*) { abort(); }
void __throw_range_error(const char*) { abort(); }
void __throw_overflow_error(const char*) { abort(); }
void __throw_underflow_error(const char*) { abort(); }

}  // namespace std
