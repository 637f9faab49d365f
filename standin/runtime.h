// The COM runtime under the stand-in: our own on POSIX hosts (runtime-posix.cc), the system's on
// Windows, watched by spies (runtime-win32.cc).
#pragma once

#include "platform/com.h"

namespace corvane::standin {

// Task-memory blocks allocated and not yet freed (on Windows: since the spy was registered).
long TaskMemoryBlocks();

// True where the runtime is ours, which ends the stand-in's apartment at the last CoUninitialize.
bool RuntimeIsOurs();

// Windows only: registers the spies and the three class objects in this process, in the
// apartment that the calling thread has entered, so that CoCreateInstance reaches the stand-in
// without any registry entry.
HRESULT ServeInThisProcess();
void StopServing();

}  // namespace corvane::standin
