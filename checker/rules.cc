/*
 * Expands rules.def into one static table, in that file's order, and answers lookups from it. The
 * spans and pointers given out refer to that table, so a rule's position can be had by pointer
 * subtraction.
 */
#include "checker/rules.h"

#include <array>

namespace corvane {

namespace {

constexpr std::array kRules = {
#define RULE(name, id, severity, summary, fix, basis) Rule{id, Severity::severity, summary, fix},
#include "checker/rules.def"
#undef RULE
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

std::span<const Rule> MalformedLineRules() {
  // From the unknown command to the lone CR, as rules.def keeps them together.
  const Rule* first = FindRule(rule::kUnknownCommand);
  // Adding 1 includes the last rule itself; whatever stands between the two belongs.
  return {first, FindRule(rule::kCrLineEnds) + 1};
}

const Rule* FindRule(std::string_view id) {
  for (const Rule& rule : kRules) {
    if (rule.id == id) return &rule;
  }
  return nullptr;
}

}  // namespace corvane
