// The command loop with memory running out as one of its ends. Apart from the loop itself, so that
// a program built without exceptions (the shipped checker, whose allocator ends the process
// instead) can read through ReadCommandLines alone.
#include <new>

#include "interpreter/command_loop.h"
#include "interpreter/line_reader.h"

namespace corvane {

CommandLoopEnd RunCommandLoop(EntrySink& sink, ByteInput& input, TextOutput& output) {
  LineReader reader(input);
  return RunCommandLoop(sink, reader, output);
}

CommandLoopEnd RunCommandLoop(EntrySink& sink, LineReader& reader, TextOutput& output) {
  // Memory running out anywhere in the loop (the line, its fields and copies, what the sink does
  // with them) means the input can no longer be held whole: the loop ends at once, and nothing is
  // written for the line that failed, since every answer is written only after the line's
  // allocations.
  try {
    return ReadCommandLines(sink, reader, output);
  } catch (const std::bad_alloc&) {
    return CommandLoopEnd::kOutOfMemory;
  }
}

}  // namespace corvane
