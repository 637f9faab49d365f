/*
 * Runs ApplyTextMode over a table of single blocks and checks both the bytes kept and whether a
 * Ctrl-Z ended them. Each row gives the raw input, the rules, the expected text and the expected
 * flag. GoogleTest passes the rows one by one to the single test body, and PrintTo describes a row
 * in its messages.
 */
#include "platform/text_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"

namespace corvane {
namespace {

struct TextModeCase {
  std::string raw;
  TextModeRules rules;
  std::string expected;
  bool ended;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TextModeCase.
void PrintTo(const TextModeCase& c, std::ostream* os) {
  testing::PrintText(c.raw, os);
  *os << (c.rules == TextModeRules::kLineEndsAndCtrlZ ? ", ending at Ctrl-Z"
          : c.rules == TextModeRules::kLineEnds       ? ", at a terminal"
                                                      : ", with no rules");
}

class TextModeTest : public ::testing::TestWithParam<TextModeCase> {};

// One block on its own; the reader's tests see the rules across reads of every size.
TEST_P(TextModeTest, TranslatesLikeTheWindowsRuntime) {
  // The parameter is const and the translation writes into its input, so it works on a copy.
  std::string bytes = GetParam().raw;
  const TextModeBlock block =
      ApplyTextMode(GetParam().rules, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  // substr clamps a count that is too large, so an oversized result could pass the comparison
  // below unnoticed without this check.
  ASSERT_LE(block.size, bytes.size());
  EXPECT_EQ(bytes.substr(0, block.size), GetParam().expected);
  EXPECT_EQ(block.ended, GetParam().ended);
}

constexpr TextModeRules kPipe = TextModeRules::kLineEndsAndCtrlZ;

// Literals are split after \x1a where a hex digit follows, since the escape would otherwise take
// in that digit as well. The row with a zero byte gives its length, 4, because a plain literal
// would end at the zero. In the row with a CR before Ctrl-Z, the LF lies beyond the cut and so
// does not pair with that CR.
INSTANTIATE_TEST_SUITE_P(Cases, TextModeTest,
                         ::testing::Values(TextModeCase{"a\r\nb\r\n", kPipe, "a\nb\n", false},
                                           TextModeCase{"a\rb\r", kPipe, "a\rb\r", false},
                                           TextModeCase{"a\r\r\nb", kPipe, "a\r\nb", false},
                                           TextModeCase{"\r\n\r\n", kPipe, "\n\n", false},
                                           TextModeCase{std::string("a\0b\n", 4), kPipe,
                                                        std::string("a\0b\n", 4), false},
                                           TextModeCase{"ab\x1a"
                                                        "cd\n",
                                                        kPipe, "ab", true},
                                           TextModeCase{"ab\r\x1a\n", kPipe, "ab\r", true},
                                           TextModeCase{"ab\x1a"
                                                        "c\r\n",
                                                        TextModeRules::kLineEnds,
                                                        "ab\x1a"
                                                        "c\n",
                                                        false},
                                           TextModeCase{"\xff\xfe\n", kPipe, "\xff\xfe\n", false},
                                           TextModeCase{"a\r\n\x1a", TextModeRules::kNone,
                                                        "a\r\n\x1a", false}));

}  // namespace
}  // namespace corvane
