// The instances of the line reader, the command loop and the field splitting for lines of bytes,
// which only the checker reads: apart, so that the tool links none of them.
#include <cstring>

#include "interpreter/command_loop_body.h"
#include "interpreter/line_reader_body.h"
#include "interpreter/split_fields.h"

namespace corvane {

template bool LineReader::ReadInto(std::string& line);

bool LineReader::ReadLine(std::string& storage, std::string_view& line) {
  // Most lines lie whole in the block, and are handed out where they are.
  if (begin_ != end_) {
    const unsigned char* start = block_ + begin_;
    if (const auto* newline =
            static_cast<const unsigned char*>(std::memchr(start, '\n', end_ - begin_))) {
      line = std::string_view(reinterpret_cast<const char*>(start),
                              static_cast<std::size_t>(newline - start));
      begin_ = static_cast<std::size_t>(newline + 1 - block_);
      ++line_number_;
      return true;
    }
  }
  if (!ReadInto(storage)) return false;
  line = storage;
  return true;
}
template CommandLoopEnd ReadCommandLines(ByteEntrySink& sink, LineReader& reader,
                                         TextOutput& output);
template void AnswerMalformed(MalformedLine kind, std::string_view line, TextOutput& output);

std::size_t SplitFields(std::string_view text, std::vector<std::string_view>& fields) {
  return SplitAtCommas(text, fields);
}

}  // namespace corvane
