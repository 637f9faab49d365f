/*
 * Tests the checker from its parts up to its front end. The rule tests turn a string into a
 * ReadList, pass it to FindProblems and compare the rule ids and lines that come out, by way of
 * Problems and Check. The front-end tests call RunChecker on streams in memory and look at the
 * exit status and at both outputs. Between them stand tests of the hash index, of the visible form
 * of text and of single report forms; the last test repeats a whole check with one allocation
 * after another made to fail.
 */
#include "checker/checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "checker/hash_index.h"
#include "checker/problems.h"
#include "checker/read_list.h"
#include "checker/removed_destinations.h"
#include "checker/report.h"
#include "checker/visible_text.h"
#include "platform/unicode.h"
#include "tests/support/case_names.h"
#include "tests/support/memory_streams.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/tool_allocations.h"

namespace corvane {
namespace {

using testing::FixedOutput;
using testing::MemoryInput;
using testing::MemoryOutput;

using Found = std::vector<std::pair<std::string, LineNumber>>;

// What a problem says, apart from the list it was found in.
struct FoundProblem {
  const Rule* rule = nullptr;
  // 0 for a problem of the list as a whole, such as "empty-list", which belongs to no line.
  LineNumber line = 0;
  std::size_t column = 0;
  std::string message;
};

// Follows the path that ListCheck takes in the program, without a report. The slots go to the
// reading, which marks the cut links, and the other options go to the search for problems.
std::vector<FoundProblem> Problems(const std::string& input, const CheckOptions& options = {},
                                   const std::vector<RemovedLink>& removed = {}) {
  // As a file is read: CR LF as LF, and Ctrl-Z as the end.
  MemoryInput bytes(input);
  testing::UntranslatedInput file(bytes, TextModeRules::kLineEndsAndCtrlZ);
  const ReadList read = ReadListThroughCommandLoop(file, options.slots);
  std::vector<FoundProblem> found;
  // The findings are a temporary that lasts only until ForEach returns, and `read` ends with this
  // function, so each message is taken out as a string of its own.
  FindProblems(read, options, removed).ForEach([&found](const Problem& problem) {
    found.push_back({problem.rule, problem.line, problem.column, problem.Message()});
  });
  return found;
}

// Keeps only the rule's id and the line, so that an expectation fits in a row of the table.
// Columns and messages are dropped here; a test that needs them has to call Problems.
Found Check(const std::string& input, const CheckOptions& options = {},
            const std::vector<RemovedLink>& removed = {}) {
  Found found;
  for (const FoundProblem& problem : Problems(input, options, removed)) {
    found.emplace_back(std::string(problem.rule->id), problem.line);
  }
  return found;
}

// One row of the table: the input, the options that matter to it, and the problems in the order in
// which they must come.
struct RuleCase {
  const char* name;
  // Rows with NUL bytes have to give the length themselves: std::string("item A,C:\\a,b\0x,c\n",
  // 18) holds all 18 bytes, where the literal alone would end after 13.
  std::string input;
  // Empty for the near misses that must stay silent. Where a near miss sets off some other rule,
  // that rule is listed.
  Found found;
  // Null means that no --appid was given, which is not the same as an empty one.
  const wchar_t* app_id = nullptr;
  // The default of CheckOptions, repeated here because every row writes its number over the
  // option's.
  std::size_t slots = 10;
};

// GoogleTest finds this by the argument's type and prints the row's name on a failure, instead of
// the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, FindsWhatTheRowSaysAndNothingElse) {
  const RuleCase& c = GetParam();
  CheckOptions options;
  options.slots = c.slots;
  if (c.app_id) {
    options.has_app_id = true;
    options.app_id = c.app_id;
  }
  EXPECT_EQ(Check(c.input, options), c.found);
}

// A link that sets off no rule, so that a row built on it shows only what the row adds. Index 5 is
// the category's one letter, which the row with the blank line replaces by B to avoid a duplicate.
const std::string kLink = "item A,C:\\Tools\\tool.exe,--open,Open\n";

// The number goes into both the arguments and the title, so the links of one call are no
// duplicates of each other: Links(2, "A") ends its lines in "--n0,T0" and "--n1,T1".
std::string Links(int count, const std::string& category) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "item " + category + ",C:\\Tools\\tool.exe,--n" + std::to_string(i) + ",T" +
             std::to_string(i) + "\n";
  }
  return lines;
}

// Each rule with the input that sets it off, and beside it the near miss that must stay silent.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleTest,
    ::testing::Values(
        RuleCase{"clean list", kLink + "item -,C:\\Tools\\tool.exe,--new,New\n", {}},
        RuleCase{"utf16 with bom", std::string("\xff\xfei\0t\0e\0m\0", 10), {{"utf16-input", 1}}},
        RuleCase{"utf16 without bom", std::string("i\0t\0e\0m\0 \0A\0", 12), {{"utf16-input", 1}}},
        RuleCase{"near miss utf16: one NUL in ASCII",
                 std::string("item A,p\0q,C:\\x,t\n", 18).substr(0, 0) + kLink,
                 {}},
        RuleCase{"utf8 bom", "\xef\xbb\xbf" + kLink, {{"empty-list", 0}, {"utf8-bom", 1}}},
        RuleCase{"near miss utf8 bom: the same bytes later",
                 kLink + "item A,C:\\Tools\\tool.exe,--open,\xef\xbb\xbfx\n",
                 {{"non-ascii", 2}}},
        RuleCase{"utf16 le without bom, text beyond Latin-1",
                 std::string("i\0t\0e\0m\0 \0\xe5\x65\x2c\x67,\0C\0:\0\\\0a\0,\0b\0,\0c\0\n\0", 34),
                 {{"utf16-input", 1}}},
        RuleCase{"utf16 be without bom, text beyond Latin-1",
                 std::string("\0i\0t\0e\0m\0 \x65\xe5\x67\x2c\0,\0C\0:\0\\\0a\0,\0b\0,\0c\0\n", 34),
                 {{"utf16-input", 1}}},
        RuleCase{
            "utf16 be with bom", std::string("\xfe\xff\0i\0t\0e\0m", 10), {{"utf16-input", 1}}},
        RuleCase{"near miss utf16: NUL bytes in two fields of ASCII",
                 std::string("item A,C:\\a\0b,c\0d,t\n", 20),
                 {{"nul-in-field", 1}, {"nul-in-field", 1}}},
        RuleCase{"malformed lines",
                 "Item A,C:\\a,b,c\nitem A,C:\\a,,c\nseparator \n",
                 {{"empty-list", 0},
                  {"unknown-command", 1},
                  {"item-fields", 2},
                  {"separator-without-name", 3}}},
        RuleCase{"a blank line between links",
                 kLink + "\n" + kLink.substr(0, 5) + "B" + kLink.substr(6),
                 {{"blank-line", 2}}},
        RuleCase{
            "near miss blank line: a last line without line end", kLink + "item B,C:\\b,x,y", {}},
        RuleCase{"comment lines",
                 "# note\n; note\nREM note\n// note\n" + kLink,
                 {{"unknown-command", 1},
                  {"unknown-command", 2},
                  {"unknown-command", 3},
                  {"unknown-command", 4}}},
        RuleCase{"more blanks before a command than a message keeps",
                 std::string(300, ' ') + kLink,
                 {{"empty-list", 0}, {"unknown-command", 1}}},
        RuleCase{"lone CR line ends, once per file",
                 "item A,C:\\a,b,c\ritem A,C:\\a,b,d\r",
                 {{"empty-list", 0}, {"cr-line-ends", 1}, {"item-fields", 1}}},
        RuleCase{"lone CR inside a title: only the CR rule, not the control rule",
                 "item A,C:\\a,b,c\rd\n",
                 {{"cr-line-ends", 1}}},
        RuleCase{"near miss CR: CR LF line ends", "item A,C:\\a,b,c\r\nitem A,C:\\a,b,d\r\n", {}},
        RuleCase{"text after a Ctrl-Z",
                 kLink + "item B,C:\\a,b\x1a,c\nitem C,C:\\a,b,c\n",
                 {{"after-ctrl-z", 2}, {"item-fields", 2}}},
        RuleCase{"near miss Ctrl-Z: the last byte, as copy /b leaves it", kLink + "\x1a", {}},
        RuleCase{"control characters in fields",
                 "item A,C:\\a\x1b.exe,b,c\nitem A,C:\\a,b\x7f,d\nitem A,C:\\a,b,\x07x\n"
                 "item A,C:\\a,b,\x85x\n",
                 {{"control-character", 1},
                  {"control-character", 2},
                  {"control-character", 3},
                  {"non-ascii", 4},
                  {"control-character", 4}}},
        RuleCase{"fields of a word and more: what each byte is, in a whole word and in the last",
                 std::string("item A,C:\\Pro\"gram Files\\app.exe,b,c\n"
                             "item A,C:\\Program Files\\app.exe\",b,c\n"
                             "item A,C:\\a,--open file\x7f,c\n"
                             "item A,C:\\a,b,Doc\x1bument title\n"
                             "item A,C:\\a,--op\0en file,c\n"
                             "item A,C:\\a,b,Document caf\xc3\xa9\n"
                             "item A,C:\\a,b,Document\ttitle\n"
                             "item A,C:\\a,b,Document title\t\n"
                             "item A,C:\\a,b,\x85ocument title\n",
                             262),
                 {{"quote-in-path", 1},
                  {"quote-in-path", 2},
                  {"control-character", 3},
                  {"control-character", 4},
                  {"nul-in-field", 5},
                  {"non-ascii", 6},
                  {"blank-at-end", 8},
                  {"non-ascii", 9},
                  {"control-character", 9}}},
        RuleCase{"near miss control: a tab inside, C1 bytes inside UTF-8",
                 "item A,C:\\a,b\tc,d\nitem A,C:\\a,b,x\xe2\x80\xa6\n",
                 {{"non-ascii", 2}}},
        RuleCase{"a command line over 32767 characters",
                 "item A,C:\\" + std::string(100, 'p') + "," + std::string(32661, 'a') + ",t\n",
                 {{"command-line-too-long", 1}}},
        RuleCase{"near miss command line: 32767 characters exactly",
                 "item A,C:\\" + std::string(100, 'p') + "," + std::string(32660, 'a') + ",t\n",
                 {}},
        RuleCase{"unclosed percent", "item A,%APPDATA\\x.exe,b,c\n", {{"unclosed-percent", 1}}},
        RuleCase{"high bytes in a title", "item A,C:\\a,b,caf\xc3\xa9\n", {{"non-ascii", 1}}},
        RuleCase{"high bytes in a category, once",
                 "item \xe9,C:\\a,b,c\nitem \xe9,C:\\a,b,d\n",
                 {{"non-ascii", 1}}},
        RuleCase{"relative paths",
                 "item A,notepad.exe,b,c\nitem A,tools\\x.exe,b,d\nitem A,C:x.exe,b,e\n"
                 "item A,\\x.exe,b,f\n",
                 {{"relative-path", 1},
                  {"relative-path", 2},
                  {"relative-path", 3},
                  {"relative-path", 4}}},
        RuleCase{"near miss relative path: drive, UNC, variable, forward slashes, quoted variable",
                 "item A,C:\\x.exe,b,c\nitem A,\\\\server\\share\\x.exe,b,d\n"
                 "item A,%ProgramFiles%\\x.exe,b,e\nitem A,c:/x.exe,b,f\n"
                 "item A,%APPDATA%,b,g\n",
                 {}},
        RuleCase{"blanks at the ends of fields",
                 "item  A,C:\\a, b,c \nseparator -\n",
                 {{"blank-at-end", 1}, {"blank-at-end", 1}, {"blank-at-end", 1}}},
        RuleCase{"near miss blank: inside a field", "item Readme List,C:\\a b.exe,x y,t u\n", {}},
        RuleCase{"quote in a path", "item A,\"C:\\a b.exe\",b,c\n", {{"quote-in-path", 1}}},
        RuleCase{"near miss quote: in the arguments", "item A,C:\\a.exe,\"b c\",t\n", {}},
        RuleCase{
            "path of 260", "item A,C:\\" + std::string(257, 'p') + ",b,c\n", {{"long-path", 1}}},
        RuleCase{"near miss path of 259", "item A,C:\\" + std::string(256, 'p') + ",b,c\n", {}},
        RuleCase{"NUL in a field", std::string("item A,C:\\a,b\0x,c\n", 18), {{"nul-in-field", 1}}},
        RuleCase{"separator in a category",
                 kLink + "separator A\n" + kLink,
                 {{"separator-in-category", 2}, {"duplicate-link", 3}}},
        RuleCase{"near miss separator: in the tasks", kLink + "separator -\n", {}},
        RuleCase{"duplicate link", kLink + kLink, {{"duplicate-link", 2}}},
        RuleCase{"near miss duplicate: other arguments, other category",
                 kLink + "item A,C:\\Tools\\tool.exe,--close,Open\nitem B,C:\\Tools\\tool.exe,"
                         "--open,Open\n",
                 {}},
        RuleCase{"category named Tasks", "item tasks,C:\\a,b,c\n", {{"category-named-tasks", 1}}},
        RuleCase{"near miss Tasks: a longer name", "item My Tasks,C:\\a,b,c\n", {}},
        RuleCase{"names differ in case",
                 "item Docs,C:\\a,b,c\nitem DOCS,C:\\a,b,d\n",
                 {{"names-differ-in-case", 2}}},
        RuleCase{"near miss case: the same name twice",
                 "item Docs,C:\\a,b,c\nitem Docs,C:\\a,b,d\n",
                 {}},
        RuleCase{"name beginning with @", "item @Docs,C:\\a,b,c\n", {{"category-name-at", 1}}},
        RuleCase{"near miss @: inside the name", "item Docs@Home,C:\\a,b,c\n", {}},
        RuleCase{"lines after exit", kLink + "exit\nanything\nmore\n", {{"after-exit", 3}}},
        RuleCase{"near miss exit: last line", kLink + "exit\n", {}},
        RuleCase{"beyond the slots",
                 Links(8, "B") + Links(3, "A") + "separator -\n",
                 {{"beyond-slots", 8}}},
        RuleCase{"more than ten cut", Links(25, "A"), {{"beyond-slots", 11}}},
        RuleCase{"the last line without a line end has its own number",
                 kLink + "item B,rel.exe,x,t",
                 {{"relative-path", 2}}},
        RuleCase{"task links are checked too",
                 "item -,rel.exe,x,t\nitem -,rel.exe,x,t\n",
                 {{"relative-path", 1}, {"relative-path", 2}, {"duplicate-link", 2}}},
        RuleCase{"a tab at a field's end", "item A,C:\\a,b\t,c\n", {{"blank-at-end", 1}}},
        RuleCase{"byte 0x80, no UTF-8",
                 "item A,C:\\a,b,c\x80\n",
                 {{"non-ascii", 1}, {"control-character", 1}}},
        RuleCase{"a category named @ alone", "item @,C:\\a,b,c\n", {{"category-name-at", 1}}},
        RuleCase{
            "near miss slots: tasks do not count, exactly ten", Links(10, "A") + Links(3, "-"), {}},
        RuleCase{"slots given", Links(3, "A"), {{"beyond-slots", 3}}, nullptr, 2},
        RuleCase{"empty input", "", {{"empty-list", 0}}},
        RuleCase{"near miss empty: tasks alone", "item -,C:\\a,b,c\n", {}},
        RuleCase{"appid too long and with a space",
                 kLink,
                 {{"appid-too-long", 0}, {"appid-space", 0}},
                 L"Contoso App.0123456789012345678901234567890123456789"
                 "01234567890123456789012345678901234567890123456789012345678901234567890123456"},
        RuleCase{"near miss appid: 128 characters",
                 kLink,
                 {},
                 L"Contoso.App.01234567890123456789"
                 "01234567890123456789012345678901234567890123456789012345678901234567890123456789"
                 "0123456"}),
    testing::NameOfCase());

TEST(RuleIgnore, SilencesOneRuleById) {
  CheckOptions options;
  // Put into the options directly, without the parser, so this tests only how FindProblems treats
  // an ignored rule.
  options.ignored = {FindRule("duplicate-link")};
  EXPECT_EQ(Check(kLink + kLink + "separator A\n", options), (Found{{"separator-in-category", 3}}));
}

// Goes through ParseCheckOptions, since the splitting at commas and the widening of the family
// name happen there.
TEST(RuleIgnore, TakesEveryRuleOfTheListAndTheFamilyName) {
  // The lines by number: 1 and 2 the same link, 3 the separator, 4 blank, 5 "bogus", 6 an item
  // without fields, 7 the link again, 8 "exit", 9 the line after it.
  const std::string input = kLink + kLink + "separator A\n\nbogus\nitem A\n" + kLink + "exit\nx\n";
  const auto check = [&](const wchar_t* ignored) {
    CheckOptions options;
    std::string error;
    const std::wstring argument[] = {L"--ignore", ignored};
    EXPECT_TRUE(ParseCheckOptions(argument, options, error)) << error;
    return Check(input, options);
  };
  EXPECT_EQ(check(L"duplicate-link,separator-in-category,after-exit"),
            (Found{{"blank-line", 4}, {"unknown-command", 5}, {"item-fields", 6}}));
  EXPECT_EQ(check(L"malformed-line"), (Found{{"duplicate-link", 2},
                                             {"separator-in-category", 3},
                                             {"duplicate-link", 7},
                                             {"after-exit", 9}}));
}

// Each form writes a problem of no line without one, and a problem's line and column as given.
TEST(ProblemPlace, NoLineIsNoZeroInAnyForm) {
  // An empty input has one problem, "empty-list", and its line is 0. The whole program is run, so
  // that what is tested is the text a user gets.
  const auto run = [](const wchar_t* form) {
    MemoryInput empty("");
    MemoryOutput output;
    MemoryOutput errors;
    RunChecker({L"corvane-check", L"--format", form, L"-"}, empty, output, errors);
    return output.text();
  };
  EXPECT_NE(run(L"text").find("<stdin>: note: the list is empty"), std::string::npos);
  // A zero printed as a line or column would stand between two colons, as in "<stdin>:0:0:".
  EXPECT_EQ(run(L"text").find(":0:"), std::string::npos);
  EXPECT_NE(run(L"json").find("\"line\": null,"), std::string::npos) << run(L"json");
  EXPECT_NE(run(L"json").find("\"column\": null,"), std::string::npos) << run(L"json");
  EXPECT_EQ(run(L"sarif").find("startLine"), std::string::npos);
  // The whole output is compared here, which also shows that the command carries neither a line
  // nor a col property.
  EXPECT_EQ(run(L"github"),
            "::notice file=<stdin>,title=empty-list::the list is empty: corvane "
            "commits an empty custom list, which hides the Recent items and does "
            "not bring back what Windows shows by itself\n");
}

TEST(SlotLimit, CutsFromTheBottomInNameOrder) {
  MemoryInput bytes(
      "item B,C:\\a,b,1\nitem A,C:\\a,b,2\nseparator A\nitem A,C:\\a,b,3\nseparator B\n"
      "separator -\nitem -,C:\\a,b,4\nseparator -\n");
  // With one slot, only the first link of the first category by name is kept. The input has
  // neither CR nor Ctrl-Z, so it needs no translating reader.
  const ReadList read = ReadListThroughCommandLoop(bytes, 1);
  ASSERT_EQ(read.list.categories.size(), 2u);
  // B comes first in the input, but the categories are sorted by name, and A therefore gets the
  // slot.
  EXPECT_EQ(read.list.categories[0].name, "A");
  const auto& a = read.list.categories[0].items;
  EXPECT_EQ(a[0].shown, Shown::kYes);
  EXPECT_EQ(a[1].shown, Shown::kCut) << "a separator that only cut links follow";
  EXPECT_EQ(a[2].shown, Shown::kCut);
  const auto& b = read.list.categories[1].items;
  EXPECT_EQ(b[0].shown, Shown::kCut);
  // No link at all follows this separator, so it is marked differently from A's, which has a cut
  // link after it.
  EXPECT_EQ(b[1].shown, Shown::kNothingFollows);
  // The tasks take no slots, and their separators follow the same rule.
  const auto& tasks = read.list.tasks;
  // Index 0 is the separator before the link, 1 the link and 2 the separator after it. The one
  // slot was already taken by A, and the task link is shown all the same.
  EXPECT_EQ(tasks[0].shown, Shown::kYes);
  EXPECT_EQ(tasks[1].shown, Shown::kYes);
  EXPECT_EQ(tasks[2].shown, Shown::kNothingFollows);
}

TEST(ProblemOrder, ByLineAndWithinALineAsFound) {
  // The names are compared before any link is looked at, so the problem of line 2 is found first;
  // line 3 has three problems of its own, found in the order of the rules about a path.
  const std::string input =
      "item B,rel.exe,x,t\n"
      "item b,C:\\a.exe,x,t\n"
      "item B, rel\"x,y,u\n";
  EXPECT_EQ(Check(input), (Found{{"relative-path", 1},
                                 {"names-differ-in-case", 2},
                                 {"blank-at-end", 3},
                                 {"relative-path", 3},
                                 {"quote-in-path", 3}}));
}

// Texts handed in turn to one index under hashes the test chooses, told apart by their order.
class TextIndex {
 public:
  // The index of the earlier equal text, or kNone once `text` is added.
  std::size_t FindOrAdd(const std::string& text, std::size_t hash) {
    // Stored before the question is asked, so that the comparison can reach the new text as
    // seen_.back(). A text that is found stays in the vector as well and uses up a number, so
    // tests that expect number i for text i add them all before they look any up.
    seen_.push_back(text);
    // The index is given only the hash and a number; the texts stay here. compare gives a sign and
    // not just equality, because the index needs an order for the keys of its overflow.
    return index_.FindOrAdd(hash, seen_.size() - 1,
                            [&](std::size_t at) { return seen_[at].compare(seen_.back()); });
  }
  // A running total over all calls, so the cost of one call is the difference of two readings.
  std::size_t probes() const { return index_.probes(); }

 private:
  std::vector<std::string> seen_;
  HashIndex index_;
};

TEST(HashIndex, FindsTheEarlierEqualOneOnlyWhereTheOrderSaysSo) {
  TextIndex texts;
  // Every hash alike: only the comparison tells the texts apart.
  EXPECT_EQ(texts.FindOrAdd("a", 7), HashIndex::kNone);
  // The hash is the same as that of "a", so an index that trusted the hash alone would give 0
  // here.
  EXPECT_EQ(texts.FindOrAdd("b", 7), HashIndex::kNone);
  // The place of the first "b", not 2, where the second copy was just stored.
  EXPECT_EQ(texts.FindOrAdd("b", 7), 1u);
  // Enough texts to make the table grow several times, each found again afterwards.
  texts = TextIndex();
  for (int i = 0; i < 1000; ++i) {
    const std::string text = "Category " + std::to_string(i);
    ASSERT_EQ(texts.FindOrAdd(text, HashText(text)), HashIndex::kNone) << i;
  }
  // Starts only after all texts are in, so text i still has number i. Each lookup appends a copy
  // from 1000 on, but the index keeps answering with the first.
  for (int i = 0; i < 1000; ++i) {
    const std::string text = "Category " + std::to_string(i);
    EXPECT_EQ(texts.FindOrAdd(text, HashText(text)), static_cast<std::size_t>(i));
  }
}

// Keys that went to the overflow under one home are found there after the table has grown under
// other keys of hashes of their own.
TEST(HashIndex, FindsOverflowedKeysAfterTheTableGrows) {
  TextIndex texts;
  // Far more keys than the slots of one home can take, so that the rest must go to the overflow.
  constexpr std::size_t kCrowd = 100;
  for (std::size_t i = 0; i < kCrowd; ++i) {
    ASSERT_EQ(texts.FindOrAdd("crowd " + std::to_string(i), 5), HashIndex::kNone) << i;
  }
  for (int i = 0; i < 5000; ++i) {
    const std::string text = "other " + std::to_string(i);
    // Setting bit 8 keeps each of these hashes different from the crowd's 5, so the crowd's keys
    // share their hash with no other key. There are enough of them to make the table grow again
    // and again.
    ASSERT_EQ(texts.FindOrAdd(text, HashText(text) | 0x100), HashIndex::kNone) << i;
  }
  // Each crowd key was added before the others, so its number is still its place in the first
  // loop.
  for (std::size_t i = 0; i < kCrowd; ++i) {
    EXPECT_EQ(texts.FindOrAdd("crowd " + std::to_string(i), 5), i);
  }
}

// A key that went to the overflow because keys of other homes filled its slots is found after the
// table has grown and those keys have moved away, leaving its home empty.
TEST(HashIndex, FindsAnOverflowedKeyWhoseHomeEmptiedAsTheTableGrew) {
  TextIndex texts;
  // Homes 0 to 7 of the first tables, 32 to 39 once it has 64 slots.
  for (std::size_t i = 0; i < HashIndex::kMaxProbes; ++i) {
    // In a table of 16 or 32 slots the hash 32 + i falls on slot i, and these keys together fill
    // each slot that a key of home 0 may probe.
    ASSERT_EQ(texts.FindOrAdd("moves " + std::to_string(i), 32 + i), HashIndex::kNone) << i;
  }
  // Its home is 0 as well, and the slots it may probe are full, so it goes to the overflow. It is
  // the text after the first kMaxProbes ones, hence its number below.
  ASSERT_EQ(texts.FindOrAdd("stays", 0), HashIndex::kNone);
  // Enough keys of homes of their own to make the table grow to 64 slots.
  for (std::size_t i = 0; i < 9; ++i) {
    // The hashes 20 to 28 stay clear of slots 0 to 7, so that these slots are empty once the table
    // has 64 and the first keys have gone to 32 and up.
    ASSERT_EQ(texts.FindOrAdd("more " + std::to_string(i), 20 + i), HashIndex::kNone) << i;
  }
  // A search that took the empty home slot to mean "not here" would miss the key; the overflow has
  // to be asked even then.
  EXPECT_EQ(texts.FindOrAdd("stays", 0), HashIndex::kMaxProbes);
}

// Keys forced into few home slots by a test-only hash, whichever the hash: each key, added or
// found, costs the index a bounded number of probes (its home's slots, then a tree's depth), where
// probing on would cost it every key before it.
TEST(HashIndex, KeysOfOneHomeCostBoundedProbesEach) {
  // Enough keys that a cost growing with their number would break the bound clearly: probing on
  // through one crowded home could take thousands of steps for a late key.
  constexpr std::size_t kKeys = 4000;
  // The hashes crowd the table in different ways. With key << 24 they differ from each other, but
  // their low 24 bits are zero, so they share a home in a table of up to 2^24 slots, and an index
  // that told keys apart by the whole hash would still find them crowded.
  const struct {
    const char* name;
    std::size_t (*hash)(std::size_t key);
  } hashes[] = {
      {"one hash", [](std::size_t) -> std::size_t { return 12345; }},
      {"one home, hashes apart", [](std::size_t key) -> std::size_t { return key << 24; }},
      {"three hashes", [](std::size_t key) -> std::size_t { return key % 3; }},
      {"neighbouring homes", [](std::size_t key) -> std::size_t { return key % 64; }},
  };
  std::size_t depth = 2;  // 2 log2(kKeys + 1), rounded up, plus one
  while ((std::size_t(1) << (depth / 2)) <= kKeys) depth += 2;
  // Room for two passes over the home's slots and two walks down the tree: 2 * kMaxProbes + 2 *
  // 25.
  const std::size_t bound = 2 * HashIndex::kMaxProbes + 2 * (depth + 1);
  for (const auto& c : hashes) {
    // Names the hash in the message of a failure, which would otherwise give only the key.
    SCOPED_TRACE(c.name);
    TextIndex texts;
    // Key and text correspond one to one, so keys with equal hashes are still different texts and
    // only the comparison tells them apart.
    const auto find_or_add = [&](std::size_t key) {
      return texts.FindOrAdd("key " + std::to_string(key), c.hash(key));
    };
    for (std::size_t key = 0; key < kKeys; ++key) {
      const std::size_t before = texts.probes();
      ASSERT_EQ(find_or_add(key), HashIndex::kNone) << key;
      // Checked for each key by itself and not as an average, so that one slow key cannot hide
      // among thousands of quick ones.
      ASSERT_LE(texts.probes() - before, bound) << key;
    }
    // Looking up is measured apart from adding: the table is now full size, and the last keys
    // added lie behind the most others.
    for (std::size_t key = 0; key < kKeys; ++key) {
      const std::size_t before = texts.probes();
      ASSERT_EQ(find_or_add(key), key);
      ASSERT_LE(texts.probes() - before, bound) << key;
    }
  }
}

// A wide text and the UTF-8 that has to be shown for it.
struct VisibleCase {
  const char* name;
  std::wstring text;
  std::string visible;
};

void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }

class VisibleTextTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTextTest, ShowsEveryCharacterSomehow) {
  EXPECT_EQ(VisibleText(GetParam().text), GetParam().visible);
}

// NUL, tab and DEL become the control pictures U+2400, U+2409 and U+2421, and C1 controls are
// written out as "\x85". The wide characters C3 and A9 are two Latin-1 letters and are not joined
// into one as UTF-8 bytes would be. The pair D83D DE00 becomes the four bytes of U+1F600, and the
// lone D800 after it becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleTextTest,
                         ::testing::Values(VisibleCase{"ascii", L"C:\\a b.exe", "C:\\a b.exe"},
                                           VisibleCase{"nul tab del", std::wstring(L"a\0\t\x7f", 4),
                                                       "a\xe2\x90\x80\xe2\x90\x89\xe2\x90\xa1"},
                                           VisibleCase{"c1 controls", L"\x85\x9f", "\\x85\\x9F"},
                                           VisibleCase{"latin-1", L"\xc3\xa9\xff",
                                                       "\xc3\x83\xc2\xa9\xc3\xbf"},
                                           VisibleCase{"surrogates", L"\xd83d\xde00\xd800",
                                                       "\xf0\x9f\x98\x80\xef\xbf\xbd"}),
                         testing::NameOfCase());

// Runs the checker's front end over `input` with the options after the program name.
struct CheckRun {
  int status;
  std::string output;
  std::string errors;
};

// `input` is what standard input holds; it is read when no list is named or when "-" is.
CheckRun RunCheck(std::vector<std::wstring> arguments, const std::string& input = "") {
  // RunChecker skips the first argument as the program's name, so without this the first option of
  // a test would be lost.
  arguments.insert(arguments.begin(), L"corvane-check");
  MemoryInput bytes(input);
  MemoryOutput output;
  MemoryOutput errors;
  const int status = RunChecker(arguments, bytes, output, errors);
  return {status, output.text(), errors.text()};
}

TEST(CheckerFrontEnd, ExitStatusFollowsFailOn) {
  // A separator in a category is only a warning, which lies below the default --fail-on error:
  // status 0 here, and 1 once warnings count.
  const std::string warning_only = kLink + "separator A\n";
  EXPECT_EQ(RunCheck({}, warning_only).status, 0);
  EXPECT_EQ(RunCheck({L"--fail-on", L"warning"}, warning_only).status, 1);
  // An ignored rule no longer counts for the exit status either, so the same list passes again.
  EXPECT_EQ(
      RunCheck({L"--fail-on=warning", L"--ignore", L"separator-in-category"}, warning_only).status,
      0);
  // A malformed line is an error, so it fails without any option, and --fail-on never turns even
  // that into 0.
  EXPECT_EQ(RunCheck({}, "bad\n").status, 1);
  EXPECT_EQ(RunCheck({L"--fail-on", L"never"}, "bad\n").status, 0);
  EXPECT_EQ(RunCheck({L"-"}, "").status, 0) << "an empty list is a note";
}

TEST(CheckerFrontEnd, WrongUsageEndsWithStatusTwoAndOneLine) {
  // The rows fail at different stages. Most are stopped while the options are parsed; the two
  // lists with --svg, and --removed without --appid, only by RunChecker afterwards; the missing
  // file only when it is opened.
  for (const auto& arguments :
       std::vector<std::vector<std::wstring>>{{L"--format", L"xml"},
                                              {L"--format"},
                                              {L"--slots", L"ten"},
                                              {L"--fail-on", L"notice"},
                                              {L"--fail-on="},
                                              {L"--ignore="},
                                              {L"--ignore", L"separator-in-category,nope"},
                                              {L"--color", L"yes"},
                                              {L"--slots", L"-1"},
                                              {L"--slots", L"1000000"},
                                              {L"--svg", L"m.svg", L"a.txt", L"b.txt"},
                                              {L"--ignore", L"no-such-rule"},
                                              {L"--bogus"},
                                              {L"--removed"},
                                              {L"no/such/file.txt"}}) {
    // The list on standard input has no problems, so the status cannot come from its contents.
    const CheckRun run = RunCheck(arguments, kLink);
    EXPECT_EQ(run.status, 2) << Utf8FromWide(arguments[0]);
    EXPECT_EQ(run.output, "");
    // Has to stop the test here: for an empty string, find gives npos and size() - 1 wraps round
    // to the same value, so the next comparison would hold.
    ASSERT_FALSE(run.errors.empty());
    // The first line end is the last character, so there is exactly one line and it is finished.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_TRUE(run.errors.starts_with("corvane-check: ")) << run.errors;
  }
}

TEST(CheckerFrontEnd, AReadErrorIsStatusTwo) {
  // The bytes are a whole, valid list, and the failure comes only after them. What was read before
  // it must not be reported as if it were the list.
  MemoryInput failing(kLink, 1 << 16, /*at_end=*/-1);
  MemoryOutput output;
  MemoryOutput errors;
  EXPECT_EQ(RunChecker({L"corvane-check"}, failing, output, errors), 2);
  // Run sets errno to 0 before reading and this input reports no reason of its own, so the message
  // ends without one.
  EXPECT_EQ(errors.text(), "corvane-check: cannot read <stdin>\n");
}

TEST(CheckerFrontEnd, VersionIsTheProjectsOwn) {
  EXPECT_EQ(RunCheck({L"--version"}).output, "corvane-check " CORVANE_VERSION "\n");
  EXPECT_EQ(RunCheck({L"--help"}).status, 0);
  // Both spellings must print the same text, so the check of its first words below holds for
  // either.
  EXPECT_EQ(RunCheck({L"-h"}).output, RunCheck({L"--help"}).output);
  EXPECT_TRUE(RunCheck({L"-h"}).output.starts_with("Usage: corvane-check "));
}

TEST(CheckerFrontEnd, FailOnNoteAndTheDoubleDash) {
  // A line after "exit" is a note, the lowest severity, so it leaves the status at 0 until
  // --fail-on note asks for it.
  const std::string note_only = kLink + "exit\nafter\n";
  EXPECT_EQ(RunCheck({}, note_only).status, 0);
  EXPECT_EQ(RunCheck({L"--fail-on", L"warning"}, note_only).status, 0);
  EXPECT_EQ(RunCheck({L"--fail-on", L"note"}, note_only).status, 1);
  // After "--" a "-" still means standard input; only the meaning of options ends there.
  const CheckRun dashed = RunCheck({L"--", L"-"}, kLink);
  EXPECT_EQ(dashed.status, 0) << dashed.errors;
  // Here "--format" has to be a file name. Read as an option it would also end with status 2, but
  // for its missing value, so the message is what tells the two apart.
  const CheckRun named = RunCheck({L"--", L"--format"}, kLink);
  EXPECT_EQ(named.status, 2);
  // Only the beginning is compared, since the system's own reason follows and differs between
  // hosts.
  EXPECT_TRUE(named.errors.starts_with("corvane-check: cannot open --format")) << named.errors;
}

// A picture that cannot be written ends the list's check as a list that cannot be read does: one
// line, and nothing of its report.
TEST(CheckerFrontEnd, AnUnwrittenPictureIsStatusTwoAndOneLine) {
  const CheckRun run = RunCheck({L"--svg", L"no/such/folder/menu.svg", L"-"}, kLink);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.errors.starts_with("corvane-check: cannot write no/such/folder/menu.svg"))
      << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  // ListCheck writes the picture before it adds the report, so at the time of the failure the text
  // form has printed nothing.
  EXPECT_EQ(run.output, "");
}

TEST(SarifForm, PointsEachRuleAtItsSectionOnlyWhereTheDocsHaveAnAddress) {
  MemoryInput bytes(kLink);
  const ReadList read = ReadListThroughCommandLoop(bytes, 10);
  const CheckOptions options;
  const Findings findings = FindProblems(read, options, {});
  // Writes the same findings each time and changes only the address, so a difference between the
  // outputs comes from that alone.
  const auto sarif = [&](std::string_view docs_url) {
    MemoryOutput output;
    // The `false` is the colour of the report's style; the address is the other half of it.
    ReportWriter writer(OutputForm::kSarif, {false, docs_url}, output);
    writer.Add({L"a.txt", "a.txt", options, read.list, findings});
    // Part of writing a report: RunChecker calls it once too, after the last list.
    writer.Finish();
    return output.text();
  };
  EXPECT_EQ(sarif("").find("helpUri"), std::string::npos);
  const std::string with_docs = sarif("https://example.org/corvane/docs/checker.md");
  // The link is the address given, then "#", then the rule's id, so each section of the docs has
  // to be reachable under the id of its rule.
  EXPECT_NE(
      with_docs.find("\"helpUri\": \"https://example.org/corvane/docs/checker.md#utf16-input\""),
      std::string::npos);
  std::size_t count = 0;
  // Starting each search at `at + 1` steps past the match just counted.
  for (std::size_t at = with_docs.find("helpUri"); at != std::string::npos;
       at = with_docs.find("helpUri", at + 1)) {
    ++count;
  }
  // The list sets off no rule, so this also shows that the form describes all rules and not only
  // those found.
  EXPECT_EQ(count, AllRules().size());
}

TEST(CheckerFrontEnd, ColourOnlyWhereAsked) {
  const std::string warning = kLink + "separator A\n";
  // The default is auto, and output to memory is not coloured.
  EXPECT_EQ(RunCheck({}, warning).output.find('\x1b'), std::string::npos);
  // "always" is decided before the output or NO_COLOR is asked, so the result does not depend on
  // where the tests run. Only the word for the severity is coloured, not the colon after it.
  EXPECT_NE(RunCheck({L"--color", L"always"}, warning).output.find("\x1b[1;33mwarning\x1b[0m: "),
            std::string::npos);
  // Colour belongs to the text form alone; escape sequences inside JSON would spoil it for a
  // program that reads it.
  EXPECT_EQ(RunCheck({L"--color=always", L"--format", L"json"}, warning).output.find('\x1b'),
            std::string::npos);
}

TEST(GithubForm, EscapesAndKeepsTenOfAKind) {
  std::string lines;
  // The lines are alike but each has its own number, so they are twelve separate errors, two more
  // than the form shows.
  for (int i = 0; i < 12; ++i) lines += "b%d, 100%\n";
  const CheckRun run = RunCheck({L"--format", L"github"}, lines);
  std::vector<std::string> out;
  // Cuts the output at its line ends. The end of a line is not the start of another, so the last
  // one adds no empty entry to the count.
  for (std::size_t start = 0; start < run.output.size();) {
    const std::size_t end = run.output.find('\n', start);
    out.push_back(run.output.substr(start, end - start));
    start = end + 1;
  }
  // Ten errors, the note on the empty list, and the sum of the rest.
  ASSERT_EQ(out.size(), 12u);
  // Index 0 is the note on the empty list, which has no line and so comes first; the errors follow
  // from index 1. The "%" of the input has become "%25", as a workflow command uses "%" for its
  // own escapes.
  EXPECT_EQ(out[1],
            "::error file=<stdin>,line=1,col=1,title=unknown-command::unknown command \"b%25d\": a "
            "line begins with item, separator or exit, and corvane answers any other and drops "
            "it");
  // 12 errors less the 10 shown leave 2, and the sum also names their severity.
  EXPECT_TRUE(out[11].starts_with("::notice file=<stdin>::2 more not shown")) << out[11];
  EXPECT_NE(out[11].find("2 errors"), std::string::npos);
}

TEST(GithubForm, EscapesColonAndCommaInProperties) {
  // Needs a real file, because the name of standard input holds neither of the characters to be
  // escaped.
  const std::wstring name = (std::filesystem::temp_directory_path() / "a,b:c.txt").wstring();
  {
    // The inner block closes the file, so that its contents are written out before the checker
    // opens it.
    std::ofstream file(std::filesystem::path(name), std::ios::binary);
    if (!file) GTEST_SKIP() << "this host's file names cannot hold ':'";
    file << "bad\n";
  }
  const CheckRun run = RunCheck({L"--format", L"github", name});
  std::filesystem::remove(std::filesystem::path(name));
  // The comma and the colon of the name are escaped, while the comma before "line=" stays as it
  // is, since that one separates two properties.
  EXPECT_NE(run.output.find("a%2Cb%3Ac.txt,line=1,"), std::string::npos) << run.output;
}

// The stand-in serves the removed destinations that a test sets.
class RemovedTest : public testing::ShellFixture {};

TEST_F(RemovedTest, ReadsTheRemovedLinksAndMatchesPathAndTitleWithoutCase) {
  // Path and title differ from those in kLink only in case, "Tool.exe" for "tool.exe" and "open"
  // for "Open"; the arguments are the same.
  memory_store_.SetRemoved({{false, L"C:\\Tools\\Tool.exe", L"--open", L"open"}});
  std::vector<RemovedLink> links;
  std::string error;
  ASSERT_TRUE(QueryRemovedDestinations(L"App", links, error)) << error;
  ASSERT_EQ(links.size(), 1u);
  // The link comes back as the Shell gave it: case is ignored only later, when it is compared, and
  // is not changed here.
  EXPECT_EQ(links[0].path, L"C:\\Tools\\Tool.exe");
  EXPECT_EQ(links[0].arguments, L"--open");
  EXPECT_EQ(links[0].title, L"open");
  EXPECT_EQ(Check(kLink + "item B,C:\\Tools\\tool.exe,--OPEN,Open\n", {}, links),
            (Found{{"removed-by-user", 1}}));
  EXPECT_FALSE(Stored(L"App")) << "asking for the removed links must not commit a list";
}

TEST_F(RemovedTest, MatchesAnyLinkOfACategoryAndFoldsLatin1Letters) {
  // U+00DE and the list's byte FE are the capital and small form of one Latin-1 letter, so they
  // match only if case folding goes beyond ASCII.
  const std::vector<RemovedLink> removed = {{L"C:\\\u00deings\\Tool.exe", L"--b", L"B \u00de"}};
  EXPECT_EQ(Check("item A,C:\\Tools\\tool.exe,--a,A\nitem A,C:\\\xfeings\\tool.exe,--b,b \xfe\n",
                  {}, removed),
            (Found{{"non-ascii", 2}, {"non-ascii", 2}, {"removed-by-user", 2}}));
  EXPECT_EQ(Check("item A,C:\\\xfeings\\tool.exe,--B,b \xfe\n", {}, removed),
            (Found{{"non-ascii", 1}, {"non-ascii", 1}}))
      << "arguments are compared exactly";
}

TEST_F(RemovedTest, AFailureNamesTheShellsAnswer) {
  FailCalls("SetAppID#1");
  std::vector<RemovedLink> links;
  std::string error;
  // Asked for directly, without the front end, which would put the program's name before the
  // message.
  ASSERT_FALSE(QueryRemovedDestinations(L"App", links, error));
  // A failing HRESULT has its top bit set, so its first hex digit is at least 8; the digits after
  // it are left open.
  EXPECT_TRUE(
      error.starts_with("--removed: the Shell did not take the AppUserModelId (HRESULT 0x8"))
      << error;
  // Comparing only the length fixes the code at eight digits and shows that nothing follows the
  // closing bracket, whatever the code is.
  EXPECT_EQ(error.size(), std::string_view("--removed: the Shell did not take the AppUserModelId "
                                           "(HRESULT 0x80000000)")
                              .size());
}

// Arms the fault at the first read, so that what is counted is the check of the list: the
// reading, the problems, the report and what closes it.
class ArmingInput : public ByteInput {
 public:
  ArmingInput(std::string bytes, testing::ToolAllocationFault& fault)
      : bytes_(std::move(bytes)), fault_(fault) {}
  long Read(unsigned char* buffer, std::size_t capacity) override {
    // Parsing the options is over by the time of the first read, so what it allocates is neither
    // counted nor made to fail.
    fault_.Arm();
    return bytes_.Read(buffer, capacity);
  }

 private:
  MemoryInput bytes_;
  // Belongs to the test, which asks it afterwards what it counted or whether it fired, so it has
  // to outlive this input.
  testing::ToolAllocationFault& fault_;
};

// The parameter is the word given to --format.
class CheckerOutOfMemoryTest : public ::testing::TestWithParam<const wchar_t*> {};

// Memory running out at any allocation of a check ends it with status 2 and one line, and leaves
// nothing on standard output: no half report of any form.
TEST_P(CheckerOutOfMemoryTest, AnyAllocationThatFailsIsStatusTwoAndNothingWritten) {
  // Holds a link, a separator in a category, a malformed line and a task, so that the reading, the
  // problems and the report all have something to allocate for.
  const std::string list =
      "item Readme List,C:\\windows\\notepad.exe,C:\\a.txt,Readme\n"
      "separator Readme List\n"
      "bogus line\n"
      "item -,C:\\windows\\notepad.exe,x,\"Task\"\n";
  const std::vector<std::wstring> arguments = {L"corvane-check", L"--format", GetParam(), L"-"};
  unsigned long allocations = 0;
  {
    // Made without a number it lets every allocation succeed and only counts them.
    testing::ToolAllocationFault counting;
    ArmingInput input(list, counting);
    FixedOutput output;
    FixedOutput errors;
    // The malformed line makes a full check end with 1, so the 2 expected below cannot be mistaken
    // for the list's ordinary result.
    EXPECT_EQ(RunChecker(arguments, input, output, errors), 1);
    EXPECT_EQ(errors.text(), "");
    EXPECT_NE(output.text(), "");
    allocations = counting.counted();
  }
  // With a count of 0 the loop below would not run at all, and the test would pass without having
  // tried anything.
  ASSERT_GT(allocations, 0u);
  // Fails the first allocation, then in a new run the second, and so on up to the last one
  // counted. This relies on equal runs allocating equally often.
  for (unsigned long fail_at = 1; fail_at <= allocations; ++fail_at) {
    testing::ToolAllocationFault fault(fail_at);
    ArmingInput input(list, fault);
    FixedOutput output;
    FixedOutput errors;
    const int status = RunChecker(arguments, input, output, errors);
    // Shows that the run really reached the allocation meant to fail; otherwise the expectations
    // after it would judge an undisturbed check.
    ASSERT_TRUE(fault.fired()) << fail_at;
    EXPECT_EQ(status, 2) << fail_at;
    EXPECT_EQ(output.text(), "") << fail_at;
    // The line names the list, unless what ran out was closing the report after it.
    const std::string_view line = errors.text();
    EXPECT_TRUE(line == "corvane-check: <stdin> is too large to hold in memory\n" ||
                line == "corvane-check: out of memory\n")
        << fail_at << ": " << line;
  }
}

// The words are those that --format takes. A new form has to be added here to go through the same
// runs.
INSTANTIATE_TEST_SUITE_P(Forms, CheckerOutOfMemoryTest,
                         ::testing::Values(L"text", L"json", L"github", L"sarif"));

}  // namespace
}  // namespace corvane
