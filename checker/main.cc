// The checker's process entry.
#include "checker/checker.h"
#include "platform/process.h"

// What RunChecker returns becomes the exit status; StartProcess runs first, since its result is
// the checker's arguments.
int CORVANE_MAIN(int argc, CorvaneArgChar** argv) {
  const auto arguments = corvane::StartProcess(argc, argv);
  return corvane::RunChecker(arguments, corvane::StandardInput(), corvane::StandardTextOutput(),
                             corvane::StandardTextError());
}
