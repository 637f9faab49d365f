#include "checker/checker.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

#include "checker/check_options.h"
#include "checker/concat.h"
#include "checker/memory_guard.h"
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

// The exit statuses that the usage text promises; scripts may depend on the numbers.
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

enum class ListOutcome { kChecked, kFailed, kOutOfMemory };

// One list, read, checked and reported; kFailed if it could not be read (or its picture not
// written), with the reason on `errors`. Memory can run out only before the list's report begins:
// then nothing of it is written.
class ListCheck {
 public:
  ListCheck(const CheckOptions& options, const std::vector<RemovedLink>& removed, ReportStyle style,
            TextOutput& output, TextOutput& errors)
      : options_(options),
        removed_(removed),
        style_(style),
        errors_(errors),
        writer_(options_.form, style_, output) {}

  ListOutcome Run(const std::wstring& name, ByteInput& standard_input, bool& fails) {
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
    ListOutcome outcome = ListOutcome::kChecked;
    bool memory_left = true;
    // Whatever the phase that runs out (reading, finding problems, the report, the picture), the
    // list gets the reading's answer.
    auto check = [&] {
      const ReadList read = ReadListThroughCommandLoop(*input, options_.slots);
      if (read.end == CommandLoopEnd::kReadFailed) {
        outcome = Unreadable(shown_name, "cannot read {}");
      } else if (read.end == CommandLoopEnd::kOutOfMemory) {
        memory_left = false;
      } else {
        errno = 0;
        outcome = Check(read, name, shown_name, from_input, fails);
      }
    };
    memory_left = RanInMemory(check) && memory_left;
    if (!memory_left) {
      // The reason is whole without the system's, which hosts set differently or not at all.
      UsageError(errors_, Concat("{} is too large to hold in memory", {Utf8FromWide(shown_name)}));
      return ListOutcome::kOutOfMemory;
    }
    return outcome;
  }

  void Finish() { writer_.Finish(); }

 private:
  ListOutcome Check(const ReadList& read, const std::wstring& name, std::wstring_view shown_name,
                    bool from_input, bool& fails) {
    const Findings findings = FindProblems(read, options_, removed_);
    const Report report{shown_name, from_input ? "<stdin>" : VisibleText(name), options_, read.list,
                        findings};
    // The picture comes first: a list whose picture cannot be written gets the reason alone.
    if (!options_.svg_file.empty()) {
      const std::string picture = DrawMenu(report);
      errno = 0;
      if (!ReplaceWholeFile(options_.svg_file, picture)) {
        return Failed(shown_name, Concat("cannot write {}", {Utf8FromWide(options_.svg_file)}));
      }
    }
    writer_.Add(report);
    fails = fails || findings.ReachFailOn(options_.fail_on);
    return ListOutcome::kChecked;
  }

  ListOutcome Unreadable(std::wstring_view name, std::string_view format) {
    return Failed(name, Concat(format, {Utf8FromWide(name)}));
  }

  // A list whose check could not be finished: the reason, with the system's own, on `errors` and
  // in the JSON report in place of the list's, and nothing else of it.
  ListOutcome Failed(std::wstring_view name, std::string reason) {
    writer_.AddUnreadable(name, Say(std::move(reason)));
    return ListOutcome::kFailed;
  }

  // The reason, with the system's own, on `errors`.
  std::string Say(std::string reason) {
    const std::string system = SystemErrorText();
    if (!system.empty()) Append(reason, ": {}", {system});
    UsageError(errors_, reason);
    return reason;
  }

  const CheckOptions& options_;
  const std::vector<RemovedLink>& removed_;
  const ReportStyle style_;
  TextOutput& errors_;
  ReportWriter writer_;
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

  ListCheck check(options, removed, {WantsColour(options.colour, output), CORVANE_DOCS_URL}, output,
                  errors);
  bool all_read = true;
  bool fails = false;
  for (const std::wstring& name : options.lists) {
    const ListOutcome outcome = check.Run(name, standard_input, fails);
    // Memory running out ends the run: what was written for the lists before stays.
    if (outcome == ListOutcome::kOutOfMemory) return kUsage;
    all_read = outcome == ListOutcome::kChecked && all_read;
  }
  check.Finish();
  if (!all_read) return kUsage;
  return fails ? kFailed : kClean;
}

}  // namespace corvane
