#include "platform/text_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/chunked_input.h"
#include "tests/support/memory_streams.h"

namespace corvane {
namespace {

using testing::MemoryInput;

std::string ReadAll(ByteInput& input, std::size_t chunk) {
  std::string out;
  unsigned char buffer[7];
  while (true) {
    const long count = input.Read(buffer, std::min(chunk, sizeof buffer));
    if (count <= 0) break;
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
  }
  return out;
}

struct TextModeCase {
  std::string raw;
  bool ends_at_ctrl_z;
  std::string expected;
};

void PrintTo(const TextModeCase& c, std::ostream* os) {
  testing::PrintText(c.raw, os);
  *os << (c.ends_at_ctrl_z ? ", ending at Ctrl-Z" : "");
}

class TextModeTest : public ::testing::TestWithParam<TextModeCase> {};

// Raw blocks of every size from 1 byte up, so that a CR LF pair split across two blocks, or
// across two reads of the caller, is seen as well.
TEST_P(TextModeTest, TranslatesLikeTheWindowsRuntime) {
  for (std::size_t raw_block = 1; raw_block <= 5; ++raw_block) {
    for (std::size_t chunk = 1; chunk <= 7; chunk += 3) {
      MemoryInput raw(GetParam().raw, raw_block);
      TextModeInput input(raw, GetParam().ends_at_ctrl_z);
      EXPECT_EQ(ReadAll(input, chunk), GetParam().expected)
          << "raw block " << raw_block << ", chunk " << chunk;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextModeTest,
                         ::testing::Values(TextModeCase{"a\r\nb\r\n", true, "a\nb\n"},
                                           TextModeCase{"a\rb\r", true, "a\rb\r"},
                                           TextModeCase{"a\r\r\nb", true, "a\r\nb"},
                                           TextModeCase{"\r\n\r\n", true, "\n\n"},
                                           TextModeCase{std::string("a\0b\n", 4), true,
                                                        std::string("a\0b\n", 4)},
                                           TextModeCase{"ab\x1a"
                                                        "cd\n",
                                                        true, "ab"},
                                           TextModeCase{"ab\r\x1a\n", true, "ab\r"},
                                           TextModeCase{"ab\x1a"
                                                        "cd\n",
                                                        false,
                                                        "ab\x1a"
                                                        "cd\n"},
                                           TextModeCase{"\xff\xfe\n", true, "\xff\xfe\n"}));

struct ArrivalCase {
  const char* name;
  std::vector<std::string> chunks;  // as the raw input gives them
  std::vector<std::string> reads;   // what each read must return, however much room it offers
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class TextModeArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

// A read that waited for more than has arrived would leave a user at a terminal, or a caller
// on an open pipe, without an answer.
TEST_P(TextModeArrivalTest, ReturnsWhatHasArrived) {
  testing::ChunkedInput raw(GetParam().chunks);
  TextModeInput input(raw, /*ends_at_ctrl_z=*/true);
  for (const std::string& expected : GetParam().reads) {
    unsigned char buffer[64];
    const long count = input.Read(buffer, sizeof buffer);
    ASSERT_GT(count, 0) << "expected " << expected;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count)),
              expected);
  }
  unsigned char buffer[64];
  EXPECT_EQ(input.Read(buffer, sizeof buffer), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextModeArrivalTest,
    ::testing::Values(
        ArrivalCase{"each chunk on its own", {"ab\n", "cd", "e\n"}, {"ab\n", "cd", "e\n"}},
        ArrivalCase{"a CR at the end waits for the next byte", {"a\r", "\nb", "c"}, {"a\nb", "c"}},
        ArrivalCase{"and keeps the CR when no LF follows", {"a\r", "b\n", "c"}, {"a\rb\n", "c"}},
        ArrivalCase{"a CR after a CR waits again", {"a\r", "\r", "\n"}, {"a\r\n"}},
        ArrivalCase{"Ctrl-Z ends the input at once", {"a\x1a", "b\n"}, {"a"}}),
    testing::NameOfCase());

TEST(TextMode, HandsOverWhatCameBeforeAReadError) {
  MemoryInput raw("x", 1 << 16, /*at_end=*/-1);
  TextModeInput input(raw, true);
  unsigned char buffer[8];
  EXPECT_EQ(input.Read(buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(input.Read(buffer, sizeof buffer), -1);
}

}  // namespace
}  // namespace corvane
