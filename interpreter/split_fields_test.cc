#include "interpreter/split_fields.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct SplitCase {
  const wchar_t* text;
  std::vector<std::wstring> fields;
};

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, AppendsTheNonEmptyFieldsAndCountsThem) {
  std::vector<std::wstring> fields = {L"kept"};
  const std::size_t count = SplitFields(GetParam().text, fields);
  std::vector<std::wstring> expected = {L"kept"};
  expected.insert(expected.end(), GetParam().fields.begin(), GetParam().fields.end());
  EXPECT_EQ(fields, expected);
  EXPECT_EQ(count, GetParam().fields.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldsTest,
    ::testing::Values(
        SplitCase{L"", {}}, SplitCase{L",", {}}, SplitCase{L",,,", {}}, SplitCase{L"a", {L"a"}},
        SplitCase{L"Readme List,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text",
                  {L"Readme List", L"C:\\windows\\notepad.exe", L"C:\\foo.txt", L"Foo Text"}},
        SplitCase{L"a,,b", {L"a", L"b"}}, SplitCase{L",a,b,", {L"a", L"b"}},
        SplitCase{L"a, b ,c", {L"a", L" b ", L"c"}}, SplitCase{L" , ", {L" ", L" "}},
        SplitCase{L"a,b,c,d,e", {L"a", L"b", L"c", L"d", L"e"}}));

TEST(SplitFields, KeepsNulCharactersInsideAField) {
  std::vector<std::wstring> fields;
  EXPECT_EQ(SplitFields(std::wstring_view(L"a\0b,c", 5), fields), 2u);
  EXPECT_EQ(fields[0], std::wstring(L"a\0b", 3));
  EXPECT_EQ(fields[1], L"c");
}

}  // namespace
}  // namespace corvane
