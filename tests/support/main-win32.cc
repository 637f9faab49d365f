// The test program's entry on Windows. The stand-in's three classes are served from this process
// through the system's COM runtime, registered before any test runs; GoogleTest starts the whole
// program again for each death test, so this must happen in main.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/com_apartment.h"
#include "standin/serve-win32.h"
#include "standin/state.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The registrations belong to this apartment, and the tests' own apartments nest inside it.
  const corvane::ComApartment apartment;
  if (!apartment.entered()) {
    std::fprintf(stderr, "corvane_tests: CoInitialize failed\n");
    return 1;
  }
  const HRESULT hr = corvane::standin::ServeInThisProcess();
  if (FAILED(hr)) {
    std::fprintf(stderr, "corvane_tests: serving the stand-in failed: 0x%08lX\n",
                 static_cast<unsigned long>(hr));
    return 1;
  }
  corvane::standin::ResetState();
  const int result = RUN_ALL_TESTS();
  corvane::standin::StopServing();
  // What a test outside the Shell fixture left held: no apartment end reports it here.
  const corvane::standin::Held held = corvane::standin::StillHeld();
  if (held.any()) {
    std::fprintf(stderr, "corvane_tests: %ld stand-in objects, %ld task memory blocks still held\n",
                 held.objects, held.task_memory_blocks);
    return 1;
  }
  return result;
}
