// The instances of the line reader, the command loop and the field splitting for lines of bytes,
// which only the checker reads: apart, so that the tool links none of them.
#include "interpreter/command_loop_body.h"
#include "interpreter/line_reader_body.h"
#include "interpreter/split_fields.h"

namespace corvane {

template bool LineReader::ReadInto(std::string& line);
template CommandLoopEnd ReadCommandLines(ByteEntrySink& sink, LineReader& reader,
                                         TextOutput& output);
template void AnswerMalformed(MalformedLine kind, std::string_view line, TextOutput& output);

std::size_t SplitFields(std::string_view text, std::vector<std::string_view>& fields) {
  return SplitAtCommas(text, fields);
}

}  // namespace corvane
