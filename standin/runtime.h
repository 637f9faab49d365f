// The COM runtime under the stand-in: our own on POSIX hosts (com_runtime-posix.cc), the system's
// on Windows, watched by spies and serving the classes in a test program
// (serve_in_process-win32.cc).
#pragma once

#include "platform/com.h"

namespace corvane::standin {

// True where the runtime is ours, which ends the stand-in's apartment at the last CoUninitialize.
bool RuntimeIsOurs();

// Windows only: registers the spies and the three class objects in this process, in the
// apartment that the calling thread has entered, so that CoCreateInstance reaches the stand-in
// without any registry entry.
HRESULT ServeInThisProcess();
void StopServing();

}  // namespace corvane::standin
