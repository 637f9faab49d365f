// File names on Windows are UTF-16: opened by the wide calls, so that any name works.
#include <windows.h>

#include "platform/files_open.h"

namespace corvane {

// Passes names unchanged to the wide C runtime and Win32 calls, and reports failure through return
// values, except in RemoveNamedFile, which drops it.
std::FILE* OpenFile(const std::wstring& name, bool for_writing) {
  return _wfopen(name.c_str(), for_writing ? L"wb" : L"rb");
}

NewFileResult WriteNewFile(const std::wstring& name, std::string_view bytes) {
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileResult::kNameTaken
           : error == ERROR_PATH_NOT_FOUND                             ? NewFileResult::kNoFolder
                                                                       : NewFileResult::kFailed;
  }
  bool written = true;
  while (written && !bytes.empty()) {
    // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB is
    // sent as 1, 1 and 0.5.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD count = 0;
    // A success that wrote nothing counts as a failure, or the loop might never end.
    written = WriteFile(file, bytes.data(), chunk, &count, nullptr) && count != 0;
    bytes.remove_prefix(count);
  }
  // The handle was opened without sharing, so it must be closed before RemoveNamedFile can delete
  // the file.
  if (CloseHandle(file) && written) return NewFileResult::kWritten;
  RemoveNamedFile(name);
  return NewFileResult::kFailed;
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void RemoveNamedFile(const std::wstring& name) { _wremove(name.c_str()); }

}  // namespace corvane
