#include "interpreter/command_loop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "jumplist/jump_list_builder.h"
#include "platform/com_apartment.h"
#include "platform/com_ptr.h"
#include "tests/support/case_names.h"
#include "tests/support/chunked_input.h"
#include "tests/support/expected_text.h"
#include "tests/support/memory_streams.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using testing::kUnknownTail;
using testing::Link;
using testing::MemoryInput;
using testing::MemoryOutput;
using testing::Separator;
using testing::StoredCategory;
using testing::StoredItem;

// The whole answer to an item line whose field count is not four. It is written out here, not
// taken from ItemSyntax, so a change of the wording shows up as a failing test.
constexpr char kItemGuidance[] = "item [category name],[executable path],[arguments],[name]\n";

// One input with the exact output and stored list it must give. The categories stand in the order
// they are committed, not the order the input names them; entries for "-" go under tasks.
struct LoopCase {
  const char* name;
  std::string input;
  std::string output;
  std::vector<StoredCategory> categories;
  std::vector<StoredItem> tasks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoopCase. It keeps NULs and long inputs out of the test listing.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class CommandLoopTest : public testing::ShellFixture,
                        public ::testing::WithParamInterface<LoopCase> {
 protected:
  // Runs the loop inside an apartment over `pipe` read as a pipe is, with its answers into `out`;
  // the list is committed when this returns.
  static CommandLoopEnd RunOver(ByteInput& pipe, MemoryOutput& out) {
    // Turns CR LF into LF before the loop sees it. The loop itself keeps a CR as part of the last
    // field, as the sink test below shows with its title "t\r".
    testing::UntranslatedInput in(pipe, TextModeRules::kLineEndsAndCtrlZ);
    // Declared before the builder and so destroyed after it: COM pointers the builder still holds
    // are released while the apartment is open.
    ComApartment apartment;
    JumpListBuilder builder(L"App");
    const CommandLoopEnd end = RunCommandLoop(builder, in, out);
    // Commits whatever the end was, a failed read included. Whether a list deserves committing is
    // the caller's decision, made from the returned end; the tests here just compare that value.
    builder.Commit();
    return end;
  }

  // Runs the loop over `input` as it arrives through a pipe, and returns what it wrote.
  static MemoryOutput Run(const std::string& input) {
    MemoryInput pipe(input);
    MemoryOutput out;
    RunOver(pipe, out);
    return out;
  }
};

// A list must be stored even where the input files nothing: an input of malformed lines still
// commits an empty one. The assertion also guards the dereferences after it.
TEST_P(CommandLoopTest, AnswersAndFilesEachLine) {
  const LoopCase& c = GetParam();
  EXPECT_EQ(Run(c.input).text(), c.output);
  const auto stored = Stored(L"App");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->categories, c.categories);
  EXPECT_EQ(stored->tasks, c.tasks);
}

// Has no LF of its own, so that a case can end it with LF, CR LF or nothing at all.
const std::string kFooLine = "item Readme List,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text";
const StoredItem kFoo = Link(L"C:\\windows\\notepad.exe", L"C:\\foo.txt", L"Foo Text");

// Empty fields are skipped, not counted: "notepad.exe,,Foo Text" after a category makes three
// fields, and gets the item syntax as its answer. Exactly one blank belongs to the command word,
// so "item  a" names the category " a". Commit order goes by code unit: blank (0x20), "-x" (0x2D),
// "1" (0x31), "B" (0x42), "a" (0x61), "b" (0x62). Inputs with a NUL pass their length to
// std::string, which would otherwise stop at the NUL; update that number when such a literal
// changes.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLoopTest,
    ::testing::Values(
        LoopCase{"item", kFooLine + "\n", "", {{L"Readme List", {kFoo}}}, {}},
        LoopCase{"item into user tasks",
                 "item -,C:\\windows\\notepad.exe,C:\\bar.txt,User Task Bar\n",
                 "",
                 {},
                 {Link(L"C:\\windows\\notepad.exe", L"C:\\bar.txt", L"User Task Bar")}},
        LoopCase{"empty argument field",
                 "item Readme List,C:\\windows\\notepad.exe,,Foo Text\n",
                 kItemGuidance,
                 {},
                 {}},
        LoopCase{"five fields", "item a,b,c,d,e\n", kItemGuidance, {}, {}},
        LoopCase{"item without fields", "item \n", kItemGuidance, {}, {}},
        LoopCase{"fields keep their blanks",
                 "item  a, b ,c ,d\n",
                 "",
                 {{L" a", {Link(L" b ", L"c ", L"d")}}},
                 {}},
        LoopCase{"separator", "separator Readme List\n", "", {{L"Readme List", {Separator()}}}, {}},
        LoopCase{"separator named by a blank", "separator  \n", "", {{L" ", {Separator()}}}, {}},
        LoopCase{
            "separator name with a comma", "separator a,b\n", "", {{L"a,b", {Separator()}}}, {}},
        LoopCase{"separator without a name", "separator \n", "separator [category name]\n", {}, {}},
        LoopCase{"separator into user tasks", "separator -\n", "", {}, {Separator()}},
        LoopCase{"empty line", "\n", std::string("Unknown command: \n") + kUnknownTail, {}, {}},
        LoopCase{"word without its blank",
                 "item\nseparator\n",
                 std::string("Unknown command: item\n") + kUnknownTail +
                     "Unknown command: separator\n" + kUnknownTail,
                 {},
                 {}},
        LoopCase{"letter case",
                 "Item a,b,c,d\n",
                 std::string("Unknown command: Item a,b,c,d\n") + kUnknownTail,
                 {},
                 {}},
        LoopCase{"leading blank",
                 " exit\n" + kFooLine,
                 std::string("Unknown command:  exit\n") + kUnknownTail,
                 {{L"Readme List", {kFoo}}},
                 {}},
        LoopCase{"exit ends the loop", "exit\n" + kFooLine + "\n", "", {}, {}},
        LoopCase{"text after exit", "exit now\n" + kFooLine + "\n", "", {}, {}},
        LoopCase{"exit on the last line without LF",
                 kFooLine + "\nexit",
                 "",
                 {{L"Readme List", {kFoo}}},
                 {}},
        LoopCase{"last line without LF", kFooLine, "", {{L"Readme List", {kFoo}}}, {}},
        LoopCase{"CR LF line ends",
                 kFooLine + "\r\nseparator Readme List\r\n",
                 "",
                 {{L"Readme List", {kFoo, Separator()}}},
                 {}},
        LoopCase{"byte-order mark",
                 "\xef\xbb\xbf" + kFooLine + "\n",
                 "Unknown command: \xef\xbb\xbf" + kFooLine + "\n" + kUnknownTail,
                 {},
                 {}},
        LoopCase{"echo keeps NUL and high bytes",
                 std::string("x\0\xff\n", 4),
                 std::string("Unknown command: x\0\xff\n", 21) + kUnknownTail,
                 {},
                 {}},
        // Longer than the pieces the echo is narrowed in.
        LoopCase{"echo of a long line is whole",
                 std::string(1300, 'y') + "\n",
                 "Unknown command: " + std::string(1300, 'y') + "\n" + kUnknownTail,
                 {},
                 {}},
        LoopCase{"entries keep their order",
                 "item A,p1,a1,t1\nseparator A\nitem A,p2,a2,t2\n",
                 "",
                 {{L"A", {Link(L"p1", L"a1", L"t1"), Separator(), Link(L"p2", L"a2", L"t2")}}},
                 {}},
        LoopCase{"categories committed in name order",
                 "item b,p,a,t\nitem B,p,a,t\nitem -,p,a,t\nitem  ,p,a,t\nitem a,p,a,t\n"
                 "item -x,p,a,t\nitem 1,p,a,t\n",
                 "",
                 {{L" ", {Link(L"p", L"a", L"t")}},
                  {L"-x", {Link(L"p", L"a", L"t")}},
                  {L"1", {Link(L"p", L"a", L"t")}},
                  {L"B", {Link(L"p", L"a", L"t")}},
                  {L"a", {Link(L"p", L"a", L"t")}},
                  {L"b", {Link(L"p", L"a", L"t")}}},
                 {Link(L"p", L"a", L"t")}},
        LoopCase{"blank around the dash is an ordinary category",
                 "item - ,p,a,t\nitem  -,p,a,t\n",
                 "",
                 {{L" -", {Link(L"p", L"a", L"t")}}, {L"- ", {Link(L"p", L"a", L"t")}}},
                 {}},
        // The Shell gets zero-terminated strings, while categories are told apart in full: the
        // dash too, which is the user tasks only as the whole name.
        LoopCase{"a dash and a NUL is an ordinary category",
                 std::string("item -\0x,p,a,t\n", 15),
                 "",
                 {{L"-", {Link(L"p", L"a", L"t")}}},
                 {}},
        LoopCase{"NUL inside fields",
                 std::string("item c\0x,p\0q,a\0b,t\0u\nitem c\0y,p,a,t\n", 36),
                 "",
                 {{L"c", {Link(L"p", L"a", L"t")}}, {L"c", {Link(L"p", L"a", L"t")}}},
                 {}}),
    testing::NameOfCase());

// The empty line is answered with five lines and "item x" with one, so six flushes are expected.
// Text sent by Write, such as the tab before a syntax line, must not cause a flush of its own.
TEST_F(CommandLoopTest, FlushesAfterEveryMessageLine) {
  const MemoryOutput out = Run("\nitem x\n");
  std::vector<std::size_t> line_ends;
  for (std::size_t i = 0; i < out.text().size(); ++i) {
    // The offset just past the LF is the output's length at the moment that line is complete,
    // which is what the recorded flush positions are compared with.
    if (out.text()[i] == '\n') line_ends.push_back(i + 1);
  }
  EXPECT_EQ(out.flushes(), line_ends);
}

// Each malformed line is answered before the next is read, and "exit" ends the loop without
// waiting for the input to end: a caller on an open pipe sees both while it still writes.
TEST_F(CommandLoopTest, AnswersEachLineAsItArrivesAndStopsAtExit) {
  MemoryOutput out;
  // Counts LFs as answers, which works because a bad item line is answered with exactly one line.
  // An unknown command in the chunks below would count as five.
  const auto answered = [&] {
    return static_cast<std::size_t>(std::count(out.text().begin(), out.text().end(), '\n'));
  };
  // The chunks cover two lines in one read, a line whose LF comes a read later, and an "exit" with
  // more text behind it in the same read.
  testing::ChunkedInput pipe(
      {"item x\nitem y\n", "item z", "\n", "exit\nitem A,p,a,t\n", "item B,p,a,t\n"}, answered);
  RunOver(pipe, out);
  EXPECT_EQ(out.text(), std::string(kItemGuidance) + kItemGuidance + kItemGuidance);
  // The fourth read brings "exit", so the fifth chunk must never be asked for; on an open pipe
  // that read could block.
  EXPECT_EQ(pipe.reads(), 4);
  const auto stored = Stored(L"App");
  ASSERT_TRUE(stored);
  // "item A" came in the same read as "exit" and was already in memory, yet it must not be filed.
  EXPECT_TRUE(stored->categories.empty());
}

// Only a failed read is reported as such: the front end then commits nothing.
TEST_F(CommandLoopTest, ReportsWhetherTheInputEndedOrFailed) {
  struct EndCase {
    std::string input;
    long at_end;  // what every read after the input returns: 0 its end, -1 a read error
    CommandLoopEnd expected;
  };
  // A read error counts only if the loop gets as far as that read. In the second case "exit" is
  // met first, so the end is kExit although the next read would fail.
  for (const EndCase& c : {EndCase{"item A,p,a,t\n", 0, CommandLoopEnd::kEndOfInput},
                           EndCase{"item A,p,a,t\nexit\n", -1, CommandLoopEnd::kExit},
                           EndCase{"item A,p,a,t\nitem B", -1, CommandLoopEnd::kReadFailed},
                           EndCase{"", -1, CommandLoopEnd::kReadFailed}}) {
    // The block is larger than these inputs, so the text arrives in one read and the next one
    // returns at_end.
    MemoryInput pipe(c.input, 1 << 16, c.at_end);
    MemoryOutput out;
    EXPECT_EQ(RunOver(pipe, out), c.expected) << c.input;
    // Shows that the unfinished "item B" is dropped when the read fails: carried out as a line, it
    // has one field and would be answered with the item syntax. At a plain end of input, by
    // contrast, a last line without LF is carried out.
    EXPECT_EQ(out.text(), "");
  }
}

TEST_F(CommandLoopTest, DropsLinesWhoseEntryCannotBeCreated) {
  // Separators are shell links too, so the four lines make four creations in order. The first and
  // third fail, which loses the p1 item and the first separator and leaves p2 and the second
  // separator. Nothing is written about the loss.
  FailCalls("CoCreateInstance:ShellLink#1,CoCreateInstance:ShellLink#3");
  EXPECT_EQ(Run("item A,p1,a,t\nitem A,p2,a,t\nseparator A\nseparator A\n").text(), "");
  const auto stored = Stored(L"App");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->categories,
            (std::vector<StoredCategory>{{L"A", {Link(L"p2", L"a", L"t"), Separator()}}}));
}

// What the loop hands to its sink, one line of text per call, with the line's number: the
// instance for bytes records each byte as the wide character the tool's instance makes of it.
template <typename Char>
class BasicRecordingSink final : public BasicEntrySink<Char> {
 public:
  using View = std::basic_string_view<Char>;
  using LinkField = typename BasicEntrySink<Char>::LinkField;
  // LinkField is a view or a string depending on the instance, and both convert to the View that
  // Wide takes. The text is copied into the record, since the loop reuses its buffers for later
  // lines.
  void FileLink(LineNumber line, View category, LinkField path, LinkField arguments,
                LinkField title, const FieldColumns& columns) override {
    calls.push_back(std::to_wstring(line) + L" link " + Wide(category) + L"|" + Wide(path) + L"|" +
                    Wide(arguments) + L"|" + Wide(title) + L" at " +
                    std::to_wstring(columns.category) + L"," + std::to_wstring(columns.path) +
                    L"," + std::to_wstring(columns.arguments) + L"," +
                    std::to_wstring(columns.title));
  }
  void FileSeparator(LineNumber line, View category) override {
    calls.push_back(std::to_wstring(line) + L" separator " + Wide(category));
  }
  // Records the kind as its enumerator's number, so the expected strings depend on the order of
  // MalformedLine: 0 is an unknown command, 1 a wrong field count, 2 a separator without a name.
  void Malformed(LineNumber line, MalformedLine kind, View text) override {
    calls.push_back(std::to_wstring(line) + L" malformed " +
                    std::to_wstring(static_cast<int>(kind)) + L" " + Wide(text));
  }
  std::vector<std::wstring> calls;

 private:
  static std::wstring Wide(View text) {
    std::wstring wide;
    // Goes through unsigned char because a signed char would be sign-extended: byte 0xE9 would
    // become 0xFFE9 in a 16-bit wchar_t and no longer match the wide instance.
    for (const Char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
  }
};
using RecordingSink = BasicRecordingSink<wchar_t>;

TEST(CommandLoopSinkTest, HandsEachLineToTheSinkWithItsNumber) {
  // Read without text-mode translation, so the CR of the first line stays in its title.
  MemoryInput pipe(
      "item A,p,a,t\r\n\nseparator \nitem x\nseparator B,C\nitem ,,Cat,,p,a,,t,\nexit\n"
      "item Z,p,a,t\n");
  MemoryOutput out;
  RecordingSink sink;
  LineReader reader(pipe);
  EXPECT_EQ(RunCommandLoop(sink, reader, out), CommandLoopEnd::kExit);
  // Columns count from 1 at the start of the line, command word included: in "item ,,Cat,,p,a,,t,"
  // the blank is column 5, two commas follow, and "Cat" starts at 8, then p at 13, a at 15 and t
  // at 18.
  EXPECT_EQ(sink.calls,
            (std::vector<std::wstring>{L"1 link A|p|a|t\r at 6,8,10,12", L"2 malformed 0 ",
                                       L"3 malformed 2 separator ", L"4 malformed 1 item x",
                                       L"5 separator B,C", L"6 link Cat|p|a|t at 8,13,15,18"}));
  // The "exit" line is counted as the seventh although the sink hears nothing of it.
  EXPECT_EQ(reader.line_number(), 7u);
  // The reader goes on after "exit", numbering on.
  std::wstring line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, L"item Z,p,a,t");
  EXPECT_EQ(reader.line_number(), 8u);
  EXPECT_FALSE(reader.ReadLine(line));
  // A read that finds the end of the input leaves the number at the last line handed out.
  EXPECT_EQ(reader.line_number(), 8u);
}

// The checker reads through the loop's instance for bytes: it hands on the same entries and writes
// the same answers as the tool's, whatever the bytes.
TEST(CommandLoopSinkTest, TheInstanceForBytesReadsAsTheToolsDoes) {
  std::string every_byte = "item A,";
  for (int byte = 1; byte < 256; ++byte) {
    // LF would end the line and a comma would split the field, so both are left out; the rest must
    // travel through the path unchanged. NUL is tested by the third input below.
    if (byte != '\n' && byte != ',') every_byte.push_back(static_cast<char>(byte));
  }
  every_byte += ",x,t\n";
  for (const std::string& input :
       {std::string("item A,p,a,t\r\n\nseparator \nitem x\nseparator B,C\nexit\nitem Z,p,a,t\n"),
        every_byte, std::string("bogus \xe9\x85\0 line\nItem -,p,a,t\nseparator -\x1a\n", 41),
        std::string("item -,p,a,t,u\nitem ,,,\nseparator\nexit now")}) {
    SCOPED_TRACE(input);
    MemoryInput wide_pipe(input);
    MemoryOutput wide_out;
    RecordingSink wide_sink;
    LineReader wide_reader(wide_pipe);
    // Calls the loop directly, as RunCommandLoop takes only the wide sink.
    const CommandLoopEnd wide_end = ReadCommandLines(wide_sink, wide_reader, wide_out);
    MemoryInput byte_pipe(input);
    MemoryOutput byte_out;
    BasicRecordingSink<char> byte_sink;
    LineReader byte_reader(byte_pipe);
    EXPECT_EQ(ReadCommandLines(byte_sink, byte_reader, byte_out), wide_end);
    EXPECT_EQ(byte_sink.calls, wide_sink.calls);
    EXPECT_EQ(byte_out.text(), wide_out.text());
    EXPECT_EQ(byte_reader.line_number(), wide_reader.line_number());
    // Two empty records would compare equal and prove nothing, so each input must reach the sink
    // at least once.
    EXPECT_FALSE(wide_sink.calls.empty());
  }
}

}  // namespace
}  // namespace corvane
