/*
 * Checks both directions of the conversion, the replacement of malformed input and the cut before
 * an unfinished character. Wide results are mostly spelled as lists of unit values, which hold
 * whatever the width of wchar_t.
 */
#include "platform/unicode.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Unicode, DecodesUtf8IntoUtf16CodeUnits) {
  EXPECT_EQ(WideFromUtf8("Contoso.App"), L"Contoso.App");
  EXPECT_EQ(WideFromUtf8("\xc3\xa9\xe2\x82\xac"), std::wstring({0xE9, 0x20AC}));
  // Outside the basic plane a character is a surrogate pair, as on Windows.
  EXPECT_EQ(WideFromUtf8("\xf0\x9f\x98\x80"), std::wstring({0xD83D, 0xDE00}));
}

TEST(Unicode, ReplacesEachInvalidByte) {
  // The literal is split because a hex escape takes every hex digit that follows, and 'b' is one.
  EXPECT_EQ(WideFromUtf8("a\xff"
                         "b"),
            std::wstring({L'a', 0xFFFD, L'b'}));
  EXPECT_EQ(WideFromUtf8("\xc3"), std::wstring({0xFFFD}));
  EXPECT_EQ(WideFromUtf8("\xc0\xaf"), std::wstring({0xFFFD, 0xFFFD}));
  // These bytes would decode to 0xD800, a surrogate. Once ED is refused, A0 and 80 are each tried
  // as a lead and fail too.
  EXPECT_EQ(WideFromUtf8("\xed\xa0\x80"), std::wstring({0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(Unicode, EncodesBackToUtf8) {
  EXPECT_EQ(Utf8FromWide(std::wstring({0xE9, 0xD83D, 0xDE00})), "\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(Utf8FromWide(std::wstring({0xD83D})), "\xef\xbf\xbd");
}

TEST(Unicode, GoesOnAfterTheLeadingAsciiRun) {
  EXPECT_EQ(WideFromUtf8(""), L"");
  // 0x7F is the last unit of the ASCII run, and C2 80 is the smallest two-byte character.
  EXPECT_EQ(WideFromUtf8("ab\x7f\xc2\x80"
                         "cd"),
            std::wstring({L'a', L'b', 0x7F, 0x80, L'c', L'd'}));
  EXPECT_EQ(Utf8FromWide(L""), "");
  EXPECT_EQ(Utf8FromWide(std::wstring({L'a', 0x7F, 0x80, L'b'})),
            "a\x7f\xc2\x80"
            "b");
}

TEST(Unicode, HoldsBackACharacterThatIsNotWholeYet) {
  struct Case {
    std::string_view text;
    std::size_t whole;
  };
  // In the last case the walk back stops after three bytes and meets a fourth 0x80, not a lead, so
  // nothing is held back.
  for (const Case& c :
       {Case{"", 0}, Case{"ab", 2}, Case{"a\xc3", 1}, Case{"a\xc3\xa9", 3}, Case{"a\xe2\x82", 1},
        Case{"a\xe2\x82\xac", 4}, Case{"\xf0\x9f\x98", 0}, Case{"\xf0\x9f\x98\x80", 4},
        // Bytes that begin nothing are whole: they decode as U+FFFD each.
        Case{"a\x80", 2}, Case{"\x80\x80\x80\x80", 4}}) {
    EXPECT_EQ(WholeUtf8Prefix(c.text), c.whole) << testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
}  // namespace corvane
