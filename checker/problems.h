// Runs the rules over a list read through the command loop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_options.h"
#include "checker/read_list.h"
#include "checker/rules.h"

namespace corvane {

struct Problem {
  const Rule* rule = nullptr;
  // 0 where the problem belongs to no line (the AppUserModelId, an empty list).
  LineNumber line = 0;
  // The column of the field or character concerned, counted from 1 in the line's bytes; 0 for
  // the whole line.
  std::size_t column = 0;
  // UTF-8, every field already in its visible form.
  std::string message;
};

// A link the user removed from the application's jump list, as the Shell reports it.
struct RemovedLink {
  std::wstring path;
  std::wstring arguments;
  std::wstring title;
};

// The problems that --ignore leaves, in the order of their lines (those of no line first).
std::vector<Problem> FindProblems(const ReadList& read, const CheckOptions& options,
                                  const std::vector<RemovedLink>& removed);

// Whether the problems make the exit status 1.
bool ReachesFailOn(const std::vector<Problem>& problems, FailOn fail_on);

}  // namespace corvane
