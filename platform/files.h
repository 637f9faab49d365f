// Named files, for the checker, which reads a list from a file and writes its picture to one.
// Names are wide strings, as the arguments are.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace corvane {

// The file's bytes, read with the text-mode rules of a file redirected to standard input (CR LF,
// Ctrl-Z); null if it cannot be opened.
std::unique_ptr<ByteInput> OpenInputFile(const std::wstring& name);

// The C runtime's reason for the last call that failed (errno), or empty where it gave none.
std::string SystemErrorText();

// Creates or replaces the file with `bytes`, never leaving part of them under `name`: they go to a
// new file beside it
// (`name.NN.tmp`, created exclusively), which takes the name only once they are all written. On
// failure the old file stays as it was and the new one is removed.
bool ReplaceWholeFile(const std::wstring& name, std::string_view bytes);

}  // namespace corvane
