// The checker's rules: each has a stable id (what --ignore and every output form name it by), a
// severity, what it finds, and the one-line fix. Their basis is told in docs/checker.md.
#pragma once

#include <span>
#include <string_view>

namespace corvane {

enum class Severity { kNote, kWarning, kError };

std::string_view SeverityName(Severity severity);

struct Rule {
  std::string_view id;
  Severity severity;
  std::string_view summary;
  std::string_view fix;
};

namespace rule {
inline constexpr std::string_view kUtf16 = "utf16-input";
inline constexpr std::string_view kUtf8Bom = "utf8-bom";
inline constexpr std::string_view kMalformed = "malformed-line";
inline constexpr std::string_view kHighBytes = "non-ascii";
inline constexpr std::string_view kRelativePath = "relative-path";
inline constexpr std::string_view kBlankAtEnd = "blank-at-end";
inline constexpr std::string_view kQuoteInPath = "quote-in-path";
inline constexpr std::string_view kLongPath = "long-path";
inline constexpr std::string_view kNulInField = "nul-in-field";
inline constexpr std::string_view kSeparatorInCategory = "separator-in-category";
inline constexpr std::string_view kDuplicateLink = "duplicate-link";
inline constexpr std::string_view kTasksName = "category-named-tasks";
inline constexpr std::string_view kCaseOnly = "names-differ-in-case";
inline constexpr std::string_view kAtName = "category-name-at";
inline constexpr std::string_view kAfterExit = "after-exit";
inline constexpr std::string_view kSlots = "beyond-slots";
inline constexpr std::string_view kEmptyList = "empty-list";
inline constexpr std::string_view kAppIdLength = "appid-too-long";
inline constexpr std::string_view kAppIdSpace = "appid-space";
inline constexpr std::string_view kRemoved = "removed-by-user";
}  // namespace rule

std::span<const Rule> AllRules();

// Null for an id that names no rule.
const Rule* FindRule(std::string_view id);

}  // namespace corvane
