// The process entry.
#include "front/front_end.h"
#include "platform/process.h"

int CORVANE_MAIN(int argc, CorvaneArgChar** argv) {
  // The vector must include the program name, since RunCorvane requires exactly two elements.
  return corvane::RunCorvane(corvane::StartProcess(argc, argv));
}
