// What the stand-in does in its own way on Windows: where the store's folder is by default, its
// file calls (wide, so that any name works), and ending the process as a kill would.
#define _CRT_RAND_S  // rand_s
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/unicode.h"
#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

namespace {

std::wstring Wide(const std::string& path) { return WideFromUtf8(path); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string FolderFromEnvironment() {
  if (const wchar_t* store = _wgetenv(L"CORVANE_SHELL_STORE"); store && *store) {
    return Utf8FromWide(store);
  }
  wchar_t local[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) {
    return std::string();
  }
  return Utf8FromWide(local) + "\\corvane\\jumplists";
}

std::string InFolder(const std::string& folder, const char* name) {
  return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + '\\' + name;
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

std::uint64_t RandomBits() {
  unsigned int high = 0;
  unsigned int low = 0;
  if (rand_s(&high) != 0 || rand_s(&low) != 0) {
    // Without the system's generator, the counter and the stack's address, which differ between
    // two processes with one id, still make a name that is tried exclusively.
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15u ^
           reinterpret_cast<std::uintptr_t>(&counter);
  }
  return static_cast<std::uint64_t>(high) << 32 | low;
}

void MakeFolders(const std::string& folder) {
  // Each prefix that ends before a separator, then the whole; a drive ("C:") fails harmlessly.
  for (std::size_t end = 1; end <= folder.size(); ++end) {
    if (end == folder.size() || IsSeparator(folder[end])) {
      CreateDirectoryW(Wide(folder.substr(0, end)).c_str(), nullptr);
    }
  }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[4096];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
      CloseHandle(file);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.append(buffer, count);
  }
  CloseHandle(file);
  return bytes;
}

// Not ExitProcess, which would still detach the DLLs, and so let the stand-in's DLL report the
// objects that the killed process held.
void EndAsKilled() noexcept {
  TerminateProcess(GetCurrentProcess(), 137);
  // TerminateProcess does not return for the calling process; this only satisfies [[noreturn]].
  std::abort();
}

}  // namespace corvane::standin
