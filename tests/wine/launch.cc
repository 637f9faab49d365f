// Starts a program with an exact command line, which neither a Unix shell nor Wine's quoting of
// Unix arguments would leave alone:
//   wine-launch HEX-PROGRAM HEX-COMMAND-LINE
// each argument the UTF-8 bytes of its text in hexadecimal. The standard handles are passed on,
// and the exit status is the program's.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/unicode.h"

namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool FromHex(const wchar_t* hex, std::wstring& text) {
  std::string bytes;
  for (; hex[0] && hex[1]; hex += 2) {
    const int high = HexDigit(hex[0]);
    const int low = HexDigit(hex[1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  if (hex[0]) return false;
  text = corvane::WideFromUtf8(bytes);
  return true;
}

HANDLE InheritableStandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle && handle != INVALID_HANDLE_VALUE) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring program;
  std::wstring command_line;
  if (argc != 3 || !FromHex(argv[1], program) || !FromHex(argv[2], command_line)) {
    std::fprintf(stderr, "usage: wine-launch HEX-PROGRAM HEX-COMMAND-LINE\n");
    return 120;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableStandardHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = InheritableStandardHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = InheritableStandardHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    std::fprintf(stderr, "wine-launch: CreateProcessW failed with error %lu\n", GetLastError());
    return 121;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 122;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
