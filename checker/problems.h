// Runs the rules over a list read through the command loop. A problem keeps its message as the
// pieces it is made of, views into the list, until a form writes it; a malformed line's problem is
// not kept at all but made again from the line whenever the problems are gone through, so that a
// list of a million malformed lines costs the checker what their records cost.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/block_arena.h"
#include "checker/check_options.h"
#include "checker/concat.h"
#include "checker/read_list.h"
#include "checker/rules.h"

namespace corvane {

// One problem as the forms write it.
struct Problem {
  const Rule* rule = nullptr;
  // 0 where the problem belongs to no line (the AppUserModelId, an empty list).
  LineNumber line = 0;
  // The column of the field or character concerned, counted from 1 in the line's bytes; 0 for
  // the whole line.
  std::size_t column = 0;
  // The message: the format with the pieces in it.
  std::string_view format;
  const Piece* pieces = nullptr;
  std::size_t piece_count = 0;

  void Say(BlockWriter& out, Escape escape) const {
    corvane::Say(out, escape, format, pieces, piece_count);
  }
  // The message as UTF-8, for tests.
  std::string Message() const;
};

// A malformed line's problem, made from its record.
struct MalformedProblem {
  Problem problem;
  std::array<Piece, 4> pieces;
};

// A link the user removed from the application's jump list, as the Shell reports it.
struct RemovedLink {
  std::wstring path;
  std::wstring arguments;
  std::wstring title;
};

// The problems that --ignore leaves of one list, which must outlive them.
class Findings {
 public:
  // Calls `visit(const Problem&)` for each, in the order of their lines (those of no line first),
  // those of one line in the order they were found.
  template <typename Visit>
  void ForEach(Visit&& visit) const;

  // How many there are of each severity, indexed by Severity.
  std::array<std::size_t, 3> Counts() const;
  // Whether they make the exit status 1.
  bool ReachFailOn(FailOn fail_on) const;

 private:
  friend Findings FindProblems(const ReadList& read, const CheckOptions& options,
                               const std::vector<RemovedLink>& removed);
  friend class ProblemList;

  // Null where the line is not reported.
  bool Explain(const RecordedMalformed& malformed, MalformedProblem& made) const;

  const CheckOptions* options_ = nullptr;
  // Every problem but those of malformed lines, sorted; their pieces, in their own blocks so that
  // what a problem points to never moves.
  std::vector<Problem> problems_;
  BlockArena<Piece, 4096> pieces_;
  // The malformed lines whose problems are reported, or null (UTF-16 input says it once).
  const std::deque<RecordedMalformed>* malformed_ = nullptr;
  // After a UTF-8 byte-order mark the first line's answer is that rule's.
  bool skip_line_one_ = false;
  // The AppUserModelId in its visible form, where a message shows it: apart, so that it stays
  // where it is when the findings move.
  std::unique_ptr<std::string> app_id_;
};

Findings FindProblems(const ReadList& read, const CheckOptions& options,
                      const std::vector<RemovedLink>& removed);

template <typename Visit>
void Findings::ForEach(Visit&& visit) const {
  auto next = problems_.begin();
  if (malformed_ != nullptr) {
    MalformedProblem made;
    for (const RecordedMalformed& malformed : *malformed_) {
      if (!Explain(malformed, made)) continue;
      // What was found on a malformed line before it (a lone CR, a Ctrl-Z) comes first.
      for (; next != problems_.end() && next->line <= made.problem.line; ++next) visit(*next);
      visit(static_cast<const Problem&>(made.problem));
    }
  }
  for (; next != problems_.end(); ++next) visit(*next);
}

}  // namespace corvane
