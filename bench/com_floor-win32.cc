// Enters and leaves the COM apartment and does nothing else: the floor under corvane.exe's
// start-up under Wine, built with the same compiler and release flags. It has no array on its
// stack, so the stack guard has nothing to guard here.
#include <objbase.h>
#include <windows.h>

int wmain() {
  if (SUCCEEDED(CoInitialize(nullptr))) CoUninitialize();
  return 0;
}
