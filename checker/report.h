// The report in its four forms: text (the list, then each problem as FILE:LINE: severity: message
// [RULE]), json (one versioned document, defined in docs/checker.md), github (workflow commands)
// and sarif (SARIF 2.1.0). Every text in them has passed the visible rule (visible_text.h).
#pragma once

#include <string>
#include <vector>

#include "checker/check_options.h"
#include "checker/list_recorder.h"
#include "checker/problems.h"
#include "platform/console.h"

namespace corvane {

struct Report {
  // The list's name as the user gave it, or "<stdin>".
  std::string file;
  const CheckOptions& options;
  const RecordedList& list;
  const std::vector<Problem>& problems;
};

void WriteReport(const Report& report, OutputForm form, TextOutput& output);

// GitHub keeps this many annotations of each kind per step.
inline constexpr std::size_t kGithubAnnotationsPerKind = 10;

}  // namespace corvane
