// The checker as a WebAssembly module: the one entry point that the page (and any other host of the
// module) calls. It runs the checker's own front end, RunChecker, on a list given as bytes, so the
// module answers exactly what `corvane-check` answers for the same file and options.
//
//   int corvane_check(unsigned char* bytes, size_t size, const char* file_name,
//                     const char* slots, const char* app_id, const char* form);
//
// - bytes, size: the list as the file holds it. The buffer comes from malloc, and the call frees
//   it, so that the memory is free for the reading before the reading starts.
// - file_name: UTF-8, the name the report shows; the bytes are read as a file of that name is
//   (CR LF, Ctrl-Z). "-" reads them as standard input from a pipe, and the report says <stdin>.
// - slots: the slot count as text, as --slots takes it; null for the default.
// - app_id: UTF-8, as --appid takes it; null when none is given.
// - form: "text", "json", "github" or "sarif", as --format takes it.
// Returns the exit status the native checker gives; then corvane_result() points at the report
// (what the checker writes on standard output), the errors (standard error) and the SVG picture
// (empty when the list could not be read), each as a pointer and a size, valid until the next call.
//
//   const char* corvane_version();  // "corvane-check X.Y.Z", as --version prints it
//
//   const char* corvane_visible(const unsigned char* bytes, size_t size);
// The list's bytes as text to show and edit, line for line as the checker reads them: each line
// (CR LF read as LF) in the checker's visible form, a lone CR as its Control Picture, so the
// text's lines are the checker's lines. UTF-8, valid until the next call.
//
// --removed asks the Windows Shell, which a browser does not have, so it is not offered.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checker.h"
#include "checker/visible_text.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/unicode.h"

namespace {

// The list's folder in the module's file system, kept apart from the system's own folders.
constexpr char kListFolder[] = "/list";
constexpr char kPictureFile[] = "/picture.svg";

class CollectedOutput : public corvane::TextOutput {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  void Flush() override {}
  std::string text;
};

// Standard input as a pipe that holds the list.
class PipeInput : public corvane::ByteInput {
 public:
  explicit PipeInput(std::string_view bytes) : bytes_(bytes) {}
  corvane::TextModeRules text_mode_rules() const override {
    return corvane::TextModeRules::kLineEndsAndCtrlZ;
  }
  long Read(unsigned char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, bytes_.size());
    bytes_.copy(reinterpret_cast<char*>(buffer), count);
    bytes_.remove_prefix(count);
    return static_cast<long>(count);
  }

 private:
  std::string_view bytes_;
};

// The parent folders of a relative name, so that "examples/readme.txt" can be written as is.
void MakeParentFolders(const std::string& name) {
  for (std::size_t slash = name.find('/', 1); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    ::mkdir(name.substr(0, slash).c_str(), 0700);
  }
}

std::string ReadWholeFile(const char* name) {
  std::string bytes;
  std::FILE* file = std::fopen(name, "rb");
  if (!file) return bytes;
  char block[64 * 1024];
  for (std::size_t count; (count = std::fread(block, 1, sizeof block, file)) > 0;) {
    bytes.append(block, count);
  }
  std::fclose(file);
  return bytes;
}

struct Result {
  const char* report;
  std::size_t report_size;
  const char* errors;
  std::size_t errors_size;
  const char* picture;
  std::size_t picture_size;
};

CollectedOutput report_output;
CollectedOutput error_output;
std::string picture;
Result result;
std::string version;
std::string visible;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int corvane_check(unsigned char* bytes, std::size_t size,
                                       const char* file_name, const char* slots, const char* app_id,
                                       const char* form) {
  report_output.text.clear();
  error_output.text.clear();
  picture.clear();
  ::mkdir(kListFolder, 0700);
  ::chdir(kListFolder);

  std::string name = file_name;
  // A name that starts with a dash would read as an option; a shell user writes ./ before it too.
  if (name.size() > 1 && name[0] == '-') name = "./" + name;
  const bool from_pipe = name == "-";
  if (!from_pipe) {
    MakeParentFolders(name);
    corvane::ReplaceWholeFile(corvane::WideFromUtf8(name),
                              std::string_view(reinterpret_cast<char*>(bytes), size));
    std::free(bytes);
    bytes = nullptr;
    size = 0;
  }
  PipeInput standard_input(std::string_view(reinterpret_cast<char*>(bytes), size));

  std::vector<std::wstring> arguments = {L"corvane-check", L"--format", corvane::WideFromUtf8(form),
                                         L"--svg", corvane::WideFromUtf8(kPictureFile)};
  if (slots) arguments.insert(arguments.end(), {L"--slots", corvane::WideFromUtf8(slots)});
  if (app_id) arguments.insert(arguments.end(), {L"--appid", corvane::WideFromUtf8(app_id)});
  arguments.push_back(corvane::WideFromUtf8(name));
  const int status = corvane::RunChecker(arguments, standard_input, report_output, error_output);

  std::free(bytes);
  if (!from_pipe) ::unlink(name.c_str());
  picture = ReadWholeFile(kPictureFile);
  ::unlink(kPictureFile);
  result = {report_output.text.data(),
            report_output.text.size(),
            error_output.text.data(),
            error_output.text.size(),
            picture.data(),
            picture.size()};
  return status;
}

EMSCRIPTEN_KEEPALIVE const Result* corvane_result() { return &result; }

EMSCRIPTEN_KEEPALIVE const char* corvane_version() {
  CollectedOutput output;
  CollectedOutput errors;
  PipeInput no_input({});
  corvane::RunChecker({L"corvane-check", L"--version"}, no_input, output, errors);
  version = output.text.substr(0, output.text.find('\n'));
  return version.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* corvane_visible(const unsigned char* bytes, std::size_t size) {
  visible.clear();
  std::string_view rest(reinterpret_cast<const char*>(bytes), size);
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    visible += corvane::VisibleBytes(line);
    visible += '\n';
    rest.remove_prefix(end + 1);
  }
  visible += corvane::VisibleBytes(rest);
  return visible.c_str();
}

}  // extern "C"
