// The report in its four forms, for one list or several: text (per list, the list, then each
// problem as FILE:LINE:COL: severity: message [RULE]), json (one versioned document holding each
// list's report, defined in docs/checker.md), github (workflow commands) and sarif (SARIF 2.1.0,
// one run with an artifact per list). Text for people passes the visible rule (visible_text.h);
// the JSON carries every string of the list exactly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/block_writer.h"
#include "checker/check_options.h"
#include "checker/json_writer.h"
#include "checker/list_recorder.h"
#include "checker/problems.h"
#include "platform/console.h"

namespace corvane {

struct Report {
  // The list's name as the user gave it, or "<stdin>": as it is, and in its visible form.
  std::wstring_view name;
  std::string file;
  const CheckOptions& options;
  const RecordedList& list;
  const Findings& findings;
};

struct ReportStyle {
  // ANSI colours for the severities of the text form.
  bool colour = false;
  // The absolute address of docs/checker.md as published, or empty: SARIF's helpUri for each rule
  // is it with # and the rule's id.
  std::string_view docs_url;
};

// Writes each list's report as it comes, and whatever closes the document at the end. Whatever
// memory it needs is taken before a list's report begins, so that none can run out halfway.
class ReportWriter {
 public:
  ReportWriter(OutputForm form, ReportStyle style, TextOutput& output);
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  void Add(const Report& report);
  // A list that could not be read: the JSON names it with the reason; the other forms leave that
  // to standard error.
  void AddUnreadable(std::wstring_view name, std::string_view reason);
  void Finish();

 private:
  void BeginSarif();

  const OutputForm form_;
  const ReportStyle style_;
  BlockWriter out_;
  std::optional<JsonWriter> json_;
  // GitHub keeps a number of annotations of each kind per step, whatever the number of lists.
  std::array<std::size_t, 3> written_{};
  std::array<std::size_t, 3> left_out_{};
  // The file that the summary of those left out is written under.
  std::string last_file_;
  // SARIF's artifacts, one per list, named at the end of the run.
  std::vector<std::string> artifacts_;
};

// GitHub keeps this many annotations of each kind per step.
inline constexpr std::size_t kGithubAnnotationsPerKind = 10;

}  // namespace corvane
