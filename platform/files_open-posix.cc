// File names on POSIX hosts are bytes; ours come from UTF-8 arguments and go back as UTF-8.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files_open.h"
#include "platform/unicode.h"

namespace corvane {

// Passes every name through Utf8FromWide to the C and POSIX file calls, and reports failure
// through return values, except in RemoveNamedFile, which drops it.
std::FILE* OpenFile(const std::wstring& name, bool for_writing) {
  return std::fopen(Utf8FromWide(name).c_str(), for_writing ? "wb" : "rb");
}

NewFileResult WriteNewFile(const std::wstring& name, std::string_view bytes) {
  const int file =
      ::open(Utf8FromWide(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0) {
    return errno == EEXIST   ? NewFileResult::kNameTaken
           : errno == ENOENT ? NewFileResult::kNoFolder
                             : NewFileResult::kFailed;
  }
  bool written = true;
  // A write may take only part: if 4 of 10 bytes go, the next pass sends the other 6. An
  // interrupted call is repeated with nothing removed, while a count of 0 ends the loop as a
  // failure.
  while (written && !bytes.empty()) {
    const ssize_t count = ::write(file, bytes.data(), bytes.size());
    written = count > 0 || (count < 0 && errno == EINTR);
    if (count > 0) bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  // Closing comes first in the test, so the descriptor is released even after a failed write.
  if (::close(file) == 0 && written) return NewFileResult::kWritten;
  RemoveNamedFile(name);
  return NewFileResult::kFailed;
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
  return std::rename(Utf8FromWide(from).c_str(), Utf8FromWide(to).c_str()) == 0;
}

void RemoveNamedFile(const std::wstring& name) { std::remove(Utf8FromWide(name).c_str()); }

}  // namespace corvane
