#include "checker/checker.h"

#include <memory>
#include <span>

#include "checker/check_options.h"
#include "checker/concat.h"
#include "checker/problems.h"
#include "checker/read_list.h"
#include "checker/removed_destinations.h"
#include "checker/report.h"
#include "checker/svg.h"
#include "checker/visible_text.h"
#include "platform/files.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

constexpr int kClean = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int UsageError(TextOutput& errors, std::string_view message) {
  errors.Write("corvane-check: ");
  errors.WriteLine(message);
  return kUsage;
}

// The same with the list's or the picture's file name in the message.
int UsageError(TextOutput& errors, std::string_view format, const std::wstring& file) {
  return UsageError(errors, Concat(format, {Utf8FromWide(file)}));
}

}  // namespace

int RunChecker(const std::vector<std::wstring>& arguments, ByteInput& standard_input,
               TextOutput& output, TextOutput& errors) {
  CheckOptions options;
  std::string error;
  const std::span<const std::wstring> options_only =
      std::span(arguments).subspan(arguments.empty() ? 0 : 1);
  if (!ParseCheckOptions(options_only, options, error)) return UsageError(errors, error);
  if (options.help) {
    WriteCheckUsage(output);
    return kClean;
  }
  if (options.version) {
    output.WriteLine("corvane-check " CORVANE_VERSION);
    return kClean;
  }

  // Asked first: without the Shell's answer there is nothing worth reading the list for.
  std::vector<RemovedLink> removed;
  if (options.removed) {
    if (!options.has_app_id) return UsageError(errors, "--removed needs --appid");
    if (!QueryRemovedDestinations(options.app_id, removed, error)) {
      return UsageError(errors, error);
    }
  }

  std::unique_ptr<ByteInput> file;
  ByteInput* input = &standard_input;
  if (options.list != L"-") {
    file = OpenInputFile(options.list);
    if (!file) return UsageError(errors, "cannot open {}", options.list);
    input = file.get();
  }
  ReadList read = ReadListThroughCommandLoop(*input, options.slots);
  if (read.end == CommandLoopEnd::kReadFailed) {
    return UsageError(errors, "cannot read {}", options.list);
  }
  if (read.end == CommandLoopEnd::kOutOfMemory) {
    return UsageError(errors, "{} is too large to hold in memory", options.list);
  }
  const std::vector<Problem> problems = FindProblems(read, options, removed);
  const Report report{options.list == L"-" ? "<stdin>" : VisibleText(options.list), options,
                      read.list, problems};
  if (!options.svg_file.empty() && !WriteWholeFile(options.svg_file, DrawMenu(report))) {
    return UsageError(errors, "cannot write {}", options.svg_file);
  }
  WriteReport(report, options.form, output);
  return ReachesFailOn(problems, options.fail_on) ? kFailed : kClean;
}

}  // namespace corvane
