// What the COM runtime under the stand-in can tell a test: our own runtime on POSIX hosts, the
// system's with a malloc spy on Windows.
#pragma once

namespace corvane::standin {

// Task-memory blocks allocated and not yet freed (on Windows: since the spy was registered).
long TaskMemoryBlocks();

}  // namespace corvane::standin
