#include "platform/text_mode.h"

#include <gtest/gtest.h>

#include <string>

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

class FailingInput : public ByteInput {
 public:
  long Read(unsigned char* buffer, std::size_t) override {
    if (calls_++ == 0) {
      buffer[0] = 'x';
      return 1;
    }
    return -1;
  }

 private:
  int calls_ = 0;
};

TEST(TextMode, HandsOverWhatCameBeforeAReadError) {
  FailingInput raw;
  TextModeInput input(raw, true);
  unsigned char buffer[8];
  EXPECT_EQ(input.Read(buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(input.Read(buffer, sizeof buffer), -1);
}

}  // namespace
}  // namespace corvane
