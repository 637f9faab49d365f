// The command loop: reads "item", "separator" and "exit" lines until "exit" or end of input,
// hands what they describe to an entry sink and answers malformed lines on the output. One loop
// serves both programs: the tool's sink takes each byte as a wide character, the checker's the
// bytes as they came.
#pragma once

#include <string_view>

#include "interpreter/entry_sink.h"
#include "interpreter/line_reader.h"
#include "platform/console.h"

namespace corvane {

// Why the loop ended: an "exit" line or the end of the input, after which the whole input was
// read and held; or a failed read, or memory running out (std::bad_alloc, in the loop or from the
// sink), after either of which it was not, and must not replace the stored list.
enum class CommandLoopEnd { kExit, kEndOfInput, kReadFailed, kOutOfMemory };

// Whether the input was read to its end (or to "exit") and held whole.
inline bool EndedNormally(CommandLoopEnd end) {
  return end == CommandLoopEnd::kExit || end == CommandLoopEnd::kEndOfInput;
}

CommandLoopEnd RunCommandLoop(EntrySink& sink, ByteInput& input, TextOutput& output);

// The same over a reader the caller keeps, which after "exit" can go on reading what follows.
CommandLoopEnd RunCommandLoop(EntrySink& sink, LineReader& reader, TextOutput& output);

// The loop itself, which never ends in kOutOfMemory: memory running out reaches the caller as
// std::bad_alloc (RunCommandLoop catches it). Instantiated for wchar_t and char.
template <typename Char>
CommandLoopEnd ReadCommandLines(BasicEntrySink<Char>& sink, LineReader& reader, TextOutput& output);

// The three syntax lines, each after one tab.
void WriteCommandSyntax(TextOutput& output);

// The tool's answer to a malformed line, as the loop writes it before it hands the line on.
template <typename Char>
void AnswerMalformed(MalformedLine kind, std::basic_string_view<Char> line, TextOutput& output);

}  // namespace corvane
