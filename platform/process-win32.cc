// Start-up on Windows. The arguments come from the raw command line rather than from the C
// runtime, whose splitting differs from the documented rules on the program name.
#include <windows.h>

#include "platform/command_line.h"
#include "platform/process.h"

namespace corvane {

std::vector<std::wstring> StartProcess(int, wchar_t**) {
  return SplitCommandLine(GetCommandLineW());
}

}  // namespace corvane
