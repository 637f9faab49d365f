#include "checker/check_options.h"

#include <string_view>

#include "checker/rules.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// Options that take a value, given as "--name value" or "--name=value".
bool TakeValue(const std::vector<std::wstring>& arguments, std::size_t& i, std::wstring_view name,
               std::wstring& value, bool& matched, std::string& error) {
  const std::wstring& argument = arguments[i];
  matched = false;
  if (argument == name) {
    matched = true;
    if (i + 1 >= arguments.size()) {
      error = Utf8FromWide(name) + " needs a value";
      return false;
    }
    value = arguments[++i];
    return true;
  }
  if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
      argument[name.size()] == L'=') {
    matched = true;
    value = argument.substr(name.size() + 1);
  }
  return true;
}

bool ParseSlots(const std::wstring& text, std::size_t& slots) {
  if (text.empty() || text.size() > 6) return false;
  std::size_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<std::size_t>(c - L'0');
  }
  slots = value;
  return true;
}

}  // namespace

bool ParseCheckOptions(const std::vector<std::wstring>& arguments, CheckOptions& options,
                       std::string& error) {
  bool list_named = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    std::wstring value;
    bool matched = false;
    if (argument == L"--help" || argument == L"-h") {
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
    if (!TakeValue(arguments, i, L"--appid", value, matched, error)) return false;
    if (matched) {
      options.has_app_id = true;
      options.app_id = value;
      continue;
    }
    if (!TakeValue(arguments, i, L"--slots", value, matched, error)) return false;
    if (matched) {
      if (!ParseSlots(value, options.slots)) {
        error =
            "--slots takes a whole number from 0 to 999999, not \"" + Utf8FromWide(value) + "\"";
        return false;
      }
      continue;
    }
    if (!TakeValue(arguments, i, L"--format", value, matched, error)) return false;
    if (matched) {
      if (value == L"text") {
        options.form = OutputForm::kText;
      } else if (value == L"json") {
        options.form = OutputForm::kJson;
      } else if (value == L"github") {
        options.form = OutputForm::kGithub;
      } else if (value == L"sarif") {
        options.form = OutputForm::kSarif;
      } else {
        error = "--format takes text, json, github or sarif, not \"" + Utf8FromWide(value) + "\"";
        return false;
      }
      continue;
    }
    if (!TakeValue(arguments, i, L"--svg", value, matched, error)) return false;
    if (matched) {
      if (value.empty()) {
        error = "--svg needs a file name";
        return false;
      }
      options.svg_file = value;
      continue;
    }
    if (!TakeValue(arguments, i, L"--fail-on", value, matched, error)) return false;
    if (matched) {
      if (value == L"error") {
        options.fail_on = FailOn::kError;
      } else if (value == L"warning") {
        options.fail_on = FailOn::kWarning;
      } else if (value == L"never") {
        options.fail_on = FailOn::kNever;
      } else {
        error = "--fail-on takes error, warning or never, not \"" + Utf8FromWide(value) + "\"";
        return false;
      }
      continue;
    }
    if (!TakeValue(arguments, i, L"--ignore", value, matched, error)) return false;
    if (matched) {
      std::size_t start = 0;
      while (start <= value.size()) {
        std::size_t comma = value.find(L',', start);
        if (comma == std::wstring::npos) comma = value.size();
        const std::wstring id = value.substr(start, comma - start);
        if (!FindRule(Utf8FromWide(id))) {
          error = "--ignore: no rule is called \"" + Utf8FromWide(id) +
                  "\" (corvane-check --help lists them)";
          return false;
        }
        options.ignored.push_back(id);
        start = comma + 1;
      }
      continue;
    }
    if (argument.size() > 1 && argument[0] == L'-') {
      error = "unknown option \"" + Utf8FromWide(argument) + "\" (corvane-check --help)";
      return false;
    }
    if (list_named) {
      error = "one list at a time: \"" + Utf8FromWide(argument) + "\" is a second one";
      return false;
    }
    list_named = true;
    options.list = argument;
  }
  return true;
}

void WriteCheckUsage(TextOutput& output) {
  output.WriteLine(
      "Usage: corvane-check [--appid ID] [--slots N] [--format text|json|github|sarif] "
      "[--svg FILE] [--fail-on error|warning|never] [--ignore RULE[,RULE...]] [--removed] "
      "LIST|-");
  output.WriteLine("");
  output.WriteLine(
      "Reads a list for corvane exactly as corvane reads it and prints the jump list it would "
      "commit, then every problem as FILE:LINE: error|warning|note: message [RULE].");
  output.WriteLine("Without LIST, or with -, the list is read from standard input.");
  output.WriteLine("");
  output.WriteLine("  --appid ID     also check the AppUserModelId that corvane will be given");
  output.WriteLine("  --slots N      destinations the menu shows (default 10)");
  output.WriteLine("  --format F     text (default), json, github (workflow commands), sarif");
  output.WriteLine("  --svg FILE     draw the menu as the taskbar lays it out");
  output.WriteLine("  --fail-on S    exit status 1 from this severity up (default error)");
  output.WriteLine("  --ignore R     silence the rules named, separated by commas");
  output.WriteLine("  --removed      report the links the user removed (Windows only)");
  output.WriteLine("  --version      print the version");
  output.WriteLine("");
  output.WriteLine("Exit status: 0 when nothing reaches --fail-on, 1 when something does, 2 for");
  output.WriteLine("wrong usage or a list that cannot be read.");
  output.WriteLine("");
  output.WriteLine("Rules:");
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
