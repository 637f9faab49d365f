#include "jumplist/jump_list_builder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/com_apartment.h"
#include "standin/fault_plan.h"
#include "tests/support/case_names.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using standin::CallCount;
using standin::Operation;
using testing::Link;
using testing::Separator;
using testing::StoredCategory;

class JumpListBuilderTest : public testing::ShellFixture {
 protected:
  // Through the sink's own calls, as the command loop files each line.
  void File(JumpListBuilder& builder, const std::wstring& category, const std::wstring& title) {
    // The builder ignores the line number and the columns, so fixed values do; path and arguments
    // are the same for every link, which leaves the title to tell entries apart.
    builder.FileLink(1, category, L"p", L"a", title, {});
  }
  void FileSeparator(JumpListBuilder& builder, const std::wstring& category) {
    builder.FileSeparator(1, category);
  }

  // Entered before the test body and left after TearDown, so every builder local to a test
  // releases its references inside the apartment.
  ComApartment apartment_;
};

TEST_F(JumpListBuilderTest, CommitsAnEmptyListOnceWhenNothingWasFiled) {
  // The temporary dies at the end of this statement, so its destructor has also run before the
  // store is read.
  JumpListBuilder(L"App").Commit();
  EXPECT_EQ(Stored(L"App"), (testing::StoredList{L"App", {}, {}}));
  EXPECT_EQ(CallCount(Operation::CommitList), 1u);
  EXPECT_EQ(CallCount(Operation::AppendCategory), 0u);
  EXPECT_EQ(CallCount(Operation::AddUserTasks), 0u);
}

TEST_F(JumpListBuilderTest, AppendsCategoriesInCodeUnitOrderAndDashAsUserTasks) {
  {
    JumpListBuilder builder(L"App");
    // By code unit these are space 0x20, dash 0x2D, 0 0x30, B 0x42, a 0x61, b 0x62 and e-acute
    // 0xE9, with ab between a and b. The dash goes to the user tasks, so eight names make seven
    // appended categories.
    for (const wchar_t* name : {L"b", L"\u00e9", L"-", L"B", L"a", L" ", L"ab", L"0"}) {
      File(builder, name, name);
    }
    FileSeparator(builder, L"-");
    // A category seen before reuses its collection, so this adds an entry behind the first one and
    // no further AppendCategory call.
    File(builder, L"a", L"second");
    builder.Commit();
  }
  const auto stored = Stored(L"App");
  ASSERT_TRUE(stored);
  std::vector<std::wstring> names;
  for (const auto& category : stored->categories) names.push_back(category.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L" ", L"0", L"B", L"a", L"ab", L"b", L"\u00e9"}));
  EXPECT_EQ(stored->categories[3],
            (StoredCategory{L"a", {Link(L"p", L"a", L"a"), Link(L"p", L"a", L"second")}}));
  EXPECT_EQ(stored->tasks, (std::vector{Link(L"p", L"a", L"-"), Separator()}));
  EXPECT_EQ(CallCount(Operation::AddUserTasks), 1u);
  EXPECT_EQ(CallCount(Operation::AppendCategory), 7u);
}

TEST(CodeUnitLess, ComparesUnsignedCodeUnitsAndPutsPrefixesFirst) {
  const CodeUnitLess less;
  EXPECT_TRUE(less(L"-", L"0"));
  EXPECT_TRUE(less(L" ", L"-"));
  EXPECT_TRUE(less(L"Z", L"a"));
  EXPECT_TRUE(less(L"a", L"ab"));
  EXPECT_FALSE(less(L"ab", L"a"));
  EXPECT_FALSE(less(L"a", L"a"));
  EXPECT_TRUE(less(L"\u00ff", L"\uffff"));
  // The explicit lengths keep the embedded null in the view; a view made from the bare literal
  // would end before it, and the two would compare equal.
  EXPECT_TRUE(less(std::wstring_view(L"a", 1), std::wstring_view(L"a\0", 2)));
}

TEST_F(JumpListBuilderTest, WithoutADestinationListFilesButCallsNothing) {
  FailCalls("CoCreateInstance:DestinationList");
  {
    JumpListBuilder builder(L"App");
    File(builder, L"A", L"t");
    builder.Commit();
  }
  EXPECT_FALSE(Stored(L"App"));
  EXPECT_EQ(CallCount(Operation::SetAppID), 0u);
  // Filing does not look at the destination list, so the collection is still created; Commit then
  // returns before it asks for an array.
  EXPECT_EQ(CallCount(Operation::CoCreateEnumerableObjectCollection), 1u);
  EXPECT_EQ(CallCount(Operation::QueryObjectArray), 0u);
  EXPECT_EQ(CallCount(Operation::CommitList), 0u);
}

TEST_F(JumpListBuilderTest, AListNotBegunStillGetsItsCommitCalls) {
  for (const char* plan : {"SetAppID", "BeginList"}) {
    standin::SetFaultPlan(plan);
    {
      JumpListBuilder builder(L"App");
      File(builder, L"A", L"t");
      File(builder, L"-", L"t");
      builder.Commit();
    }
    EXPECT_FALSE(Stored(L"App")) << plan;
    // A failed SetAppID ends the constructor before BeginList, hence 0; a failing BeginList has
    // itself been called once.
    EXPECT_EQ(CallCount(Operation::BeginList), std::string(plan) == "BeginList" ? 1u : 0u);
    EXPECT_EQ(CallCount(Operation::AppendCategory), 1u) << plan;
    EXPECT_EQ(CallCount(Operation::AddUserTasks), 1u) << plan;
    EXPECT_EQ(CallCount(Operation::CommitList), 1u) << plan;
  }
}

// A failure while filing or handing over costs only what it hit.
struct FilingFaultCase {
  const char* name;
  const char* plan;
  std::vector<std::pair<std::wstring, std::wstring>> filed;  // category, title
  std::vector<StoredCategory> stored;
  // Expected QueryInterface calls for IObjectArray, failed ones included: one for each category
  // that has a collection.
  unsigned long array_queries;
};

void PrintTo(const FilingFaultCase& c, std::ostream* os) { *os << c.name; }

class JumpListBuilderFaultTest : public JumpListBuilderTest,
                                 public ::testing::WithParamInterface<FilingFaultCase> {};

TEST_P(JumpListBuilderFaultTest, LeavesOutOnlyWhatTheFailureHit) {
  FailCalls(GetParam().plan);
  {
    JumpListBuilder builder(L"App");
    for (const auto& [category, title] : GetParam().filed) File(builder, category, title);
    builder.Commit();
  }
  const auto stored = Stored(L"App");
  // Ends the test here if nothing was stored, since the next line dereferences the result.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->categories, GetParam().stored);
  // A category without a collection asks for no array.
  EXPECT_EQ(CallCount(Operation::QueryObjectArray), GetParam().array_queries);
}

// The number after # picks which call of that operation fails. In the second case A, B and C ask
// for collections in turn and B's fails; at commit A's array query is the first and fails, B makes
// none and C's succeeds, which gives two queries and only C stored. In the third, the second
// AddObject is the entry "lost" and the first append is A, so B remains with its later entry.
INSTANTIATE_TEST_SUITE_P(
    Faults, JumpListBuilderFaultTest,
    ::testing::Values(
        FilingFaultCase{"a collection that could not be created is retried",
                        "CoCreateInstance:EnumerableObjectCollection#1",
                        {{L"A", L"dropped"}, {L"A", L"kept"}},
                        {{L"A", {Link(L"p", L"a", L"kept")}}},
                        1},
        FilingFaultCase{
            "a category without collection or array is skipped",
            "CoCreateInstance:EnumerableObjectCollection#2,QueryInterface:IObjectArray#1",
            {{L"A", L"no array"}, {L"B", L"no collection"}, {L"C", L"kept"}},
            {{L"C", {Link(L"p", L"a", L"kept")}}},
            2},
        FilingFaultCase{"a failed append or add leaves out only its category or entry",
                        "AppendCategory#1,AddObject#2",
                        {{L"A", L"t"}, {L"B", L"lost"}, {L"B", L"t"}},
                        {{L"B", {Link(L"p", L"a", L"t")}}},
                        2}),
    testing::NameOfCase());

TEST_F(JumpListBuilderTest, AFailedCommitLeavesTheEarlierListInPlace) {
  JumpListBuilder(L"App").Commit();
  FailCalls("CommitList");
  {
    JumpListBuilder builder(L"App");
    File(builder, L"A", L"t");
    builder.Commit();
  }
  // Still the empty list of the first commit, without category A.
  EXPECT_EQ(Stored(L"App"), (testing::StoredList{L"App", {}, {}}));
  EXPECT_EQ(StoreFileCount(), 1u);
}

// A list not committed is aborted, whether or not the Shell takes the abort, and whether or not
// the list was ever begun; every reference is still released (see TearDown).
TEST_F(JumpListBuilderTest, AListNotCommittedLeavesTheStoredOneAsItWas) {
  {
    JumpListBuilder builder(L"App");
    File(builder, L"Old", L"t");
    builder.Commit();
  }
  const auto before = Stored(L"App");
  for (const char* plan : {"", "AbortList", "BeginList"}) {
    FailCalls(plan);
    {
      // Never committed, so leaving the block is what ends this list.
      JumpListBuilder builder(L"App");
      File(builder, L"New", L"t");
      FileSeparator(builder, L"-");
    }
    EXPECT_EQ(Stored(L"App"), before) << plan;
    EXPECT_EQ(StoreFileCount(), 1u) << plan;
    EXPECT_EQ(CallCount(Operation::CommitList), 0u) << plan;
    // The destructor calls AbortList only if BeginList succeeded, and it ignores the answer, so a
    // failing abort still counts as one call.
    EXPECT_EQ(CallCount(Operation::AbortList), std::string(plan) == "BeginList" ? 0u : 1u) << plan;
  }
}

}  // namespace
}  // namespace corvane
