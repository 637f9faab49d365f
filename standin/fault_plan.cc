/*
 * Decides whether a counted call goes on or fails, from a plan parsed out of a short text. The
 * plan lives in the shared state and is read from the environment on first use, unless one was set
 * before. Each planned call raises its operation's count and is then compared with the rules in
 * the order they were written.
 */
#include "standin/fault_plan.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "standin/state.h"

namespace corvane::standin {

namespace {

[[noreturn]] void Reject(const char* what, std::string_view text) {
  std::fprintf(stderr, "corvane-shell-standin: %s \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

Operation OperationNamed(std::string_view name) {
  for (const OperationFacts& facts : kOperations) {
    if (facts.name == name) return facts.operation;
  }
  Reject("unknown fault operation", name);
}

// Entries read NAME, NAME#N, NAME=ACTION or NAME#N=ACTION. "SetPath#2=oom,AddObject" gives two
// rules: the second SetPath runs out of memory, and every AddObject fails with E_FAIL.
FaultPlan Parse(std::string_view text) {
  FaultPlan plan;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    // Moved on before the entry is examined, so that skipping an empty one, as in
    // "SetPath,,AddObject", still makes progress.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (entry.empty()) continue;
    FaultRule rule{Operation::kCount, 0, FaultAction::Fail};
    // The action is cut off before the index is read; otherwise "2=oom" would be taken for the
    // number and rejected.
    if (const std::size_t equals = entry.find('='); equals != std::string_view::npos) {
      const std::string_view action = entry.substr(equals + 1);
      if (action == "exit") {
        rule.action = FaultAction::Exit;
      } else if (action == "oom") {
        rule.action = FaultAction::OutOfMemory;
      } else {
        Reject("unknown action in", entry);
      }
      entry = entry.substr(0, equals);
    }
    const std::size_t hash = entry.find('#');
    if (hash != std::string_view::npos) {
      // Digits only, and no more than a call count can reach: an index that could never fire is
      // as misspelt as one that is not a number.
      const std::string_view number = entry.substr(hash + 1);
      const auto [end, error] =
          std::from_chars(number.data(), number.data() + number.size(), rule.call);
      if (error != std::errc() || end != number.data() + number.size() || rule.call == 0) {
        Reject("bad call index in", entry);
      }
      entry = entry.substr(0, hash);
    }
    rule.operation = OperationNamed(entry);
    plan.rules.push_back(rule);
  }
  return plan;
}

FaultPlan& CurrentPlan() {
  std::optional<FaultPlan>& plan = TheState().fault_plan;
  if (!plan) {
    const char* text = std::getenv("CORVANE_SHELL_FAIL");
    plan = Parse(text ? text : "");
  }
  return *plan;
}

}  // namespace

HRESULT PlannedResult(Operation operation) {
  FaultPlan& plan = CurrentPlan();
  // Counted before the rules are looked at, so the first call is number 1 and calls that succeed
  // count too.
  const CallIndex call = ++plan.calls[static_cast<std::size_t>(operation)];
  for (const FaultRule& rule : plan.rules) {
    // The first rule that fits decides; a later one for the same call has no effect.
    if (rule.operation != operation || (rule.call != 0 && rule.call != call)) continue;
    switch (rule.action) {
      case FaultAction::Exit:
        EndAsKilled();
      case FaultAction::OutOfMemory:
        return E_OUTOFMEMORY;
      case FaultAction::Fail:
        break;
    }
    return E_FAIL;
  }
  return S_OK;
}

// A freshly parsed plan carries zeroed counts, which is what restarts the counting.
void SetFaultPlan(std::string_view text) { CurrentPlan() = Parse(text); }

CallIndex CallCount(Operation operation) {
  return CurrentPlan().calls[static_cast<std::size_t>(operation)];
}

}  // namespace corvane::standin
