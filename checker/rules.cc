#include "checker/rules.h"

#include <array>

namespace corvane {

namespace {

// In the order in which docs/checker.md lists them.
constexpr std::array kRules = {
    Rule{rule::kUtf16, Severity::kError, "the list is UTF-16: every line is malformed",
         "save the list as ASCII or UTF-8 without BOM (PowerShell: Set-Content -Encoding ascii)"},
    Rule{rule::kUtf8Bom, Severity::kError,
         "the list begins with a UTF-8 byte-order mark: the first line is lost",
         "save the list without BOM (PowerShell 5.1: [IO.File]::WriteAllLines)"},
    Rule{rule::kMalformed, Severity::kError, "corvane answers the line as malformed and drops it",
         "write item CATEGORY,PATH,ARGUMENTS,TITLE with four non-empty fields, or separator NAME"},
    Rule{rule::kHighBytes, Severity::kWarning,
         "bytes of 0x80 and above: each shows as one character of Latin-1",
         "keep lists ASCII; the Shell shows UTF-8 byte by byte"},
    Rule{rule::kRelativePath, Severity::kWarning,
         "a relative path or bare name is resolved when the link is made",
         "give the full path, such as C:\\Program Files\\App\\app.exe"},
    Rule{rule::kBlankAtEnd, Severity::kWarning, "a blank at either end of a field stays part of it",
         "remove the blank after the comma"},
    Rule{rule::kQuoteInPath, Severity::kWarning, "a \" inside a path leaves a link with no target",
         "write the path without quotes; fields need none"},
    Rule{rule::kLongPath, Severity::kWarning,
         "a path of 260 characters or more leaves a link with no target",
         "install to a shorter folder"},
    Rule{rule::kNulInField, Severity::kError,
         "a NUL character ends the field for the Shell: the rest is lost",
         "remove the NUL bytes from the list"},
    Rule{rule::kSeparatorInCategory, Severity::kWarning,
         "a separator in a custom category: separators belong to the tasks",
         "move the separator to the tasks (separator -) or drop it"},
    Rule{rule::kDuplicateLink, Severity::kWarning, "the same link twice in one category",
         "drop the second line"},
    Rule{rule::kTasksName, Severity::kWarning,
         "a custom category named Tasks shows beside the Shell's own Tasks header",
         "use the category - for tasks, or another name"},
    Rule{rule::kCaseOnly, Severity::kWarning,
         "category names that differ only in letter case make two categories",
         "spell the name the same way on every line"},
    Rule{rule::kAtName, Severity::kWarning,
         "a category name beginning with @ is read as a resource reference",
         "begin the name with another character"},
    Rule{rule::kAfterExit, Severity::kNote, "lines after exit are ignored",
         "remove them, or the exit line"},
    Rule{rule::kSlots, Severity::kWarning,
         "more destinations than the menu shows: the last ones are cut",
         "name the most important category so that it sorts first, or list fewer links"},
    Rule{rule::kEmptyList, Severity::kNote,
         "an empty list is still committed and hides the Recent items",
         "to remove the list and bring back the Recent items, run corvane-delete APPID"},
    Rule{rule::kAppIdLength, Severity::kError, "the AppUserModelId is over 128 characters",
         "shorten the id to 128 characters at most"},
    Rule{rule::kAppIdSpace, Severity::kError, "the AppUserModelId contains a space",
         "remove the spaces from the id"},
    Rule{rule::kRemoved, Severity::kError,
         "the user removed this link: the Shell refuses its whole category",
         "drop the link, or change its path, arguments or title"},
};

}  // namespace

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kNote:
      return "note";
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      return "error";
  }
  return "error";
}

std::span<const Rule> AllRules() { return kRules; }

const Rule* FindRule(std::string_view id) {
  for (const Rule& rule : kRules) {
    if (rule.id == id) return &rule;
  }
  return nullptr;
}

}  // namespace corvane
