// Start-up on Windows. The arguments come from the raw command line rather than from the C
// runtime, whose splitting differs from the documented rules on the program name.
#include <windows.h>

#include "platform/command_line.h"
#include "platform/process.h"

namespace corvane {
namespace {

// DLLs loaded from here on (COM's servers and what they load) are looked for in System32 only,
// never in the program's own folder, which may be a download folder that others can write to. The
// imports are resolved before any code of ours runs, so this cannot cover them. Looked up at run
// time: Windows 7 has the function only with its update KB2533623.
void LoadDllsFromSystem32Only() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return;
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // Through void (*)(), which the compilers accept as a cast to any function type.
  const auto set_default_dll_directories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  if (set_default_dll_directories != nullptr)
    set_default_dll_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

std::vector<std::wstring> PrepareStreamsAndGetArguments(int, wchar_t**) {
  LoadDllsFromSystem32Only();
  return SplitCommandLine(GetCommandLineW());
}

}  // namespace corvane
