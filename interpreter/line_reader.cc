#include "interpreter/line_reader.h"

#include <cstring>
#include <new>

namespace corvane {

bool LineReader::Fill() {
  if (ended_) return false;
  const long count = input_.Read(block_, sizeof block_);
  if (count <= 0) {
    ended_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(count);
  return true;
}

bool LineReader::ReadLine(std::wstring& line) {
  line.clear();
  bool have_line = false;
  try {
    while (true) {
      if (begin_ == end_ && !Fill()) return have_line;
      have_line = true;
      const unsigned char* start = block_ + begin_;
      const auto* newline =
          static_cast<const unsigned char*>(std::memchr(start, '\n', end_ - begin_));
      const unsigned char* stop = newline ? newline : block_ + end_;
      line.append(start, stop);
      begin_ = static_cast<std::size_t>(stop - block_);
      if (newline) {
        ++begin_;
        return true;
      }
    }
  } catch (const std::bad_alloc&) {
    ended_ = true;
    begin_ = end_;
    // Give the memory back: the list still has to be committed.
    line = std::wstring();
    return false;
  }
}

}  // namespace corvane
