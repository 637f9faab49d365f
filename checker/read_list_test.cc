/*
 * Checks the places that the list reader's watcher reports (the head, the first lone CR, a Ctrl-Z
 * and the lines after it) against a plain reference that walks the whole input byte by byte. Each
 * input runs under three text-mode rules and, for each of these, in blocks from 1 to 65536 bytes,
 * so that a CR, its LF and a Ctrl-Z fall on either side of block edges. Where Ctrl-Z ends the
 * input, the reference is itself held to places written by hand, so an error shared by both
 * readings still shows.
 */
#include "checker/read_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/case_names.h"
#include "tests/support/memory_streams.h"

namespace corvane {
namespace {

using testing::MemoryInput;
using testing::UntranslatedInput;

constexpr unsigned char kCtrlZ = 26;

struct Watched {
  std::string head;
  Place lone_cr;
  Place ctrl_z;
  std::size_t lines_after_ctrl_z = 0;
};

// What the reading's watcher finds, worked out one byte at a time over the whole input, as the
// watcher once did: the faster one must find the same in whatever blocks the input arrives.
Watched WatchOneByteAtATime(const std::string& input, bool ends_at_ctrl_z) {
  Watched watched;
  // Must stay equal to the watcher's own kHeadSize, or inputs longer than the smaller limit stop
  // matching.
  watched.head = input.substr(0, 256);
  LineNumber line = 1;
  std::size_t column = 1;
  bool cr_pending = false;
  Place cr_place;
  bool after_ctrl_z_open_line = false;
  bool on_ctrl_z_line = true;
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (watched.ctrl_z.line != 0) {
      if (byte == '\n') {
        // The Ctrl-Z's own line counts only if a byte stands between it and the LF; later lines
        // count even when empty. "\x1a\n\n\n" thus gives 2: the first LF is passed over, the next
        // two are counted.
        if (after_ctrl_z_open_line || !on_ctrl_z_line) ++watched.lines_after_ctrl_z;
        after_ctrl_z_open_line = false;
        on_ctrl_z_line = false;
      } else {
        after_ctrl_z_open_line = true;
      }
      continue;
    }
    // Settled before this byte is looked at as a CR or Ctrl-Z of its own: in "a\r\r\n" the second
    // CR proves the first one lone, at {1, 2}, and then waits for its own LF. A Ctrl-Z proves it
    // too.
    if (cr_pending && byte != '\n' && watched.lone_cr.line == 0) watched.lone_cr = cr_place;
    cr_pending = false;
    if (byte == '\r') {
      cr_pending = true;
      // Taken before the column moves on, so it is the place of the CR itself and not of the byte
      // that exposes it.
      cr_place = {line, column};
    }
    if (byte == kCtrlZ && ends_at_ctrl_z) {
      watched.ctrl_z = {line, column};
      continue;
    }
    if (byte == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (cr_pending && watched.lone_cr.line == 0) watched.lone_cr = cr_place;
  // A last line without an LF is still a line lost: "\x1a\nb\nc" counts b at its LF and c here.
  if (after_ctrl_z_open_line) ++watched.lines_after_ctrl_z;
  return watched;
}

// Place has no comparison of its own; a pair brings one, and GoogleTest can print it when two
// differ.
std::pair<LineNumber, std::size_t> At(const Place& place) { return {place.line, place.column}; }

struct WatchCase {
  const char* name;
  std::string input;
  // As a file is read, where Ctrl-Z ends the input.
  Place lone_cr = {};
  Place ctrl_z = {};
  std::size_t lines_after_ctrl_z = 0;
};

void PrintTo(const WatchCase& c, std::ostream* os) {
  *os << c.name << ' ';
  testing::PrintText(c.input, os);
}

// Lines of nine bytes and six more: the next byte is the last of the line reader's first block.
std::string FillFirstBlock() {
  std::string bytes;
  for (int i = 0; i < 7281; ++i) bytes += "item -,a\n";
  bytes += "xxxxxx";
  return bytes;
}
constexpr LineNumber kLastLineOfFirstBlock = 7282;

class WatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchTest, FindsWhatOneByteAtATimeFindsInBlocksOfAnySize) {
  const WatchCase& c = GetParam();
  for (const TextModeRules rules :
       {TextModeRules::kNone, TextModeRules::kLineEnds, TextModeRules::kLineEndsAndCtrlZ}) {
    const bool ends_at_ctrl_z = rules == TextModeRules::kLineEndsAndCtrlZ;
    const Watched expected = WatchOneByteAtATime(c.input, ends_at_ctrl_z);
    // Under the other rules a Ctrl-Z is an ordinary byte, so the named places need not hold:
    // "a\x1a\rb\n" then has a lone CR at {1, 3} and no Ctrl-Z.
    if (ends_at_ctrl_z) {
      // The reference itself, against the places the case names.
      EXPECT_EQ(At(expected.lone_cr), At(c.lone_cr));
      EXPECT_EQ(At(expected.ctrl_z), At(c.ctrl_z));
      EXPECT_EQ(expected.lines_after_ctrl_z, c.lines_after_ctrl_z);
    }
    // Blocks of one byte make every CR the last of its block, which forces the watcher to carry it
    // over to the next read.
    for (const std::size_t block : {1, 2, 3, 4, 5, 6, 7, 8, 9, 64, 4096, 65536}) {
      SCOPED_TRACE("rules " + std::to_string(static_cast<int>(rules)) + ", blocks of " +
                   std::to_string(block));
      // Made anew for each block size, since a reading uses up its input.
      MemoryInput bytes(c.input, block);
      UntranslatedInput file(bytes, rules);
      // The 10 slots shape the recorded list alone; nothing compared below depends on them.
      const ReadList read = ReadListThroughCommandLoop(file, 10);
      EXPECT_EQ(read.head, expected.head);
      EXPECT_EQ(At(read.lone_cr), At(expected.lone_cr));
      EXPECT_EQ(At(read.ctrl_z), At(expected.ctrl_z));
      EXPECT_EQ(read.lines_after_ctrl_z, expected.lines_after_ctrl_z);
    }
  }
}

// An empty {} for the lone CR means none is expected and keeps the later places in position. Some
// literals are split after \x1a because a hex escape takes in every hex digit that follows, and
// would swallow the c.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WatchTest,
    ::testing::Values(
        WatchCase{"none", "item -,a\nitem -,b\n"},
        WatchCase{"none without a final line end", "item -,a\nitem -,b"}, WatchCase{"empty", ""},
        WatchCase{"crlf pairs", "item -,a\r\nitem -,b\r\n"},
        WatchCase{"lone cr mid line", "item -,a\nit\rem -,b\n", {2, 3}},
        WatchCase{"lone cr after crlf pairs", "a\r\nb\r\nc\rd\r\ne\rf\n", {3, 2}},
        WatchCase{"lone cr right after a cr lf", "a\r\n\rb\n", {2, 1}},
        WatchCase{"cr at the very end", "a\r\nb\r", {2, 2}},
        WatchCase{"cr before cr lf", "a\r\r\n", {1, 2}},
        WatchCase{"cr before the ctrl z", "a\r\x1a\nb\n", {1, 2}, {1, 3}, 1},
        WatchCase{"lone cr, then a ctrl z lines later", "a\rb\nc\n\x1a\n", {1, 2}, {3, 1}, 0},
        WatchCase{"ctrl z alone on its line", "a\n\x1a\nb\nc\n", {}, {2, 1}, 2},
        WatchCase{"ctrl z with text after it",
                  "a\nb\x1a"
                  "c\nd\n",
                  {},
                  {2, 2},
                  2},
        WatchCase{"ctrl z with text and no line after it",
                  "a\nb\x1a"
                  "c",
                  {},
                  {2, 2},
                  1},
        WatchCase{"lines after ctrl z without final lf", "\x1a\nb\nc", {}, {1, 1}, 2},
        WatchCase{"ctrl z at the very end", "a\nb\x1a", {}, {2, 2}, 0},
        WatchCase{"empty lines after ctrl z", "\x1a\n\n\n", {}, {1, 1}, 2},
        WatchCase{"lone cr after ctrl z", "a\x1a\rb\n", {}, {1, 2}, 1},
        WatchCase{"crlf after ctrl z", "a\x1a\r\nb\r\n", {}, {1, 2}, 2},
        WatchCase{"second ctrl z", "\x1a\x1a\n\x1a\n", {}, {1, 1}, 2},
        WatchCase{"after exit", "exit\nx\ry\n", {2, 2}},
        WatchCase{"cr lf across the reader's blocks",
                  FillFirstBlock() + "\r\nz\rz\n",
                  {kLastLineOfFirstBlock + 1, 2}},
        WatchCase{"cr across the reader's blocks, then a byte",
                  FillFirstBlock() + "\rz\n",
                  {kLastLineOfFirstBlock, 7}},
        WatchCase{"ctrl z in the reader's second block",
                  FillFirstBlock() + "y\x1a\nq\nr",
                  {},
                  {kLastLineOfFirstBlock, 8},
                  2}),
    testing::NameOfCase{});

}  // namespace
}  // namespace corvane
