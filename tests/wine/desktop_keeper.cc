// Keeps Wine's desktop in use for a whole test run. Wine closes the desktop a second after its
// last user ends, and the explorer.exe that serves it, started by whichever process first needed
// it, holds that process's standard handles until then: without a lasting user, every test would
// wait a second for the end of its output. Writes "ready" once the desktop is up, then waits to be
// killed with the wineserver.
#include <windows.h>

#include <cstdio>

int wmain() {
  if (!GetDesktopWindow()) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
