// File names on Windows are UTF-16: opened by the wide calls, so that any name works.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/files_open.h"

namespace corvane {

std::FILE* OpenFile(const std::wstring& name, bool for_writing) {
  return _wfopen(name.c_str(), for_writing ? L"wb" : L"rb");
}

std::FILE* CreateNewFile(const std::wstring& name, bool& taken) {
  const int file =
      _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  taken = file < 0 && errno == EEXIST;
  if (file < 0) return nullptr;
  std::FILE* stream = _fdopen(file, "wb");
  if (!stream) _close(file);
  return stream;
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void RemoveNamedFile(const std::wstring& name) { _wremove(name.c_str()); }

}  // namespace corvane
