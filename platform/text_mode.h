// The Windows C runtime's text-mode reading rules, for hosts whose streams have no text mode,
// applied in place to a block of input: CR LF becomes LF, a lone CR stays, and byte 26 can end
// the input.
#pragma once

#include <cstddef>

#include "platform/console.h"

namespace corvane {

struct TextModeBlock {
  std::size_t size;  // the bytes kept at the start of the block
  bool ended;        // a Ctrl-Z ended the input; what followed it is dropped
};

// The bytes never grow, so the rules need no room of their own. A CR that is the last byte kept
// stays as it is: whether an LF follows is for the next block to tell, and the caller's to carry.
TextModeBlock ApplyTextMode(TextModeRules rules, unsigned char* bytes, std::size_t size);

}  // namespace corvane
