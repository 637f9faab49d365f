#include "front/front_end.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/com_apartment.h"
#include "standin/fault_plan.h"
#include "tests/support/expected_text.h"
#include "tests/support/memory_streams.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using standin::CallCount;
using standin::Operation;
using testing::kUnknownTail;
using testing::kUsage;
using testing::MemoryInput;
using testing::MemoryOutput;

class FrontEndTest : public testing::ShellFixture {
 protected:
  // Commits a list for "App" before the run under test, and returns it as stored.
  std::optional<testing::StoredList> StoreOldList() {
    MemoryInput input("item Old,p,a,t\n");
    MemoryOutput output;
    RunCorvane({L"corvane", L"App"}, input, output);
    return Stored(L"App");
  }
};

TEST_F(FrontEndTest, WrongArgumentCountsGetTheUsageTextAndTouchNothing) {
  for (const auto& arguments : std::vector<std::vector<std::wstring>>{
           {L"corvane"}, {L"corvane", L"Contoso", L"App"}, {L"corvane", L"a", L"b", L"c"}}) {
    class UnreadInput : public ByteInput {
     public:
      long Read(unsigned char*, std::size_t) override {
        ADD_FAILURE() << "standard input was read";
        return 0;
      }
    } input;
    MemoryOutput output;
    EXPECT_EQ(RunCorvane(arguments, input, output), 0);
    EXPECT_EQ(output.text(), kUsage);
    EXPECT_EQ(CallCount(Operation::CoInitialize), 0u);
  }
  EXPECT_EQ(StoreFileCount(), 0u);
}

TEST_F(FrontEndTest, UsageTextFlushesAfterEveryLineEndButTheFirst) {
  MemoryOutput output;
  WriteUsage(output);
  std::vector<std::size_t> expected;
  for (std::size_t i = std::string_view(kUsage).find('\n') + 1; i < output.text().size(); ++i) {
    if (output.text()[i] == '\n') expected.push_back(i + 1);
  }
  EXPECT_EQ(output.flushes(), expected);
  EXPECT_EQ(expected.size(), 20u);
}

TEST_F(FrontEndTest, EmptyInputCommitsAnEmptyList) {
  MemoryInput input("");
  MemoryOutput output;
  EXPECT_EQ(RunCorvane({L"corvane", L"Contoso App"}, input, output), 0);
  EXPECT_EQ(output.text(), "");
  EXPECT_EQ(Stored(L"Contoso App"), (testing::StoredList{L"Contoso App", {}, {}}));
}

TEST_F(FrontEndTest, AnEmptyIdIsStillOneArgument) {
  MemoryInput input("item A,p,a,t\n");
  MemoryOutput output;
  EXPECT_EQ(RunCorvane({L"corvane", L""}, input, output), 0);
  EXPECT_EQ(output.text(), "");
  ASSERT_TRUE(Stored(L""));
  EXPECT_EQ(Stored(L"")->app_id, L"");
}

// A caller that has already entered an apartment on the thread gets S_FALSE from CoInitialize,
// which is success: the run goes on in that apartment.
TEST_F(FrontEndTest, RunsInAnApartmentThatAlreadyExists) {
  const ComApartment caller;
  ASSERT_EQ(CallCount(Operation::CoInitialize), 1u);
  MemoryInput input("item A,p,a,t\n");
  MemoryOutput output;
  EXPECT_EQ(RunCorvane({L"corvane", L"App"}, input, output), 0);
  EXPECT_EQ(CallCount(Operation::CoInitialize), 2u);
  const auto stored = Stored(L"App");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->categories,
            (std::vector<testing::StoredCategory>{{L"A", {testing::Link(L"p", L"a", L"t")}}}));
}

TEST_F(FrontEndTest, WithoutAnApartmentNothingIsReadOrCommitted) {
  FailCalls("CoInitialize");
  MemoryInput input("item A,p,a,t\n\n");
  MemoryOutput output;
  EXPECT_EQ(RunCorvane({L"corvane", L"App"}, input, output), 0);
  EXPECT_EQ(output.text(), "");
  EXPECT_EQ(StoreFileCount(), 0u);
}

// Memory that runs out inside any Shell call of a run ends it as the tool's own exhaustion does:
// the list is aborted, if it was begun, and the stored one stays; the run stays silent and
// successful, and everything is released (see TearDown).
TEST_F(FrontEndTest, MemoryRunningOutInsideTheShellCommitsNothing) {
  const auto before = StoreOldList();
  ASSERT_TRUE(before);
  for (const standin::OperationFacts& facts : standin::kOperations) {
    const Operation operation = facts.operation;
    // None is a call that a run which commits makes; DeleteList is corvane-delete's alone.
    if (operation == Operation::AbortList || operation == Operation::StoreReplace ||
        operation == Operation::DeleteList) {
      continue;
    }
    const std::string plan = std::string(facts.name) + "=oom";
    FailCalls(plan);
    MemoryInput input("item A,p,a,t\nseparator A\nitem -,p,a,t\nseparator -\n");
    MemoryOutput output;
    EXPECT_EQ(RunCorvane({L"corvane", L"App"}, input, output), 0) << plan;
    EXPECT_EQ(output.text(), "") << plan;
    EXPECT_EQ(Stored(L"App"), before) << plan;
    EXPECT_GE(CallCount(operation), 1u) << plan;
    EXPECT_EQ(CallCount(Operation::CommitList), operation == Operation::CommitList ? 1u : 0u)
        << plan;
    const bool begun = operation != Operation::CoInitialize &&
                       operation != Operation::CoCreateDestinationList &&
                       operation != Operation::SetAppID && operation != Operation::BeginList;
    EXPECT_EQ(CallCount(Operation::AbortList), begun ? 1u : 0u) << plan;
  }
  EXPECT_EQ(StoreFileCount(), 1u);
}

// The same at the n-th call of each operation, on a list with separators in a category and in the
// tasks, so that a failure while a separator is made is among them: no call may leave a list
// committed without what failed.
TEST_F(FrontEndTest, MemoryRunningOutAtAnyOneShellCallCommitsNothing) {
  const std::string list =
      "item A,p,a,t\nseparator A\nitem A,q,a,t\nitem -,p,a,t\nseparator -\nitem -,q,a,t\n";
  for (const standin::OperationFacts& facts : standin::kOperations) {
    const Operation operation = facts.operation;
    if (operation == Operation::AbortList || operation == Operation::StoreReplace ||
        operation == Operation::DeleteList) {
      continue;
    }
    FailCalls("");
    {
      MemoryInput input(list);
      MemoryOutput output;
      RunCorvane({L"corvane", L"App"}, input, output);
    }
    const std::size_t calls = CallCount(operation);
    EXPECT_GE(calls, 1u) << facts.name;
    for (std::size_t n = 1; n <= calls; ++n) {
      const auto before = StoreOldList();
      ASSERT_TRUE(before);
      const std::string plan = std::string(facts.name) + "#" + std::to_string(n) + "=oom";
      FailCalls(plan);
      MemoryInput input(list);
      MemoryOutput output;
      EXPECT_EQ(RunCorvane({L"corvane", L"App"}, input, output), 0) << plan;
      EXPECT_EQ(output.text(), "") << plan;
      EXPECT_EQ(Stored(L"App"), before) << plan;
    }
  }
}

// A read error leaves the input incomplete: what was read must not replace the stored list, and
// the run stays as silent and successful as one whose Shell failed.
TEST_F(FrontEndTest, AReadErrorCommitsNothing) {
  const auto before = StoreOldList();
  ASSERT_TRUE(before);
  MemoryInput input("item New,p,a,t\nbad\n", 1 << 16, /*at_end=*/-1);
  MemoryOutput output;
  EXPECT_EQ(RunCorvane({L"corvane", L"App"}, input, output), 0);
  EXPECT_EQ(output.text(), "Unknown command: bad\n" + std::string(kUnknownTail));
  EXPECT_EQ(Stored(L"App"), before);
  EXPECT_EQ(StoreFileCount(), 1u);
}

}  // namespace
}  // namespace corvane
