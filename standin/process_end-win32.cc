#include <windows.h>

#include <cstdlib>

#include "standin/fault_plan.h"

namespace corvane::standin {

// Not ExitProcess, which would still detach the DLLs, and so let the stand-in's DLL report the
// objects that the killed process held.
void EndAsKilled() noexcept {
  TerminateProcess(GetCurrentProcess(), 137);
  // TerminateProcess does not return for the calling process; this only satisfies [[noreturn]].
  std::abort();
}

}  // namespace corvane::standin
