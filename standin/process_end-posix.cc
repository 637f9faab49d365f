#include <cstdlib>

#include "standin/fault_plan.h"

namespace corvane::standin {

// What a shell reports for a process ended by SIGKILL.
void EndAsKilled() noexcept { std::_Exit(137); }

}  // namespace corvane::standin
