#include "interpreter/line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "tests/support/case_names.h"
#include "tests/support/chunked_input.h"
#include "tests/support/memory_streams.h"
#include "tests/support/tool_allocations.h"

namespace corvane {
namespace {

using testing::MemoryInput;

std::vector<std::wstring> ReadLines(ByteInput& input) {
  LineReader reader(input);
  std::vector<std::wstring> lines;
  std::wstring line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

std::wstring Widened(std::string_view bytes) {
  std::wstring wide;
  for (const char byte : bytes) wide.push_back(static_cast<unsigned char>(byte));
  return wide;
}

// The lines as the checker reads them, bytes handed out in place where they can be, widened here
// to compare them with the tool's.
std::vector<std::wstring> ReadByteLines(ByteInput& input) {
  LineReader reader(input);
  std::vector<std::wstring> lines;
  std::string storage;
  std::string_view line;
  while (reader.ReadLine(storage, line)) {
    lines.push_back(Widened(line));
    EXPECT_EQ(reader.line_number(), lines.size());
  }
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::wstring> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineReaderTest : public ::testing::TestWithParam<LineCase> {};

// Read under the text-mode rules of a pipe, the way standard input reaches the loop on POSIX
// hosts, in reads of every size from 1 byte up, so that a CR LF pair split across two reads, or a
// Ctrl-Z right after a CR, is seen as well.
TEST_P(LineReaderTest, SplitsTextModeInputIntoLines) {
  for (std::size_t block = 1; block <= 6; block = block == 5 ? std::size_t{1} << 16 : block + 1) {
    MemoryInput raw(GetParam().bytes, block);
    testing::UntranslatedInput input(raw, TextModeRules::kLineEndsAndCtrlZ);
    EXPECT_EQ(ReadLines(input), GetParam().lines) << GetParam().name << ", block " << block;
    MemoryInput raw_bytes(GetParam().bytes, block);
    testing::UntranslatedInput bytes(raw_bytes, TextModeRules::kLineEndsAndCtrlZ);
    EXPECT_EQ(ReadByteLines(bytes), GetParam().lines) << GetParam().name << ", block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderTest,
    ::testing::Values(
        LineCase{"empty input", "", {}}, LineCase{"one empty line", "\n", {L""}},
        LineCase{"no final LF", "a\nb", {L"a", L"b"}},
        LineCase{"CR LF", "a\r\nb\r\n", {L"a", L"b"}},
        LineCase{"lone CR", "a\rb\n\r", {L"a\rb", L"\r"}},
        LineCase{"CR CR LF", "a\r\r\nb", {L"a\r", L"b"}},
        LineCase{"CR LF twice", "\r\n\r\n", {L"", L""}},
        LineCase{"CR before Ctrl-Z", "ab\r\x1a\n", {L"ab\r"}},
        LineCase{"NUL", std::string("a\0b\n", 4), {std::wstring(L"a\0b", 3)}},
        LineCase{"Ctrl-Z",
                 "a\nb\x1a"
                 "c\nd\n",
                 {L"a", L"b"}},
        LineCase{"BOM", "\xef\xbb\xbfitem\n", {std::wstring({0xEF, 0xBB, 0xBF}) + L"item"}},
        LineCase{"high bytes", "\xff\x80\n", {std::wstring({0xFF, 0x80})}}),
    testing::NameOfCase());

// At a terminal byte 26 is a character like any other; the line ends still follow the rules.
TEST(LineReader, ReadsCtrlZAsACharacterAtATerminal) {
  MemoryInput raw("a\x1a\r\nb\n");
  testing::UntranslatedInput input(raw, TextModeRules::kLineEnds);
  EXPECT_EQ(ReadLines(input), (std::vector<std::wstring>{L"a\x1a", L"b"}));
}

struct ArrivalCase {
  const char* name;
  std::vector<std::string> chunks;  // as the raw input gives them, one a read
  std::vector<std::wstring> lines;
  int reads;  // how often the input is read in all
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class LineReaderArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

// Every line that has arrived is handed out before the input is read again (the input fails the
// test otherwise), and a line is handed out as soon as its LF has come, also when more of the
// input is still on its way: a user at a terminal, or a caller on an open pipe, waits for its
// answer. The one read that waits for more follows a CR, to learn whether an LF comes next.
TEST_P(LineReaderArrivalTest, HandsOutEachLineAsItArrives) {
  std::vector<std::wstring> lines;
  testing::ChunkedInput raw(GetParam().chunks, [&] { return lines.size(); });
  testing::UntranslatedInput input(raw, TextModeRules::kLineEndsAndCtrlZ);
  LineReader reader(input);
  std::wstring line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(raw.reads(), GetParam().reads);
}

TEST_P(LineReaderArrivalTest, HandsOutEachLineOfBytesAsItArrives) {
  std::vector<std::wstring> lines;
  testing::ChunkedInput raw(GetParam().chunks, [&] { return lines.size(); });
  testing::UntranslatedInput input(raw, TextModeRules::kLineEndsAndCtrlZ);
  LineReader reader(input);
  std::string storage;
  std::string_view line;
  while (reader.ReadLine(storage, line)) lines.push_back(Widened(line));
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(raw.reads(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderArrivalTest,
    ::testing::Values(
        ArrivalCase{"lines split across reads",
                    {"a\nb\n", "c", "d\r", "\ne\n", "f"},
                    {L"a", L"b", L"cd", L"e", L"f"},
                    6},
        ArrivalCase{
            "a CR at the end meets the LF of the next read", {"a\r", "\nb", "c"}, {L"a", L"bc"}, 4},
        ArrivalCase{"and stays a CR when no LF follows", {"a\r", "b\n", "c"}, {L"a\rb", L"c"}, 4},
        ArrivalCase{"a CR after a CR waits again", {"a\r", "\r", "\n"}, {L"a\r"}, 4},
        ArrivalCase{"a CR at the very end stays", {"a\n\r"}, {L"a", L"\r"}, 2},
        ArrivalCase{"Ctrl-Z ends the input at once", {"a\x1a", "b\n"}, {L"a"}, 1}),
    testing::NameOfCase());

TEST(LineReader, ReadsLinesLongerThanABlock) {
  const std::string long_line(200000, 'x');
  MemoryInput input(long_line + "\nshort\n" + long_line);
  const std::vector<std::wstring> lines = {std::wstring(200000, L'x'), L"short",
                                           std::wstring(200000, L'x')};
  EXPECT_EQ(ReadLines(input), lines);
  MemoryInput bytes(long_line + "\nshort\n" + long_line);
  EXPECT_EQ(ReadByteLines(bytes), lines);
}

TEST(LineReader, EndsAtAReadErrorAndDropsThePartialLine) {
  MemoryInput input("a\nb", 1 << 16, /*at_end=*/-1);
  // Cut off by the error, "b" may not be the whole line: it is no line at all.
  LineReader reader(input);
  std::wstring line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, L"a");
  EXPECT_FALSE(reader.failed());
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(reader.failed());
  EXPECT_FALSE(reader.ReadLine(line));
}

// A CR carried to the next read goes with its line when that read fails.
TEST(LineReader, EndsAtAReadErrorAfterACarriedCr) {
  MemoryInput raw("a\n\r", 1 << 16, /*at_end=*/-1);
  testing::UntranslatedInput input(raw, TextModeRules::kLineEndsAndCtrlZ);
  LineReader reader(input);
  std::wstring line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, L"a");
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(reader.failed());
}

// A line that cannot grow is the caller's to deal with: the reader lets the failure through
// rather than passing off what it holds as the end of the input.
TEST(LineReader, LetsMemoryRunningOutReachTheCaller) {
  MemoryInput input("first\n" + std::string(1000, 'x') + "\nlast\n");
  LineReader reader(input);
  std::wstring line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, L"first");
  testing::ToolAllocationFault fault(1);
  fault.Arm();
  EXPECT_THROW(reader.ReadLine(line), std::bad_alloc);
  EXPECT_TRUE(fault.fired());
  EXPECT_FALSE(reader.failed());
}

}  // namespace
}  // namespace corvane
