// The stand-in's store on Windows: %CORVANE_SHELL_STORE% (a Windows path), else the user's local
// application data under corvane\jumplists. A new list is written to a temporary file in the same
// folder, flushed, and moved over the old one with the move written through, so a reader sees the
// old list or the new one, never half, and a crash after the commit cannot bring the old one back.
#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/unicode.h"
#include "standin/document.h"
#include "standin/fault_plan.h"

namespace corvane::standin {

namespace {

std::optional<std::wstring>& FolderOverride() {
  static std::optional<std::wstring> folder;
  return folder;
}

std::wstring EnvironmentValue(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetEnvironmentVariableW(name, value.data(), value.size());
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

std::wstring StoreFolder() {
  if (FolderOverride()) return *FolderOverride();
  std::wstring store = EnvironmentValue(L"CORVANE_SHELL_STORE");
  if (!store.empty()) return store;
  wchar_t local[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) {
    return std::wstring();
  }
  return std::wstring(local) + L"\\corvane\\jumplists";
}

constexpr wchar_t kTemporaryPrefix[] = L".incoming-";
// A temporary file this old that can be deleted was left by a commit that was killed: a live
// writer holds its file open without sharing, which keeps it from being deleted.
constexpr ULONGLONG kLeftoverAge = 5ull * 60 * 10000000;  // in 100 ns units
// Without \\?\ paths, a whole path has at most MAX_PATH - 1 characters.
constexpr std::size_t kPathLimit = MAX_PATH - 1;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// True, with the last error set, if the fault plan fails this call.
bool Planned(Operation operation, DWORD error) {
  if (!ShouldFail(operation)) return false;
  SetLastError(error);
  return true;
}

// A parent is made only when the folder's own creation finds it missing.
bool MakeFolder(std::wstring folder) {
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  if (Planned(Operation::StoreMakeFolder, ERROR_ACCESS_DENIED)) return false;
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    return true;
  }
  const std::size_t separator = folder.find_last_of(L"\\/");
  if (GetLastError() != ERROR_PATH_NOT_FOUND || separator == std::wstring::npos || separator == 0 ||
      folder[separator - 1] == L':' || IsSeparator(folder[separator - 1])) {
    return false;
  }
  if (!MakeFolder(folder.substr(0, separator))) return false;
  if (Planned(Operation::StoreMakeFolder, ERROR_ACCESS_DENIED)) return false;
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool WriteAll(HANDLE file, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const std::size_t left = contents.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (Planned(Operation::StoreWrite, ERROR_DISK_FULL)) return false;
    if (!WriteFile(file, contents.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// Creates a file of our own beside the target; its name is free only if nobody else made it.
HANDLE CreateTemporary(const std::wstring& prefix, std::wstring& path) {
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Planned(Operation::StoreOpenTemporary, ERROR_ACCESS_DENIED)) return INVALID_HANDLE_VALUE;
    path = prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
           L".tmp";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

ULONGLONG Ticks(const FILETIME& time) {
  return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

void RemoveLeftovers(const std::wstring& base) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((base + kTemporaryPrefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        Ticks(found.ftLastWriteTime) + kLeftoverAge < Ticks(now)) {
      DeleteFileW((base + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

void SetStoreFolder(std::string folder) { FolderOverride() = WideFromUtf8(folder); }

bool ReplaceStoreFile(std::wstring_view app_id, const std::string& contents) {
  const std::wstring folder = StoreFolder();
  if (folder.empty()) return false;
  const std::wstring base = IsSeparator(folder.back()) ? folder : folder + L"\\";
  if (base.size() >= kPathLimit) return false;
  const std::wstring target = base + WideFromUtf8(StoreFileName(app_id, kPathLimit - base.size()));
  if (target.size() > kPathLimit) return false;
  std::wstring temporary;
  HANDLE file = CreateTemporary(base + kTemporaryPrefix, temporary);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND &&
      MakeFolder(folder)) {
    file = CreateTemporary(base + kTemporaryPrefix, temporary);
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, contents) &&
                       !Planned(Operation::StoreSyncFile, ERROR_WRITE_FAULT) &&
                       FlushFileBuffers(file);
  const bool closed = CloseHandle(file) != 0;
  if (written && closed && !Planned(Operation::StoreRename, ERROR_ACCESS_DENIED) &&
      MoveFileExW(temporary.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    RemoveLeftovers(base);
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
