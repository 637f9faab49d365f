// corvane-delete's process entry: the tool's start-up, then the one Shell call.
#include "delete/delete_list.h"
#include "platform/process.h"

int CORVANE_MAIN(int argc, CorvaneArgChar** argv) {
  return corvane::RunDelete(corvane::StartProcess(argc, argv), corvane::StandardOutput(),
                            corvane::StandardError());
}
