// The file store on Windows: the folder that the store was made with, else %CORVANE_SHELL_STORE%
// (a Windows path), else the user's local application data under corvane\jumplists. A commit
// writes the list to a temporary file of its own in the same folder and moves it over the list's
// file, so a reader sees the old list or the new one, never half of one.
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/unicode.h"
#include "standin/document.h"
#include "standin/fault_plan.h"
#include "standin/store.h"

namespace corvane::standin {

namespace {

std::wstring FolderFromEnvironment() {
  if (const wchar_t* store = _wgetenv(L"CORVANE_SHELL_STORE"); store && *store) return store;
  wchar_t local[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) {
    return std::wstring();
  }
  return std::wstring(local) + L"\\corvane\\jumplists";
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder with a separator at its end; empty if there is none.
std::wstring FolderBase(const std::filesystem::path& folder) {
  const std::wstring chosen = folder.empty() ? FolderFromEnvironment() : folder.native();
  if (chosen.empty() || IsSeparator(chosen.back())) return chosen;
  return chosen + L"\\";
}

// A file of our own beside the list; the name is ours only if nobody else made it.
HANDLE CreateTemporary(const std::wstring& base, std::wstring& path) {
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = base + WideFromUtf8(kListFileName) + L"." + std::to_wstring(GetCurrentProcessId()) +
           L"-" + std::to_wstring(++counter) + L".tmp";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::filesystem::path FileStore::ListPath() const {
  const std::wstring base = FolderBase(folder_);
  return base.empty() ? base : base + WideFromUtf8(kListFileName);
}

bool FileStore::Replace(const StoredList& list) {
  const std::wstring base = FolderBase(folder_);
  if (base.empty()) return false;
  const std::string document = JumpListDocument(list);
  std::wstring temporary;
  HANDLE file = CreateTemporary(base, temporary);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
    // Made with its parents, or by another commit meanwhile.
    std::error_code error;
    std::filesystem::create_directories(base, error);
    if (!error) file = CreateTemporary(base, temporary);
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  // A 32-bit process: the document is shorter than 4 GiB, one call's worth.
  DWORD written_bytes = 0;
  const bool written = WriteFile(file, document.data(), static_cast<DWORD>(document.size()),
                                 &written_bytes, nullptr) &&
                       written_bytes == document.size();
  const bool closed = CloseHandle(file) != 0;
  if (written && closed && SUCCEEDED(PlannedResult(Operation::StoreReplace)) &&
      MoveFileExW(temporary.c_str(), (base + WideFromUtf8(kListFileName)).c_str(),
                  MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
