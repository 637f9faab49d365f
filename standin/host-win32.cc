// What the stand-in does in its own way on Windows: where the store's folder is by default, and
// ending the process as a kill would.
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

std::filesystem::path FolderFromEnvironment() {
  if (const wchar_t* store = _wgetenv(L"CORVANE_SHELL_STORE"); store && *store) return store;
  wchar_t local[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) {
    return std::filesystem::path();
  }
  return std::wstring(local) + L"\\corvane\\jumplists";
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

// Not ExitProcess, which would still detach the DLLs, and so let the stand-in's DLL report the
// objects that the killed process held.
void EndAsKilled() noexcept {
  TerminateProcess(GetCurrentProcess(), 137);
  // TerminateProcess does not return for the calling process; this only satisfies [[noreturn]].
  std::abort();
}

}  // namespace corvane::standin
