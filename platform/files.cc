#include "platform/files.h"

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

bool WriteWholeFile(const std::wstring& name, std::string_view bytes) {
  std::FILE* file = OpenFile(name, /*for_writing=*/true);
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return (std::fclose(file) == 0) && written;
}

}  // namespace corvane
