// The command loop: reads "item", "separator" and "exit" lines until "exit" or end of input,
// files what they describe through the builder and answers malformed lines on the output.
#pragma once

#include "jumplist/jump_list_builder.h"
#include "platform/console.h"

namespace corvane {

void RunCommandLoop(JumpListBuilder& builder, ByteInput& input, TextOutput& output);

}  // namespace corvane
