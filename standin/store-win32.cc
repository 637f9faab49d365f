// The stand-in's store on Windows: %CORVANE_SHELL_STORE% (a Windows path), else the user's local
// application data under corvane\jumplists. A new list is written to a temporary file in the same
// folder and moved over the old one, so a reader sees the old list or the new one, never half.
#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/unicode.h"
#include "standin/document.h"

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

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Every level is attempted and its failure ignored: drive roots and shares cannot be created,
// and whether the folder is there in the end is all that counts.
bool MakeFolders(const std::wstring& folder) {
  for (std::size_t i = 1; i < folder.size(); ++i) {
    if (IsSeparator(folder[i]) && !IsSeparator(folder[i - 1])) {
      CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
    }
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WriteAll(HANDLE file, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const std::size_t left = contents.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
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
    path = prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
           L".tmp";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

void SetStoreFolder(std::string folder) { FolderOverride() = WideFromUtf8(folder); }

bool ReplaceStoreFile(const std::string& file_name, const std::string& contents) {
  const std::wstring folder = StoreFolder();
  if (folder.empty() || !MakeFolders(folder)) return false;
  const std::wstring base = IsSeparator(folder.back()) ? folder : folder + L"\\";
  std::wstring temporary;
  const HANDLE file = CreateTemporary(base + L".incoming-", temporary);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, contents);
  const bool closed = CloseHandle(file) != 0;
  if (written && closed &&
      MoveFileExW(temporary.c_str(), (base + WideFromUtf8(file_name)).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace corvane::standin
