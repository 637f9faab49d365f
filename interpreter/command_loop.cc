/*
 * Makes the wide-character instances of the loop and its malformed-line answer, which callers link
 * to, and writes the syntax help that both character widths share.
 */
#include "interpreter/command_loop.h"

#include "interpreter/command_loop_body.h"
#include "interpreter/commands.h"

namespace corvane {

void WriteCommandSyntax(TextOutput& output) {
  for (std::string_view syntax : {ItemSyntax, SeparatorSyntax, ExitSyntax}) {
    output.Write("\t");
    output.WriteLine(syntax);
  }
}

template CommandLoopEnd ReadCommandLines(EntrySink& sink, LineReader& reader, TextOutput& output);
template void AnswerMalformed(MalformedLine kind, std::wstring_view line, TextOutput& output);

}  // namespace corvane
