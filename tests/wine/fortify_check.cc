// Copies as many bytes as its argument says into an 8-byte buffer, so that a build whose C calls
// are checked stops at a copy that does not fit instead of writing past the buffer:
//   fortify-check COUNT
// Prints the first byte copied and exits with 0 after a copy that fits. A failed check ends in an
// illegal instruction, whose exception code becomes the exit status here rather than a call to
// the debugger.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

LONG WINAPI ExitWithExceptionCode(EXCEPTION_POINTERS* exception) {
  ExitProcess(exception->ExceptionRecord->ExceptionCode);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  SetUnhandledExceptionFilter(ExitWithExceptionCode);
  const std::size_t count = std::wcstoul(argv[1], nullptr, 10);
  static char source[64];
  char buffer[8];
  std::memcpy(buffer, source, count > sizeof(source) ? sizeof(source) : count);
  std::printf("%d\n", buffer[0]);
  return 0;
}
