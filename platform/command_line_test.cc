/*
 * Checks SplitCommandLine against a table of lines and the exact arguments expected from them. One
 * parameterized test runs over two suites: the first varies the program name, the second keeps the
 * name as c and varies what follows. The lines are C++ literals, so a backslash or quote in them
 * is written escaped.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include "tests/support/case_names.h"

namespace corvane {
namespace {

struct CommandLineCase {
  const wchar_t* line;
  std::vector<std::wstring> arguments;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandLineCase.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  testing::PrintText(std::wstring_view(c.line), os);
}

class SplitCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(SplitCommandLineTest, FollowsTheRuntimeRules) {
  EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments) << GetParam().line;
}

// The name ends at the first blank outside quotes, so a leading blank gives an empty name and
// leaves corvane as an argument.
INSTANTIATE_TEST_SUITE_P(
    ProgramName, SplitCommandLineTest,
    ::testing::Values(
        CommandLineCase{L"", {L""}}, CommandLineCase{L"corvane", {L"corvane"}},
        CommandLineCase{L"corvane.exe Contoso.App", {L"corvane.exe", L"Contoso.App"}},
        CommandLineCase{L"\"C:\\Program Files\\corvane.exe\" x",
                        {L"C:\\Program Files\\corvane.exe", L"x"}},
        // Backslashes in the name are plain, so the quote after them still switches quoting.
        CommandLineCase{L"corvane\\\"x y", {L"corvane\\x y"}},
        CommandLineCase{L"\"C:\\path\\\" x", {L"C:\\path\\", L"x"}},
        CommandLineCase{L"cor\"va ne\"x arg", {L"corva nex", L"arg"}},
        CommandLineCase{L"corvane\targ", {L"corvane", L"arg"}},
        CommandLineCase{L" corvane", {L"", L"corvane"}}));

// For "a""" the first quote opens, the next two give a literal quote and the last closes. In a""b
// the pair stands outside quotes, so it opens and closes and adds nothing. A backslash at the end
// of the line has no quote after it and stays.
INSTANTIATE_TEST_SUITE_P(Arguments, SplitCommandLineTest,
                         ::testing::Values(CommandLineCase{L"c  a \t b  ", {L"c", L"a", L"b"}},
                                           CommandLineCase{L"c \"a b\"", {L"c", L"a b"}},
                                           CommandLineCase{L"c \"\"", {L"c", L""}},
                                           CommandLineCase{L"c \"\" \"\"", {L"c", L"", L""}},
                                           CommandLineCase{L"c a\"b c\"d", {L"c", L"ab cd"}},
                                           CommandLineCase{L"c a\\b", {L"c", L"a\\b"}},
                                           CommandLineCase{L"c a\\\\b", {L"c", L"a\\\\b"}},
                                           CommandLineCase{L"c a\\\"b", {L"c", L"a\"b"}},
                                           CommandLineCase{L"c a\\\\\"b c\"", {L"c", L"a\\b c"}},
                                           CommandLineCase{L"c a\\\\\\\"b", {L"c", L"a\\\"b"}},
                                           CommandLineCase{L"c \"a\"\"b\"", {L"c", L"a\"b"}},
                                           CommandLineCase{L"c \"a\"\"\"", {L"c", L"a\""}},
                                           CommandLineCase{L"c a\"\"b", {L"c", L"ab"}},
                                           CommandLineCase{L"c \"a b", {L"c", L"a b"}},
                                           CommandLineCase{L"c a\\", {L"c", L"a\\"}},
                                           CommandLineCase{L"c \"\\\\\"", {L"c", L"\\"}}));

}  // namespace
}  // namespace corvane
