// Memory running out in the tool's own work, anywhere in the command loop: the run commits
// nothing, the stored list stays as it was, no answer is written for the line that failed, and
// nothing is leaked. Each input is run once to count the tool's allocations, then once for each
// of them with that one failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "front/front_end.h"
#include "tests/support/case_names.h"
#include "tests/support/expected_text.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/tool_allocations.h"

namespace corvane {
namespace {

using testing::FixedOutput;
using testing::ToolAllocationFault;

// Hands out one line a read and arms the fault at the first read, so that it counts only what
// the loop does. At each read the answers to every earlier line are whole, so the output's length
// then is a place where a run may stop writing.
class LineByLineInput : public ByteInput {
 public:
  LineByLineInput(std::string_view text, ToolAllocationFault& fault, const FixedOutput& output)
      : fault_(fault), output_(output) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
      lines_.emplace_back(text.substr(0, length));
      text.remove_prefix(length);
    }
  }

  long Read(unsigned char* buffer, std::size_t capacity) override {
    fault_.Arm();
    answer_ends_.push_back(output_.text().size());
    if (next_ == lines_.size()) return 0;
    std::string_view& line = lines_[next_];
    const std::size_t count = line.size() < capacity ? line.size() : capacity;
    std::memcpy(buffer, line.data(), count);
    line.remove_prefix(count);
    if (line.empty()) ++next_;
    return static_cast<long>(count);
  }

  const std::vector<std::size_t>& answer_ends() const { return answer_ends_; }

 private:
  ToolAllocationFault& fault_;
  const FixedOutput& output_;
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  std::vector<std::size_t> answer_ends_;
};

struct ExhaustionCase {
  const char* name;
  std::string input;
};

void PrintTo(const ExhaustionCase& c, std::ostream* out) { *out << c.name; }

std::string ManyCategories(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "item Category " + std::to_string(i) + ",C:\\Tools\\tool.exe,--open,Title\n";
  }
  return lines;
}

class OutOfMemoryTest : public testing::ShellFixture,
                        public ::testing::WithParamInterface<ExhaustionCase> {};

TEST_P(OutOfMemoryTest, CommitsNothingAndWritesNothingForTheFailedLine) {
  const std::string& input = GetParam().input;
  const std::vector<std::wstring> arguments = {L"corvane", L"App"};
  {
    FixedOutput output;
    ToolAllocationFault unarmed;
    LineByLineInput old_list("item Old,p,a,t\n", unarmed, output);
    RunCorvane(arguments, old_list, output);
  }
  const auto before = Stored(L"App");
  ASSERT_TRUE(before);

  FixedOutput whole_output;
  std::vector<std::size_t> answer_ends;
  unsigned long allocations = 0;
  {
    // The counting run stores its list under an id of its own, so that the old list stays.
    ToolAllocationFault counting;
    LineByLineInput lines(input, counting, whole_output);
    RunCorvane({L"corvane", L"Counting"}, lines, whole_output);
    allocations = counting.counted();
    answer_ends = lines.answer_ends();
    ASSERT_TRUE(Stored(L"Counting"));
  }
  ASSERT_GT(allocations, 0u) << "the tool allocated nothing: the seam sees nothing";

  for (unsigned long n = 1; n <= allocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
    FixedOutput output;
    ToolAllocationFault fault(n);
    LineByLineInput lines(input, fault, output);
    EXPECT_EQ(RunCorvane(arguments, lines, output), 0);
    EXPECT_TRUE(fault.fired());
    EXPECT_EQ(Stored(L"App"), before);
    EXPECT_EQ(StoreFileCount(), 2u);
    EXPECT_EQ(whole_output.text().substr(0, output.text().size()), output.text());
    EXPECT_NE(std::find(answer_ends.begin(), answer_ends.end(), output.text().size()),
              answer_ends.end())
        << "a partial answer: " << output.text();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, OutOfMemoryTest,
    ::testing::Values(ExhaustionCase{"an item line",
                                     "item Readme List,C:\\windows\\notepad.exe,C:\\foo.txt,Foo "
                                     "Text\n"},
                      ExhaustionCase{"a separator line", "separator Readme List\n"},
                      ExhaustionCase{
                          "unknown lines among items",
                          "item A,C:\\Tools\\first.exe,--first-argument,First Title\n"
                          "no such command, but a long enough one to be echoed\n"
                          "\n"
                          "item B,C:\\Tools\\second.exe,--second-argument,Second Title\n"},
                      ExhaustionCase{"a line far longer than a read",
                                     "item A," + std::string(200000, 'p') + ",a,t\nitem B,p,a,t\n"},
                      ExhaustionCase{"many categories", ManyCategories(40)},
                      ExhaustionCase{"the usage example", testing::kUsageExample}),
    testing::NameOfCase());

}  // namespace
}  // namespace corvane
