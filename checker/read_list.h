// Reads a list through the tool's own command loop and keeps what the rules look at.
#pragma once

#include <cstddef>
#include <string>

#include "checker/list_recorder.h"
#include "interpreter/command_loop.h"
#include "platform/console.h"

namespace corvane {

struct ReadList {
  CommandLoopEnd end = CommandLoopEnd::kEndOfInput;
  RecordedList list;
  // The first bytes of the input, as the loop received them, to tell its encoding.
  std::string head;
  // The lines that follow "exit", which the tool never looks at.
  LineNumber exit_line = 0;
  std::size_t lines_after_exit = 0;
};

// `input` is read as the tool reads its standard input: through the line reader, which applies
// the input's text-mode rules.
ReadList ReadListThroughCommandLoop(ByteInput& input);

}  // namespace corvane
