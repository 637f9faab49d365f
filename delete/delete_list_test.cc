#include "delete/delete_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/fault_plan.h"
#include "standin/state.h"
#include "tests/support/case_names.h"
#include "tests/support/expected_text.h"
#include "tests/support/memory_streams.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using standin::Operation;

struct DeleteRun {
  int status;
  std::string output;
  std::string errors;
};

class DeleteListTest : public testing::ShellFixture {
 protected:
  DeleteRun Run(std::vector<std::wstring> arguments) {
    // The program's name goes in front, as RunDelete expects, so tests list only what a user would
    // type after it.
    arguments.insert(arguments.begin(), L"corvane-delete");
    testing::MemoryOutput output;
    testing::MemoryOutput errors;
    const int status = RunDelete(arguments, output, errors);
    return {status, output.text(), errors.text()};
  }

  // A list under each id, in the memory store, which keeps one per id.
  void StoreListsOf(std::initializer_list<const wchar_t*> ids) {
    for (const wchar_t* id : ids)
      memory_store_.Put({id, {{L"A", {testing::Link(L"p", L"a", L"t")}}}, {}});
  }
};

// The leading line end is the blank line between the reason and the usage text. This string must
// stay above kArgumentCases, whose entries are built from it: objects in one file are initialized
// in the order they are defined.
const std::string kUsageError = std::string("\n") + testing::kDeleteUsage;

TEST_F(DeleteListTest, RemovesTheListOfTheIdGivenAndNoOther) {
  StoreListsOf({L"Contoso.App", L"Contoso.Other"});
  EXPECT_EQ(Run({L"Contoso.App"}).status, 0);
  EXPECT_FALSE(Stored(L"Contoso.App"));
  EXPECT_TRUE(Stored(L"Contoso.Other"));
  EXPECT_EQ(standin::CallCount(Operation::DeleteList), 1u);
}

struct ArgumentCase {
  const char* name;
  std::vector<std::wstring> arguments;
  int status;
  std::string output;
  std::string errors;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class DeleteArgumentsTest : public DeleteListTest,
                            public ::testing::WithParamInterface<ArgumentCase> {};

// The ids of 128 and 129 characters hold the limit from both sides. The tab shows that only a
// space is refused, not white space in general.
const ArgumentCase kArgumentCases[] = {
    {"no argument", {}, 2, "", "corvane-delete: give one AppUserModelId\n" + kUsageError},
    {"two arguments",
     {L"Contoso", L"App"},
     2,
     "",
     "corvane-delete: give one AppUserModelId\n" + kUsageError},
    {"an empty id", {L""}, 2, "", "corvane-delete: the AppUserModelId is empty\n" + kUsageError},
    {"an id with a space",
     {L"Contoso App"},
     2,
     "",
     "corvane-delete: the AppUserModelId contains a space, which Windows does not allow\n" +
         kUsageError},
    {"an id of 129 characters",
     {std::wstring(129, L'x')},
     2,
     "",
     "corvane-delete: the AppUserModelId is over 128 characters; Windows takes 128 at most\n" +
         kUsageError},
    {"an id of 128 characters", {std::wstring(128, L'x')}, 0, "", ""},
    {"an id with a tab", {L"Contoso\tApp"}, 0, "", ""},
    {"help", {L"--help"}, 0, testing::kDeleteUsage, ""},
    {"version", {L"--version"}, 0, "corvane-delete " CORVANE_VERSION "\n", ""},
    {"help as a second argument",
     {L"App", L"--help"},
     2,
     "",
     "corvane-delete: give one AppUserModelId\n" + kUsageError},
};

// The store holds a list under every id that a case passes, and under one other; whatever the
// case, the other stays, and the Shell is called only for an id it would accept.
TEST_P(DeleteArgumentsTest, AnswersEachArgumentAsItsUsageSays) {
  const ArgumentCase& c = GetParam();
  memory_store_.Put({L"Other", {}, {}});
  for (const std::wstring& id : c.arguments) memory_store_.Put({id, {}, {}});
  const DeleteRun run = Run(c.arguments);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.errors, c.errors);
  // Status 0 alone does not mean that the Shell was called, since the two options also end with
  // it; they print something, while a deletion is silent. So the id of 128 characters expects one
  // call, and "--help" expects none.
  const bool called = c.status == 0 && c.output.empty();
  EXPECT_EQ(standin::CallCount(Operation::CoInitialize), called ? 1u : 0u);
  EXPECT_EQ(standin::CallCount(Operation::DeleteList), called ? 1u : 0u);
  EXPECT_TRUE(Stored(L"Other"));
  if (called) {
    // The case's own arguments lack the program's name, so the id is the first of them. It exists,
    // because a run that calls the Shell was given exactly one argument.
    EXPECT_FALSE(Stored(c.arguments[0]));
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, DeleteArgumentsTest, ::testing::ValuesIn(kArgumentCases),
                         testing::NameOfCase());

// Every operation of the fault plan fails in turn, each call of it and the first: the program
// makes CoInitialize, CoCreateInstance and DeleteList once each, in that order, stops at the first
// that fails with its line, and with nothing failed removes the list.
TEST_F(DeleteListTest, EachFailedCallIsNamedWithItsResultAndKeepsTheList) {
  // The entries must stand in the order in which the program makes the calls, because the loop
  // below takes everything after the failed one as not reached.
  const struct {
    Operation operation;
    const char* line;
  } kCalls[] = {
      {Operation::CoInitialize, "corvane-delete: CoInitialize failed (0x80004005)\n"},
      {Operation::CoCreateDestinationList,
       "corvane-delete: CoCreateInstance failed (0x80004005)\n"},
      {Operation::DeleteList, "corvane-delete: DeleteList failed (0x80004005)\n"},
  };
  for (const standin::OperationFacts& facts : standin::kOperations) {
    // The bare name fails every call of the operation, "#1" only the first. As the program makes
    // each call once at most, both plans must give the same result.
    for (const std::string& plan : {std::string(facts.name), std::string(facts.name) + "#1"}) {
      SCOPED_TRACE(plan);
      // Rounds whose failure the program never meets delete the list and the others keep it, so
      // each round starts from an emptied store with the one list put back.
      memory_store_.Clear();
      StoreListsOf({L"App"});
      FailCalls(plan);
      const DeleteRun run = Run({L"App"});
      std::string expected_errors;
      bool reached = true;
      for (const auto& call : kCalls) {
        // The count is checked before `reached` changes, because a call that fails has still been
        // made. With CoCreateDestinationList failing, the expected counts are 1, 1 and 0.
        EXPECT_EQ(standin::CallCount(call.operation), reached ? 1u : 0u);
        if (reached && call.operation == facts.operation) {
          expected_errors = call.line;
          reached = false;
        }
      }
      EXPECT_EQ(run.errors, expected_errors);
      // An operation that the program does not use leaves the expected line empty; that round must
      // then succeed and remove the list.
      EXPECT_EQ(run.status, expected_errors.empty() ? 0 : 1);
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(Stored(L"App").has_value(), !expected_errors.empty());
      // Operations outside kCalls must not be called at all, so a new Shell call in the program
      // fails here until it is added to the table.
      for (const standin::OperationFacts& other : standin::kOperations) {
        bool made = false;
        for (const auto& call : kCalls) made = made || call.operation == other.operation;
        if (!made) {
          EXPECT_EQ(standin::CallCount(other.operation), 0u) << other.name;
        }
      }
    }
  }
}

TEST_F(DeleteListTest, TheShellsOwnAnswerIsWrittenAsEightHexDigits) {
  StoreListsOf({L"App"});
  FailCalls("DeleteList=oom");
  // This result differs from the 0x80004005 of a plan that names none, so a fixed code in the
  // message would be caught. It also has a letter among its digits, which must be upper case.
  EXPECT_EQ(Run({L"App"}).errors, "corvane-delete: DeleteList failed (0x8007000E)\n");
  EXPECT_TRUE(Stored(L"App"));
}

// The program does not look for a list first: with nothing stored it still makes the call, and the
// Shell's success is its own.
TEST_F(DeleteListTest, NoListIsNoFailure) {
  const DeleteRun run = Run({L"App"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(standin::CallCount(Operation::DeleteList), 1u);
}

}  // namespace
}  // namespace corvane
