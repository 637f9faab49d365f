#include "checker/checker.h"

#include <cerrno>
#include <cstdlib>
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

bool WantsColour(Colour colour, const TextOutput& output) {
  if (colour != Colour::kAuto) return colour == Colour::kAlways;
  const char* no_colour = std::getenv("NO_COLOR");
  return output.TakesColour() && (no_colour == nullptr || *no_colour == '\0');
}

// One list, read, checked and reported; false if it could not be read (or its picture not
// written), with the reason on `errors`.
class ListCheck {
 public:
  ListCheck(const CheckOptions& options, const std::vector<RemovedLink>& removed,
            ReportWriter& writer, TextOutput& errors)
      : options_(options), removed_(removed), writer_(writer), errors_(errors) {}

  bool Run(const std::wstring& name, ByteInput& standard_input, bool& fails) {
    const bool from_input = name == L"-";
    const std::wstring_view shown_name = from_input ? std::wstring_view(L"<stdin>") : name;
    std::unique_ptr<ByteInput> file;
    ByteInput* input = &standard_input;
    // Only the system's own reason for a failure that follows is given.
    errno = 0;
    if (!from_input) {
      file = OpenInputFile(name);
      if (!file) return Unreadable(shown_name, "cannot open {}");
      input = file.get();
    }
    const ReadList read = ReadListThroughCommandLoop(*input, options_.slots);
    if (read.end == CommandLoopEnd::kReadFailed) return Unreadable(shown_name, "cannot read {}");
    if (read.end == CommandLoopEnd::kOutOfMemory) {
      // The allocator's ENOMEM would only say the same again.
      errno = 0;
      return Unreadable(shown_name, "{} is too large to hold in memory");
    }
    const std::vector<Problem> problems = FindProblems(read, options_, removed_);
    const Report report{shown_name, from_input ? "<stdin>" : VisibleText(name), options_, read.list,
                        problems};
    if (!options_.svg_file.empty()) {
      const std::string picture = DrawMenu(report);
      errno = 0;
      if (!ReplaceWholeFile(options_.svg_file, picture)) {
        return Failed(shown_name, Concat("cannot write {}", {Utf8FromWide(options_.svg_file)}));
      }
    }
    writer_.Add(report);
    fails = fails || ReachesFailOn(problems, options_.fail_on);
    return true;
  }

 private:
  bool Unreadable(std::wstring_view name, std::string_view format) {
    return Failed(name, Concat(format, {Utf8FromWide(name)}));
  }

  // A list whose check could not be finished: the reason, with the system's own, on `errors` and
  // in the JSON report in place of the list's, and nothing else of it.
  bool Failed(std::wstring_view name, std::string reason) {
    const std::string system = SystemErrorText();
    if (!system.empty()) Append(reason, ": {}", {system});
    UsageError(errors_, reason);
    writer_.AddUnreadable(name, reason);
    return false;
  }

  const CheckOptions& options_;
  const std::vector<RemovedLink>& removed_;
  ReportWriter& writer_;
  TextOutput& errors_;
};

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
  if (!options.svg_file.empty() && options.lists.size() > 1) {
    return UsageError(errors, "--svg draws the menu of one list, and more are named");
  }

  // Asked first: without the Shell's answer there is nothing worth reading the lists for.
  std::vector<RemovedLink> removed;
  if (options.removed) {
    if (!options.has_app_id) return UsageError(errors, "--removed needs --appid");
    if (!QueryRemovedDestinations(options.app_id, removed, error)) {
      return UsageError(errors, error);
    }
  }

  ReportWriter writer(options.form, {WantsColour(options.colour, output), CORVANE_DOCS_URL},
                      output);
  ListCheck check(options, removed, writer, errors);
  bool all_read = true;
  bool fails = false;
  for (const std::wstring& name : options.lists) {
    all_read = check.Run(name, standard_input, fails) && all_read;
  }
  writer.Finish();
  if (!all_read) return kUsage;
  return fails ? kFailed : kClean;
}

}  // namespace corvane
