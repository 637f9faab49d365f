// Writes as many bytes as its argument says into an 8-byte buffer on its stack, one at a time, so
// that no checked C call sees the overrun and only the stack protector's guard can stop it:
//   stack-guard-check COUNT
//   stack-guard-check guard    prints the guard's value, which must differ from run to run
// Prints the first byte written and exits with 0 when the bytes fit. An overrun that reaches the
// guard ends at the frame's return in an illegal instruction, whose exception code becomes the
// exit status here rather than a call to the debugger; a build without the guard returns into
// whatever the bytes made of the return address instead.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

LONG WINAPI ExitWithExceptionCode(EXCEPTION_POINTERS* exception) {
  ExitProcess(exception->ExceptionRecord->ExceptionCode);
}

// Not inlined, so that the buffer has a frame, and so a guard, of its own.
__attribute__((noinline)) int FillBuffer(std::size_t count) {
  char buffer[8];
  volatile char* end = buffer;
  // Past the buffer, a byte that the guard's first byte is not: were it 'x' as well, one run in
  // 256 would meet a guard that begins with it, and an overrun of one byte would pass unseen.
  const char past = static_cast<char>(__stack_chk_guard & 0xFF) == 'x' ? 'y' : 'x';
  for (std::size_t i = 0; i < count; ++i) end[i] = i < sizeof buffer ? 'x' : past;
  return buffer[0];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  if (std::wcscmp(argv[1], L"guard") == 0) {
    // A guard that is never seeded, or seeded from nothing that changes, still stops an overrun,
    // but one that an attacker knows.
    std::printf("%08lx\n", static_cast<unsigned long>(__stack_chk_guard));
    return 0;
  }
  SetUnhandledExceptionFilter(ExitWithExceptionCode);
  std::printf("%d\n", FillBuffer(std::wcstoul(argv[1], nullptr, 10)));
  return 0;
}
