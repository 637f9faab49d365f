// The stack protector's guard and its two failure ends, in place of those of the compiler's
// runtime. That runtime seeds the guard from CryptGenRandom, which loads a crypto provider and
// three DLLs into every start of the program. Here the guard is seeded as the Windows C runtime
// seeds its security cookie: from the time, the process and thread ids, the tick count and the
// performance counter, none of which loads anything.
//
// The runtime keeps the guard, both failure ends and the constructor in one object, and its
// checked C calls (__memcpy_chk and the like) need __chk_fail. So this unit defines all three
// names: linked ahead of the runtime, it leaves that object out; defining fewer would pull it in
// and clash.
#include <windows.h>

#include <cstdint>

extern "C" {

// Not zero before the constructor has run, so that no frame sees a guard that is known to all.
std::uintptr_t __stack_chk_guard = 0xBB40E64E;

}  // extern "C"

namespace {

// Ends the process as the runtime's own ends do: the message on the console, if there is one (not
// on standard error, which a caller may have handed to anything), then an illegal instruction,
// which no handler of the program's can turn back into a return.
[[noreturn]] void Fail(const char* message, DWORD length) {
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(console, message, length, &written, nullptr);
  }
  __builtin_trap();
}

// Changes the guard, so it must have no guarded frame of its own.
__attribute__((constructor, no_stack_protector)) void SeedStackGuard() {
  FILETIME time{};
  GetSystemTimeAsFileTime(&time);
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  std::uintptr_t seed = time.dwLowDateTime ^ time.dwHighDateTime;
  seed ^= GetCurrentProcessId();
  seed ^= GetCurrentThreadId();
  seed ^= GetTickCount();
  seed ^= counter.LowPart ^ static_cast<DWORD>(counter.HighPart);
  // The stack's address differs from run to run under address-space randomization.
  seed ^= reinterpret_cast<std::uintptr_t>(&seed);
  if (seed == 0 || seed == __stack_chk_guard) seed = __stack_chk_guard ^ 0x5A5A5A5A;
  __stack_chk_guard = seed;
}

}  // namespace

extern "C" {

// The fortified headers declare __chk_fail already, with the GNU attribute, so both take that form.
__attribute__((noreturn)) void __stack_chk_fail() {
  static const char message[] = "*** stack smashing detected ***: terminated\n";
  Fail(message, sizeof message - 1);
}

__attribute__((noreturn)) void __chk_fail() {
  static const char message[] = "*** buffer overflow detected ***: terminated\n";
  Fail(message, sizeof message - 1);
}

}  // extern "C"
