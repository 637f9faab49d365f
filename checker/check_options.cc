/*
 * Turns the program's arguments into a CheckOptions and prints the usage text. ParseCheckOptions
 * goes through the arguments once, left to right: flags and list names are stored at once, while
 * an option with a value is looked up in kValueOptions and its index, cast to ValueOption, picks
 * the case in TakeValueOption. The first wrong argument stops the reading with a one-line error,
 * and `options` keeps what was set before it. Conditions that join two options, such as --removed
 * needing --appid, are left to RunChecker.
 */
#include "checker/check_options.h"

#include <string_view>

#include "checker/concat.h"
#include "checker/rules.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// The options that take a value, given as "--name value" or "--name=value".
enum class ValueOption { kAppId, kSlots, kFormat, kSvg, kFailOn, kIgnore, kColour };
// The position is the meaning: "--svg" at index 3 is cast to ValueOption::kSvg. A new option has
// to go into the enum and this table at the same place.
constexpr std::wstring_view kValueOptions[] = {L"--appid",   L"--slots",  L"--format", L"--svg",
                                               L"--fail-on", L"--ignore", L"--color"};

// Words that name a choice, in the order of their enum.
constexpr std::wstring_view kForms[] = {L"text", L"json", L"github", L"sarif"};
constexpr std::wstring_view kFailOns[] = {L"error", L"warning", L"note", L"never"};
constexpr std::wstring_view kColours[] = {L"auto", L"always", L"never"};

// Compares exactly, case included. Callers must test for -1 before they cast the result to an
// enum; an empty word also gives -1, as no table holds one.
template <std::size_t N>
int IndexOf(const std::wstring_view (&words)[N], std::wstring_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == word) return static_cast<int>(i);
  }
  return -1;
}

bool ParseSlots(std::wstring_view text, std::size_t& slots) {
  // Six digits at most keep the value within 999999, so the sum below cannot overflow. Leading
  // zeros count: "000010" is 10, but "0000010" is refused.
  if (text.empty() || text.size() > 6) return false;
  std::size_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<std::size_t>(c - L'0');
  }
  // Set only on success, so a refused text leaves the earlier or default number in place.
  slots = value;
  return true;
}

// Sets `error` to the format with the argument in it, and fails.
bool Fail(std::string& error, std::string_view format, std::wstring_view argument) {
  error = Concat(format, {Utf8FromWide(argument)});
  return false;
}

bool TakeValueOption(ValueOption option, const std::wstring& value, CheckOptions& options,
                     std::string& error) {
  switch (option) {
    case ValueOption::kAppId:
      // Kept apart from the text, so that "--appid=" counts as an ID given, though an empty one.
      options.has_app_id = true;
      options.app_id = value;
      return true;
    case ValueOption::kSlots:
      if (ParseSlots(value, options.slots)) return true;
      return Fail(error, "--slots takes a whole number from 0 to 999999, not \"{}\"", value);
    case ValueOption::kFormat: {
      const int form = IndexOf(kForms, value);
      if (form < 0)
        return Fail(error, "--format takes text, json, github or sarif, not \"{}\"", value);
      options.form = static_cast<OutputForm>(form);
      return true;
    }
    case ValueOption::kSvg:
      // RunChecker takes an empty svg_file to mean that no picture is wanted, so an empty name
      // must not get through.
      if (value.empty()) return Fail(error, "--svg needs a file name", value);
      options.svg_file = value;
      return true;
    case ValueOption::kFailOn: {
      const int fail_on = IndexOf(kFailOns, value);
      if (fail_on < 0)
        return Fail(error, "--fail-on takes error, warning, note or never, not \"{}\"", value);
      options.fail_on = static_cast<FailOn>(fail_on);
      return true;
    }
    case ValueOption::kColour: {
      const int colour = IndexOf(kColours, value);
      if (colour < 0) return Fail(error, "--color takes never, always or auto, not \"{}\"", value);
      options.colour = static_cast<Colour>(colour);
      return true;
    }
    case ValueOption::kIgnore:
      // `<=` lets an empty value, or the end after a last comma, go round once more as an empty
      // name, which is then looked up like any other. "a,b" gives the names at 0 and 2, then start
      // is 4 and the loop ends.
      for (std::size_t start = 0; start <= value.size();) {
        std::size_t comma = value.find(L',', start);
        if (comma == std::wstring::npos) comma = value.size();
        const std::wstring_view id = std::wstring_view(value).substr(start, comma - start);
        const std::string name = Utf8FromWide(id);
        // The family name stands for several rules and may be mixed with single names in one list.
        // The options hold pointers to the rules, not copies.
        if (name == kMalformedLineRules) {
          for (const Rule& rule : MalformedLineRules()) options.ignored.push_back(&rule);
        } else if (const Rule* rule = FindRule(name)) {
          options.ignored.push_back(rule);
        } else {
          return Fail(error, "--ignore: no rule is called \"{}\" (corvane-check --help lists them)",
                      id);
        }
        start = comma + 1;
      }
      return true;
  }
  return true;
}

}  // namespace

// Adds to `options` without clearing it. When an option is repeated the last value wins, except
// that --ignore and the list names add up.
bool ParseCheckOptions(std::span<const std::wstring> arguments, CheckOptions& options,
                       std::string& error) {
  bool lists_only = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    // Tested before the options, so after "--" even "--format" or a second "--" is a list name. An
    // empty argument is a list name too.
    if (lists_only || argument == L"-" || argument.empty() || argument[0] != L'-') {
      options.lists.push_back(argument);
      continue;
    }
    if (argument == L"--") {
      lists_only = true;
      continue;
    }
    if (argument == L"--help" || argument == L"-h") {
      // Reading goes on, so a wrong option after --help is still reported as wrong usage.
      options.help = true;
      continue;
    }
    if (argument == L"--version") {
      options.version = true;
      continue;
    }
    if (argument == L"--removed") {
      options.removed = true;
      continue;
    }
    bool matched = false;
    for (std::size_t option = 0; option < std::size(kValueOptions) && !matched; ++option) {
      const std::wstring_view name = kValueOptions[option];
      std::wstring value;
      if (argument == name) {
        if (i + 1 >= arguments.size()) return Fail(error, "{} needs a value", name);
        // The next argument is taken whatever it looks like: "--slots -1" hands "-1" to
        // ParseSlots. Moving `i` keeps the outer loop from reading it again.
        value = arguments[++i];
      } else if (argument.size() > name.size() && argument.starts_with(name) &&
                 argument[name.size()] == L'=') {
        // The "=" demanded above keeps a longer word such as "--formats" from matching. In
        // "--format=json" the name has 8 characters, so the value starts at index 9; it may be
        // empty.
        value = argument.substr(name.size() + 1);
      } else {
        continue;
      }
      matched = true;
      if (!TakeValueOption(static_cast<ValueOption>(option), value, options, error)) return false;
    }
    if (!matched) return Fail(error, "unknown option \"{}\" (corvane-check --help)", argument);
  }
  if (options.lists.empty()) options.lists.push_back(L"-");
  return true;
}

void WriteCheckUsage(TextOutput& output) {
  output.Write(
      "Usage: corvane-check [--appid ID] [--slots N] [--format FORM] [--svg FILE] "
      "[--fail-on SEVERITY] [--ignore RULE[,RULE...]] [--color WHEN] [--removed] [--] "
      "[LIST|-]...\n"
      "\n"
      "Reads each list for corvane exactly as corvane reads it and prints the jump list it would "
      "commit, then every problem as FILE:LINE:COL: error|warning|note: message [RULE].\n"
      "Without LIST, or with -, the list is read from standard input.\n"
      "\n"
      "  --appid ID               also check the AppUserModelId that corvane will be given\n"
      "  --slots N                destinations the menu shows (default 10)\n"
      "  --format FORM            text (default), json, github (workflow commands), sarif\n"
      "  --svg FILE               draw the menu as the taskbar lays it out (one list only)\n"
      "  --fail-on SEVERITY       exit status 1 from error (default), warning or note up, or "
      "never\n"
      "  --ignore RULE[,RULE...]  silence the rules named; malformed-line names the five rules of\n"
      "                           the lines corvane answers as malformed\n"
      "  --color WHEN             colour the text on a terminal: auto (default; not with NO_COLOR\n"
      "                           set), always or never\n"
      "  --removed                report the links the user removed (Windows only)\n"
      "  --                       every argument after it is a list\n"
      "  -h, --help               print this text\n"
      "  --version                print the version\n"
      "\n"
      "Exit status: 0 when nothing reaches --fail-on, 1 when something does, 2 for\n"
      "wrong usage or a list that cannot be read (the others are still checked).\n"
      "\n");
  output.WriteLine("Rules:");
  // The rules come from the table itself, so a new rule shows up here without a change to the text
  // above.
  for (const Rule& rule : AllRules()) {
    output.Write("  ");
    output.Write(rule.id);
    output.Write(" (");
    output.Write(SeverityName(rule.severity));
    output.Write("): ");
    output.WriteLine(rule.summary);
  }
}

}  // namespace corvane
