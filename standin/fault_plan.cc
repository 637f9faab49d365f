#include "standin/fault_plan.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace corvane::standin {

namespace {

// In the order of Operation.
constexpr std::string_view kOperations[] = {
    "CoInitialize",
    "CoCreateInstance:DestinationList",
    "CoCreateInstance:EnumerableObjectCollection",
    "CoCreateInstance:ShellLink",
    "SetAppID",
    "BeginList",
    "AppendCategory",
    "AddUserTasks",
    "CommitList",
    "AddObject",
    "SetPath",
    "SetArguments",
    "SetValue",
    "Commit",
    "SHStrDupW",
    "QueryInterface:IPropertyStore",
    "QueryInterface:IObjectArray",
    "QueryInterface:IShellLinkW",
    "Store:MakeFolder",
    "Store:OpenTemporary",
    "Store:Write",
    "Store:SyncFile",
    "Store:Rename",
    "Store:SyncFolder",
    "AbortList",
};
// What a shell reports for a process ended by SIGKILL.
constexpr int kExitStatus = 137;

constexpr std::size_t kOperationCount = static_cast<std::size_t>(Operation::kCount);
static_assert(sizeof kOperations / sizeof kOperations[0] == kOperationCount);

struct Rule {
  std::size_t operation;
  unsigned long call;  // 0: every call
  bool exit;
};

struct Plan {
  std::vector<Rule> rules;
  unsigned long calls[kOperationCount] = {};
};

std::size_t OperationIndex(std::string_view name) {
  for (std::size_t i = 0; i < kOperationCount; ++i) {
    if (kOperations[i] == name) return i;
  }
  std::fprintf(stderr, "corvane-shell-standin: unknown fault operation \"%.*s\"\n",
               static_cast<int>(name.size()), name.data());
  std::abort();
}

Plan Parse(std::string_view text) {
  Plan plan;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (entry.empty()) continue;
    Rule rule{0, 0, false};
    if (const std::size_t equals = entry.find('='); equals != std::string_view::npos) {
      if (entry.substr(equals + 1) != "exit") {
        std::fprintf(stderr, "corvane-shell-standin: unknown action in \"%.*s\"\n",
                     static_cast<int>(entry.size()), entry.data());
        std::abort();
      }
      rule.exit = true;
      entry = entry.substr(0, equals);
    }
    const std::size_t hash = entry.find('#');
    if (hash != std::string_view::npos) {
      const std::string number(entry.substr(hash + 1));
      char* end = nullptr;
      rule.call = std::strtoul(number.c_str(), &end, 10);
      if (number.empty() || *end != '\0' || rule.call == 0) {
        std::fprintf(stderr, "corvane-shell-standin: bad call index in \"%.*s\"\n",
                     static_cast<int>(entry.size()), entry.data());
        std::abort();
      }
      entry = entry.substr(0, hash);
    }
    rule.operation = OperationIndex(entry);
    plan.rules.push_back(rule);
  }
  return plan;
}

Plan& CurrentPlan() {
  static Plan plan = [] {
    const char* text = std::getenv("CORVANE_SHELL_FAIL");
    return Parse(text ? text : "");
  }();
  return plan;
}

}  // namespace

std::string_view OperationName(Operation operation) {
  return kOperations[static_cast<std::size_t>(operation)];
}

bool ShouldFail(Operation operation) {
  Plan& plan = CurrentPlan();
  const auto index = static_cast<std::size_t>(operation);
  const unsigned long call = ++plan.calls[index];
  for (const Rule& rule : plan.rules) {
    if (rule.operation != index || (rule.call != 0 && rule.call != call)) continue;
    if (rule.exit) std::_Exit(kExitStatus);
    return true;
  }
  return false;
}

void SetFaultPlan(std::string_view text) { CurrentPlan() = Parse(text); }

unsigned long CallCount(Operation operation) {
  return CurrentPlan().calls[static_cast<std::size_t>(operation)];
}

}  // namespace corvane::standin
