// The stand-in's fault plan: which of the tool's calls into the Shell fail, and how. Read once
// from CORVANE_SHELL_FAIL ("Op[#n][=action],..."), or set in-process by a test. A plan entry
// without "#n" fails every call of that operation; with it, only the n-th (1-based, counted per
// operation over the process). Without an action the call answers E_FAIL; "=oom" makes it answer
// E_OUTOFMEMORY, as a Shell that ran out of memory would; "=exit" ends the process at that call
// instead, at once and with status 137, as a kill would: nothing is cleaned up.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/com.h"

namespace corvane::standin {

enum class Operation : unsigned char {
  CoInitialize,
  CoCreateDestinationList,
  CoCreateEnumerableObjectCollection,
  CoCreateShellLink,
  SetAppID,
  BeginList,
  AppendCategory,
  AddUserTasks,
  CommitList,
  AddObject,
  SetPath,
  SetArguments,
  SetValue,
  Commit,
  SHStrDupW,
  QueryPropertyStore,
  QueryObjectArray,
  QueryShellLinkW,
  // Inside CommitList, once the new list is ready and before it replaces the old one: with
  // "=exit" there, a commit is killed half done.
  StoreReplace,
  AbortList,
  kCount
};

inline constexpr std::size_t kOperationCount = static_cast<std::size_t>(Operation::kCount);

enum class FaultAction : unsigned char { Fail, OutOfMemory, Exit };

struct FaultRule {
  Operation operation;
  unsigned long call;  // 0: every call
  FaultAction action;
};

struct FaultPlan {
  std::vector<FaultRule> rules;
  unsigned long calls[kOperationCount] = {};
};

// The name of an operation in a plan, such as "CoCreateInstance:ShellLink".
std::string_view OperationName(Operation operation);

// Counts one call of `operation` and answers what the plan makes it return: S_OK when the call
// goes on, else the failure it answers at once.
HRESULT PlannedResult(Operation operation);

// Replaces the plan and restarts every call count. An unknown operation, a call index out of
// range or an unknown action aborts, so that a misspelt plan cannot pass for a clean run.
void SetFaultPlan(std::string_view plan);

// How often `operation` was called since the plan was last set.
unsigned long CallCount(Operation operation);

// Ends the process at once with status 137, as SIGKILL would: no exit handler, no DLL detach.
[[noreturn]] void EndAsKilled() noexcept;

}  // namespace corvane::standin
