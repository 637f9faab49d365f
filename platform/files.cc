#include "platform/files.h"

#include <cstdio>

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

namespace {

bool WriteAndClose(std::FILE* file, std::string_view bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return (std::fclose(file) == 0) && written;
}

}  // namespace

bool ReplaceWholeFile(const std::wstring& name, std::string_view bytes) {
  // A name that is taken (another run's, or one left by a run that was killed) is never opened:
  // the next number is tried.
  constexpr int kNames = 100;
  for (int number = 1; number <= kNames; ++number) {
    const std::wstring temporary = name + L"." + std::to_wstring(number) + L".tmp";
    bool taken = false;
    std::FILE* file = CreateNewFile(temporary, taken);
    if (taken) continue;
    if (!file) return false;
    if (WriteAndClose(file, bytes) && RenameOver(temporary, name)) return true;
    RemoveNamedFile(temporary);
    return false;
  }
  return false;
}

}  // namespace corvane
