/*
 * Checks the splitter from two sides. A table of wide lines states the expected fields outright; a
 * sweep then holds the byte search to the wide search's answers. Embedded NULs get a test of their
 * own.
 */
#include "interpreter/split_fields.h"

#include <gtest/gtest.h>

#include "tests/support/case_names.h"

namespace corvane {
namespace {

struct SplitCase {
  // Zero-terminated, so the view made from it would end at an embedded NUL.
  const wchar_t* text;
  std::vector<std::wstring> fields;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  testing::PrintText(std::wstring_view(c.text), os);
}

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

// Appended after what the vector held, counted, and views into the text rather than into a copy.
TEST_P(SplitFieldsTest, AppendsTheNonEmptyFieldsAsViewsIntoTheText) {
  const std::wstring_view text = GetParam().text;
  std::vector<std::wstring_view> views = {L"kept"};
  EXPECT_EQ(SplitFields(text, views), GetParam().fields.size());
  // Stops here on a wrong count, as the loop below indexes the expected fields by position in
  // `views`.
  ASSERT_EQ(views.size(), GetParam().fields.size() + 1);
  EXPECT_EQ(views[0], L"kept");
  for (std::size_t i = 1; i < views.size(); ++i) {
    EXPECT_EQ(views[i], GetParam().fields[i - 1]);
    EXPECT_GE(views[i].data(), text.data());
    EXPECT_LE(views[i].data() + views[i].size(), text.data() + text.size());
  }
}

// In "a,,b" the second comma stands where its field would start, at 2, so nothing is appended and
// the search resumes at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldsTest,
    ::testing::Values(
        SplitCase{L"", {}}, SplitCase{L",", {}}, SplitCase{L",,,", {}}, SplitCase{L"a", {L"a"}},
        SplitCase{L"Readme List,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text",
                  {L"Readme List", L"C:\\windows\\notepad.exe", L"C:\\foo.txt", L"Foo Text"}},
        SplitCase{L"a,,b", {L"a", L"b"}}, SplitCase{L",a,b,", {L"a", L"b"}},
        SplitCase{L"a, b ,c", {L"a", L" b ", L"c"}}, SplitCase{L" , ", {L" ", L" "}},
        SplitCase{L"a,b,c,d,e", {L"a", L"b", L"c", L"d", L"e"}}));

std::vector<std::wstring> Widened(const std::vector<std::string_view>& fields) {
  std::vector<std::wstring> wide;
  for (const std::string_view field : fields) wide.emplace_back(field.begin(), field.end());
  return wide;
}

// Bytes are searched many at a time: a comma in each place of lines around that size, alone and
// beside another, splits them as the wide characters the tool reads do.
TEST(SplitFields, SplitsBytesAsTheToolsWideCharactersAtEveryPlace) {
  // Sizes below 16 take the byte-by-byte loop, larger ones reach the overlapping tail: with 20
  // bytes and a comma at 17, the search from 16 loads bytes 4 to 19, shifts out 12 marks and finds
  // 16 + 1.
  for (std::size_t size = 1; size <= 50; ++size) {
    for (std::size_t first = 0; first < size; ++first) {
      for (const std::size_t second : {first, first + 1, size - 1}) {
        std::string bytes(size, 'x');
        // Neighbouring letters differ, so a field cut one place off shows even at the right
        // length.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        bytes[first] = ',';
        bytes[second] = ',';
        const std::wstring wide(bytes.begin(), bytes.end());
        std::vector<std::string_view> byte_fields;
        std::vector<std::wstring_view> wide_fields;
        EXPECT_EQ(SplitFields(bytes, byte_fields), SplitFields(wide, wide_fields)) << bytes;
        EXPECT_EQ(Widened(byte_fields),
                  std::vector<std::wstring>(wide_fields.begin(), wide_fields.end()))
            << bytes;
      }
    }
  }
}

TEST(SplitFields, KeepsNulCharactersInsideAField) {
  std::vector<std::wstring_view> fields;
  // The explicit length 5 carries the view past the NUL.
  EXPECT_EQ(SplitFields(std::wstring_view(L"a\0b,c", 5), fields), 2u);
  EXPECT_EQ(fields[0], std::wstring_view(L"a\0b", 3));
  EXPECT_EQ(fields[1], L"c");
}

}  // namespace
}  // namespace corvane
