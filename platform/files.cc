#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files_open.h"

namespace corvane {

namespace {

class FileInput : public ByteInput {
 public:
  explicit FileInput(std::FILE* file) : file_(file) {}
  ~FileInput() override { std::fclose(file_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // A file reads as the tool's standard input does when a file is redirected to it.
  TextModeRules text_mode_rules() const override { return TextModeRules::kLineEndsAndCtrlZ; }

  long Read(unsigned char* buffer, std::size_t capacity) override {
    const std::size_t count = std::fread(buffer, 1, capacity, file_);
    // Bytes read before an error are still returned; -1 comes only when a call got none.
    if (count == 0 && std::ferror(file_)) return -1;
    return static_cast<long>(count);
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<ByteInput> OpenInputFile(const std::wstring& name) {
  std::FILE* file = OpenFile(name, /*for_writing=*/false);
  if (!file) return nullptr;
  return std::make_unique<FileInput>(file);
}

std::string SystemErrorText() { return errno != 0 ? std::strerror(errno) : ""; }

bool ReplaceWholeFile(const std::wstring& name, std::string_view bytes) {
  // `name.NN.tmp`, filled in place: the number by hand, since std::to_wstring would link a
  // formatted-output library into the exe. A name that is taken (another run's, or one left by a
  // run that was killed) is never opened: the next number is tried.
  constexpr std::wstring_view kSuffix = L".00.tmp";
  std::wstring temporary(name.size() + kSuffix.size(), L'\0');
  std::copy(kSuffix.begin(), kSuffix.end(), std::copy(name.begin(), name.end(), temporary.begin()));
  wchar_t* const digits = temporary.data() + name.size() + 1;
  for (int number = 1; number <= 99; ++number) {
    digits[0] = static_cast<wchar_t>(L'0' + number / 10);
    digits[1] = static_cast<wchar_t>(L'0' + number % 10);
    const NewFileResult result = WriteNewFile(temporary, bytes);
    if (result == NewFileResult::kNameTaken) continue;
    if (result != NewFileResult::kWritten) return false;
    if (RenameOver(temporary, name)) return true;
    RemoveNamedFile(temporary);
    return false;
  }
  return false;
}

}  // namespace corvane
