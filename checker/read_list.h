// Reads a list through the tool's own command loop and keeps what the rules look at.
#pragma once

#include <cstddef>
#include <string>

#include "checker/list_recorder.h"
#include "interpreter/command_loop.h"
#include "platform/console.h"

namespace corvane {

// A place in the input, counted from 1 as editors count; line 0 where there is none.
struct Place {
  LineNumber line = 0;
  std::size_t column = 0;
};

struct ReadList {
  CommandLoopEnd end = CommandLoopEnd::kEndOfInput;
  RecordedList list;
  // The first bytes of the input, as the loop received them, to tell its encoding.
  std::string head;
  // The lines that follow "exit", which the tool never looks at.
  LineNumber exit_line = 0;
  std::size_t lines_after_exit = 0;
  // The first CR that no LF follows, which ends no line.
  Place lone_cr;
  // The Ctrl-Z that ended the input, and the lines after it, which the tool never reads.
  Place ctrl_z;
  std::size_t lines_after_ctrl_z = 0;
};

// `input` is read as the tool reads its standard input: through the line reader, which applies
// the input's text-mode rules. `slots` is the number of destinations the menu shows.
ReadList ReadListThroughCommandLoop(ByteInput& input, std::size_t slots);

}  // namespace corvane
