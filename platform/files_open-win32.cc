// File names on Windows are UTF-16: opened by the wide call, so that any name works.
#include "platform/files_open.h"

namespace corvane {

std::FILE* OpenFile(const std::wstring& name, bool for_writing) {
  return _wfopen(name.c_str(), for_writing ? L"wb" : L"rb");
}

}  // namespace corvane
