// Prints the three Shell classes that the stand-in serves, one {class id} a line, as the registry
// names them, so that the stand-in is registered for exactly the classes the tool creates. Built
// as the other Windows programs are, with the wide entry point.
#include <cstdio>

#include "jumplist/shell_ids.h"

namespace {

void Print(const CLSID& id) {
  std::printf("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n",
              static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
              id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
}

}  // namespace

int wmain() {
  Print(corvane::CLSID_DestinationList);
  Print(corvane::CLSID_EnumerableObjectCollection);
  Print(corvane::CLSID_ShellLink);
  return 0;
}
