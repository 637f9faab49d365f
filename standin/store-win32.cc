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

// Without \\?\ paths, a whole path has at most MAX_PATH - 1 characters.
constexpr std::size_t kPathLimit = MAX_PATH - 1;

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

// The list's file in the folder `base`; empty if no name fits in a path.
std::wstring TargetIn(const std::wstring& base, std::wstring_view app_id) {
  if (base.empty() || base.size() >= kPathLimit) return std::wstring();
  const std::wstring target = base + WideFromUtf8(StoreFileName(app_id, kPathLimit - base.size(),
                                                                DeviceNames::kAreReserved));
  return target.size() > kPathLimit ? std::wstring() : target;
}

// A parent is made only when the folder's own creation finds it missing.
bool MakeFolder(std::wstring folder) {
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    return true;
  }
  const std::size_t separator = folder.find_last_of(L"\\/");
  if (GetLastError() != ERROR_PATH_NOT_FOUND || separator == std::wstring::npos || separator == 0 ||
      folder[separator - 1] == L':' || IsSeparator(folder[separator - 1])) {
    return false;
  }
  return MakeFolder(folder.substr(0, separator)) &&
         (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

// A file of our own beside the list, with a name no longer than the list's, so that its path fits
// wherever the list's does; the name is ours only if nobody else made it.
HANDLE CreateTemporary(const std::wstring& base, std::size_t length, std::wstring& path) {
  static unsigned long counter = 0;
  const ULONGLONG seed = static_cast<ULONGLONG>(GetCurrentProcessId()) << 32 ^ GetTickCount64();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = base + WideFromUtf8(TemporaryFileName(length, seed ^ ++counter));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::filesystem::path FileStore::PathOf(std::wstring_view app_id) const {
  return TargetIn(FolderBase(folder_), app_id);
}

bool FileStore::Replace(std::wstring_view app_id, std::string_view document) {
  const std::wstring base = FolderBase(folder_);
  const std::wstring target = TargetIn(base, app_id);
  if (target.empty()) return false;
  const std::size_t length = target.size() - base.size();
  std::wstring temporary;
  HANDLE file = CreateTemporary(base, length, temporary);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND && MakeFolder(base)) {
    file = CreateTemporary(base, length, temporary);
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  // A 32-bit process: the document is shorter than 4 GiB, one call's worth.
  DWORD written_bytes = 0;
  const bool written = WriteFile(file, document.data(), static_cast<DWORD>(document.size()),
                                 &written_bytes, nullptr) &&
                       written_bytes == document.size();
  const bool closed = CloseHandle(file) != 0;
  if (written && closed && SUCCEEDED(PlannedResult(Operation::StoreRename)) &&
      MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
