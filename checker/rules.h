// The checker's rules: each has a stable id (what --ignore and every output form name it by), a
// severity, a summary of what it finds, and the one-line fix, all in rules.def.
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
#define RULE(name, id, severity, summary, fix, basis) constexpr std::string_view name = id;
#include "checker/rules.def"
#undef RULE
}  // namespace rule

// The name that --ignore takes for every rule of a line that corvane answers as malformed.
inline constexpr std::string_view kMalformedLineRules = "malformed-line";

std::span<const Rule> AllRules();

// The rules that kMalformedLineRules names, in the table's order.
std::span<const Rule> MalformedLineRules();

// Null for an id that names no rule.
const Rule* FindRule(std::string_view id);

}  // namespace corvane
