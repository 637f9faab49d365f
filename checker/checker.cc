#include "checker/checker.h"

#include <memory>

#include "checker/check_options.h"
#include "checker/read_list.h"
#include "platform/files.h"
#include "platform/text_mode.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

constexpr int kClean = 0;
constexpr int kUsage = 2;

int UsageError(TextOutput& errors, const std::string& message) {
  errors.WriteLine("corvane-check: " + message);
  return kUsage;
}

}  // namespace

int RunChecker(const std::vector<std::wstring>& arguments, ByteInput& standard_input,
               TextOutput& output, TextOutput& errors) {
  CheckOptions options;
  std::string error;
  const std::vector<std::wstring> options_only(arguments.begin() + (arguments.empty() ? 0 : 1),
                                               arguments.end());
  if (!ParseCheckOptions(options_only, options, error)) return UsageError(errors, error);
  if (options.help) {
    WriteCheckUsage(output);
    return kClean;
  }
  if (options.version) {
    output.WriteLine("corvane-check " CORVANE_VERSION);
    return kClean;
  }

  std::unique_ptr<ByteInput> file;
  std::unique_ptr<TextModeInput> file_text;
  ByteInput* input = &standard_input;
  if (options.list != L"-") {
    file = OpenInputFile(options.list);
    if (!file) return UsageError(errors, "cannot open " + Utf8FromWide(options.list));
    // A file reads as the tool's redirected standard input does.
    file_text = std::make_unique<TextModeInput>(*file, /*ends_at_ctrl_z=*/true);
    input = file_text.get();
  }
  ReadList read = ReadListThroughCommandLoop(*input);
  if (read.end == CommandLoopEnd::kReadFailed) {
    return UsageError(errors, "cannot read " + Utf8FromWide(options.list));
  }
  if (read.end == CommandLoopEnd::kOutOfMemory) {
    return UsageError(errors, Utf8FromWide(options.list) + " is too large to hold in memory");
  }
  return kClean;
}

}  // namespace corvane
