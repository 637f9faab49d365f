#include "interpreter/line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "platform/text_mode.h"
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

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::wstring> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineReaderTest : public ::testing::TestWithParam<LineCase> {};

// Read through the text-mode rules of a pipe, the way standard input reaches the loop.
TEST_P(LineReaderTest, SplitsTextModeInputIntoLines) {
  for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
    MemoryInput raw(GetParam().bytes, block);
    TextModeInput input(raw, /*ends_at_ctrl_z=*/true);
    EXPECT_EQ(ReadLines(input), GetParam().lines) << GetParam().name << ", block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderTest,
    ::testing::Values(
        LineCase{"empty input", "", {}}, LineCase{"one empty line", "\n", {L""}},
        LineCase{"no final LF", "a\nb", {L"a", L"b"}},
        LineCase{"CR LF", "a\r\nb\r\n", {L"a", L"b"}},
        LineCase{"lone CR", "a\rb\n\r", {L"a\rb", L"\r"}},
        LineCase{"NUL", std::string("a\0b\n", 4), {std::wstring(L"a\0b", 3)}},
        LineCase{"Ctrl-Z",
                 "a\nb\x1a"
                 "c\nd\n",
                 {L"a", L"b"}},
        LineCase{"BOM", "\xef\xbb\xbfitem\n", {std::wstring({0xEF, 0xBB, 0xBF}) + L"item"}},
        LineCase{"high bytes", "\xff\x80\n", {std::wstring({0xFF, 0x80})}}),
    testing::NameOfCase());

// Every line that has arrived is handed out before the input is read again, and a line is handed
// out as soon as its LF has come, also when more of the input is still on its way.
TEST(LineReader, HandsOutEachLineAsItArrives) {
  std::vector<std::wstring> lines;
  testing::ChunkedInput raw({"a\nb\n", "c", "d\r", "\ne\n", "f"}, [&] { return lines.size(); });
  TextModeInput input(raw, /*ends_at_ctrl_z=*/true);
  LineReader reader(input);
  std::wstring line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"a", L"b", L"cd", L"e", L"f"}));
}

TEST(LineReader, ReadsLinesLongerThanABlock) {
  const std::string long_line(200000, 'x');
  MemoryInput input(long_line + "\nshort\n" + long_line);
  EXPECT_EQ(ReadLines(input), (std::vector<std::wstring>{std::wstring(200000, L'x'), L"short",
                                                         std::wstring(200000, L'x')}));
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
