// The command loop: reads "item", "separator" and "exit" lines until "exit" or end of input,
// files what they describe through the builder and answers malformed lines on the output.
#pragma once

#include "jumplist/jump_list_builder.h"
#include "platform/console.h"

namespace corvane {

// Why the loop ended: "exit" or the end of the input; or a failed read, or memory running out
// for the tool's own work, after either of which the input was not wholly read and held, and must
// not replace the stored list.
enum class CommandLoopEnd { kEndOfCommands, kReadFailed, kOutOfMemory };

CommandLoopEnd RunCommandLoop(JumpListBuilder& builder, ByteInput& input, TextOutput& output);

// The three syntax lines, each after one tab.
void WriteCommandSyntax(TextOutput& output);

}  // namespace corvane
