// LineReader::ReadLine for either kind of line, for the two files that make its instances: the
// tool's wide lines (line_reader.cc) and the checker's lines of bytes (bytes.cc), apart so that
// the tool links only the one it reads.
#pragma once

#include <cstring>
#include <string>

#include "interpreter/line_reader.h"

namespace corvane {

namespace {

// Each byte as one wide character, four at a time: a plain loop of one byte to one wide character
// costs twice as much, as the compiler must assume each store could change the bytes still to be
// read.
inline void StoreBytes(const unsigned char* bytes, std::size_t count, wchar_t* out) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const wchar_t a = bytes[i], b = bytes[i + 1], c = bytes[i + 2], d = bytes[i + 3];
    out[i] = a;
    out[i + 1] = b;
    out[i + 2] = c;
    out[i + 3] = d;
  }
  for (; i < count; ++i) out[i] = bytes[i];
}

// The bytes as they are.
inline void StoreBytes(const unsigned char* bytes, std::size_t count, char* out) {
  std::memcpy(out, bytes, count);
}

}  // namespace

template <typename Char>
bool LineReader::ReadInto(std::basic_string<Char>& line) {
  line.clear();
  bool have_line = false;
  while (true) {
    if (begin_ == end_ && !Fill()) {
      if (!have_line || failed_) return false;
      ++line_number_;
      return true;
    }
    have_line = true;
    const unsigned char* start = block_ + begin_;
    const auto* newline =
        static_cast<const unsigned char*>(std::memchr(start, '\n', end_ - begin_));
    const unsigned char* stop = newline ? newline : block_ + end_;
    // Stored in place: appending the bytes as a range would build a temporary string first.
    const std::size_t kept = line.size();
    const auto count = static_cast<std::size_t>(stop - start);
    line.resize(kept + count);
    StoreBytes(start, count, line.data() + kept);
    begin_ = static_cast<std::size_t>(stop - block_);
    if (newline) {
      ++begin_;
      ++line_number_;
      return true;
    }
  }
}

}  // namespace corvane
