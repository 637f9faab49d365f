// What the native COM runtime can tell a test about itself.
#pragma once

namespace corvane {

// Task-memory blocks allocated and not yet freed.
long TaskMemoryBlocks();

}  // namespace corvane
