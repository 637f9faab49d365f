// File names on POSIX hosts are bytes; ours come from UTF-8 arguments and go back as UTF-8.
#include "platform/files_open.h"
#include "platform/unicode.h"

namespace corvane {

std::FILE* OpenFile(const std::wstring& name, bool for_writing) {
  return std::fopen(Utf8FromWide(name).c_str(), for_writing ? "wb" : "rb");
}

}  // namespace corvane
