// The stand-in's fault plan: which of the tool's calls into the Shell fail, and how. Read once
// from CORVANE_SHELL_FAIL (written as standin/README.md says), or set in-process by a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com.h"

namespace corvane::standin {

// The fault operations, each once: its enumerator, its name in a plan, and whether the tool makes
// the call once in every run that has an apartment, to open or to commit the list, so that its
// failure leaves no list stored. In this order the fuzzer names them by their index.
#define CORVANE_FAULT_OPERATIONS(X)                                                              \
  X(CoInitialize, "CoInitialize", true)                                                          \
  X(CoCreateDestinationList, "CoCreateInstance:DestinationList", true)                           \
  X(CoCreateEnumerableObjectCollection, "CoCreateInstance:EnumerableObjectCollection", false)    \
  X(CoCreateShellLink, "CoCreateInstance:ShellLink", false)                                      \
  X(SetAppID, "SetAppID", true)                                                                  \
  X(BeginList, "BeginList", true)                                                                \
  X(AppendCategory, "AppendCategory", false)                                                     \
  X(AddUserTasks, "AddUserTasks", false)                                                         \
  X(CommitList, "CommitList", true)                                                              \
  X(AddObject, "AddObject", false)                                                               \
  X(SetPath, "SetPath", false)                                                                   \
  X(SetArguments, "SetArguments", false)                                                         \
  X(PropertyStoreSetValue, "PropertyStore:SetValue", false)                                      \
  X(PropertyStoreCommit, "PropertyStore:Commit", false)                                          \
  X(SHStrDupW, "SHStrDupW", false)                                                               \
  X(QueryPropertyStore, "QueryInterface:IPropertyStore", false)                                  \
  X(QueryObjectArray, "QueryInterface:IObjectArray", false)                                      \
  X(QueryShellLinkW, "QueryInterface:IShellLinkW", false)                                        \
  /* Inside CommitList, once the new list is ready and before it replaces the old one (in the    \
     file store: written, not yet renamed): with "=exit" there, a commit is killed half done. */ \
  X(StoreReplace, "Store:Replace", true)                                                         \
  X(AbortList, "AbortList", false)                                                               \
  /* corvane-delete's one Shell call; the tool never makes it. */                                \
  X(DeleteList, "DeleteList", false)

enum class Operation : unsigned char {
#define CORVANE_ENUMERATOR(operation, name, once_per_run) operation,
  CORVANE_FAULT_OPERATIONS(CORVANE_ENUMERATOR)
#undef CORVANE_ENUMERATOR
      kCount
};

inline constexpr std::size_t kOperationCount = static_cast<std::size_t>(Operation::kCount);

struct OperationFacts {
  Operation operation;
  std::string_view name;  // as a plan writes it, such as "CoCreateInstance:ShellLink"
  bool once_per_run;
};

// Every operation, in the order of Operation.
inline constexpr OperationFacts kOperations[] = {
#define CORVANE_FACTS(operation, name, once_per_run) {Operation::operation, name, once_per_run},
    CORVANE_FAULT_OPERATIONS(CORVANE_FACTS)
#undef CORVANE_FACTS
};

enum class FaultAction : unsigned char { Fail, OutOfMemory, Exit };

// Calls are counted in 64 bits on both hosts, so that no run is long enough to wrap a count.
using CallIndex = std::uint64_t;

struct FaultRule {
  Operation operation;
  CallIndex call;  // 0: every call
  FaultAction action;
};

struct FaultPlan {
  std::vector<FaultRule> rules;
  CallIndex calls[kOperationCount] = {};
};

// The name of an operation in a plan.
constexpr std::string_view OperationName(Operation operation) {
  return kOperations[static_cast<std::size_t>(operation)].name;
}

// Counts one call of `operation` and answers what the plan makes it return: S_OK when the call
// goes on, else the failure it answers at once.
HRESULT PlannedResult(Operation operation);

// Replaces the plan and restarts every call count. An unknown operation, a call index out of
// range or an unknown action aborts, so that a misspelt plan cannot pass for a clean run.
void SetFaultPlan(std::string_view plan);

// How often `operation` was called since the plan was last set.
CallIndex CallCount(Operation operation);

// Ends the process at once with status 137, as SIGKILL would: no exit handler, no DLL detach.
[[noreturn]] void EndAsKilled() noexcept;

}  // namespace corvane::standin
