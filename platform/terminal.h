// What a stream of the C runtime is connected to, where the host tells it differently.
#pragma once

#include <cstdio>

namespace corvane {

// Whether the stream is a terminal that shows ANSI colours (on Windows, a console that takes
// them once asked to).
bool IsColourTerminal(std::FILE* stream);

}  // namespace corvane
