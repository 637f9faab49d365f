// Fails every Shell and COM operation that the tool calls, and the commit inside the store, at
// every call index, one at a time, over whole runs of the tool, into an empty store and into one
// that already holds a list (the stand-in's memory store; its own tests cover the file store), and
// compares the stored list, and how often each operation was called, with what a small model of
// the tool predicts. The counts tell a tool that stops at a failure from one that goes on and
// fails at a later call, which may store the same list. The model is written from the rules of
// the tool, not from its code or the stand-in's: it knows which calls each kind of line makes, in
// which order, and what a failure of each one leaves out.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "front/front_end.h"
#include "standin/fault_plan.h"
#include "standin/state.h"
#include "tests/support/case_names.h"
#include "tests/support/memory_streams.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using standin::Operation;
using testing::StoredCategory;
using testing::StoredItem;
using testing::StoredList;

struct Command {
  enum Kind { kItem, kSeparator, kMalformed, kExit } kind;
  std::wstring category, path, arguments, title;
  std::string text;  // for kMalformed: the line as written
};

Command Item(std::wstring category, std::wstring path, std::wstring arguments, std::wstring title) {
  return {Command::kItem,       std::move(category), std::move(path),
          std::move(arguments), std::move(title),    {}};
}
Command SeparatorIn(std::wstring category) {
  return {Command::kSeparator, std::move(category), {}, {}, {}, {}};
}
Command Malformed(std::string text) {
  return {Command::kMalformed, {}, {}, {}, {}, std::move(text)};
}
Command Exit() { return {Command::kExit, {}, {}, {}, {}, {}}; }

std::string Bytes(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Render(const std::vector<Command>& commands) {
  std::string input;
  for (const Command& command : commands) {
    switch (command.kind) {
      case Command::kItem:
        input += "item " + Bytes(command.category) + "," + Bytes(command.path) + "," +
                 Bytes(command.arguments) + "," + Bytes(command.title);
        break;
      case Command::kSeparator:
        input += "separator " + Bytes(command.category);
        break;
      case Command::kMalformed:
        input += command.text;
        break;
      case Command::kExit:
        input += "exit";
        break;
    }
    input += "\n";
  }
  return input;
}

// What the Shell sees of a string: everything before the first NUL.
std::wstring Terminated(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

class Model {
 public:
  Model(Operation operation, standin::CallIndex call) : operation_(operation), call_(call) {}

  std::optional<StoredList> Run(const std::wstring& app_id, const std::vector<Command>& commands) {
    if (Fails(Operation::CoInitialize)) return std::nullopt;
    Open(app_id);
    for (const Command& command : commands) {
      if (command.kind == Command::kExit) break;
      if (command.kind == Command::kItem) {
        if (MakeLink()) {
          File(command.category, {false, Terminated(command.path), Terminated(command.arguments),
                                  Terminated(command.title)});
        }
      } else if (command.kind == Command::kSeparator) {
        if (MakeSeparator()) File(command.category, {true, {}, {}, {}});
      }
    }
    return Commit();
  }

  // The calls of each operation that the run makes.
  standin::CallIndex Calls(Operation operation) const {
    const auto found = calls_.find(operation);
    return found == calls_.end() ? 0 : found->second;
  }

 private:
  bool Fails(Operation operation) {
    const standin::CallIndex call = ++calls_[operation];
    return operation == operation_ && (call_ == 0 || call == call_);
  }

  void Open(const std::wstring& app_id) {
    has_list_ = !Fails(Operation::CoCreateDestinationList);
    begun_ = has_list_ && !Fails(Operation::SetAppID) && !Fails(Operation::BeginList);
    app_id_ = Terminated(app_id);
  }

  bool MakeLink() {
    for (Operation step :
         {Operation::CoCreateShellLink, Operation::SetPath, Operation::SetArguments,
          Operation::QueryPropertyStore, Operation::SHStrDupW, Operation::PropertyStoreSetValue,
          Operation::PropertyStoreCommit, Operation::QueryShellLinkW}) {
      if (Fails(step)) return false;
    }
    return true;
  }

  bool MakeSeparator() {
    for (Operation step : {Operation::CoCreateShellLink, Operation::PropertyStoreSetValue,
                           Operation::PropertyStoreCommit, Operation::QueryShellLinkW}) {
      if (Fails(step)) return false;
    }
    return true;
  }

  void File(const std::wstring& category, StoredItem item) {
    std::optional<std::vector<StoredItem>>& collection = table_[category];
    if (!collection) {
      if (Fails(Operation::CoCreateEnumerableObjectCollection)) return;
      collection.emplace();
    }
    if (!Fails(Operation::AddObject)) collection->push_back(std::move(item));
  }

  std::optional<StoredList> Commit() {
    if (!has_list_) return std::nullopt;
    StoredList list{app_id_, {}, {}};
    for (const auto& [name, collection] : table_) {
      if (!collection || Fails(Operation::QueryObjectArray)) continue;
      if (name == L"-") {
        if (!Fails(Operation::AddUserTasks) && begun_) list.tasks = *collection;
      } else if (!Fails(Operation::AppendCategory) && begun_) {
        list.categories.push_back(StoredCategory{Terminated(name), *collection});
      }
    }
    if (Fails(Operation::CommitList) || !begun_) return std::nullopt;
    // A commit that fails inside the store stores nothing.
    if (Fails(Operation::StoreReplace)) return std::nullopt;
    return list;
  }

  Operation operation_;
  standin::CallIndex call_;  // 0: every call fails
  std::map<Operation, standin::CallIndex> calls_;
  bool has_list_ = false;
  bool begun_ = false;
  std::wstring app_id_;
  std::map<std::wstring, std::optional<std::vector<StoredItem>>> table_;
};

struct SweepInput {
  const char* name;
  std::vector<Command> commands;
};

void PrintTo(const SweepInput& input, std::ostream* out) { *out << input.name; }

std::vector<Command> ManyCategories() {
  std::vector<Command> commands;
  for (int i = 0; i < 12; ++i) {
    const std::wstring category = L"c" + std::to_wstring((i * 7) % 12);
    commands.push_back(Item(category, L"p" + std::to_wstring(i), L"a", L"t"));
    if (i % 4 == 0) commands.push_back(SeparatorIn(category));
  }
  commands.push_back(Item(L"-", L"task", L"a", L"t"));
  return commands;
}

const SweepInput kInputs[] = {
    {"usage example",
     {Item(L"Readme List", L"C:\\windows\\notepad.exe",
           L"C:\\windows\\system32\\drivers\\gmreadme.txt", L"GM Readme"),
      SeparatorIn(L"Readme List"),
      Item(L"Readme List", L"C:\\windows\\notepad.exe", L"C:\\foo.txt", L"Foo Text"),
      Item(L"-", L"C:\\windows\\notepad.exe", L"C:\\bar.txt", L"User Task Bar"), Exit()}},
    {"separators in user tasks",
     {SeparatorIn(L"-"), Item(L"-", L"p", L"a", L"t"), SeparatorIn(L"-"), Malformed("item -,p"),
      Item(L"Z", L"p", L"a", L"t"), SeparatorIn(L"-")}},
    {"many categories", ManyCategories()},
    {"NUL and high bytes",
     {Item(std::wstring(L"c\0x", 3), std::wstring(L"p\0q", 3), L"\u00ff\u0080", L"t\u00e9"),
      Item(std::wstring(L"c\0y", 3), L"p", std::wstring(L"a\0", 2), L"t"),
      Malformed(std::string("\0\xff", 2)), SeparatorIn(L"\u00fe")}},
};

class FaultSweepTest : public testing::ShellFixture,
                       public ::testing::WithParamInterface<SweepInput> {
 protected:
  std::string RunTool(const std::string& input) {
    testing::MemoryInput in(input);
    testing::MemoryOutput out;
    EXPECT_EQ(RunCorvane({L"corvane", L"Sweep.App"}, in, out), 0);
    return out.text();
  }
};

// Not what the tool would write, so that any change to it shows.
const StoredList kOldList{L"Sweep.App", {{L"Old", {}}}, {}};

TEST_P(FaultSweepTest, EveryFailureLeavesOutOnlyWhatItShould) {
  const std::string input = Render(GetParam().commands);
  const std::string clean_output = RunTool(input);
  Model clean(Operation::kCount, 0);
  ASSERT_EQ(Stored(L"Sweep.App"), clean.Run(L"Sweep.App", GetParam().commands));
  for (const standin::OperationFacts& facts : standin::kOperations) {
    ASSERT_EQ(standin::CallCount(facts.operation), clean.Calls(facts.operation)) << facts.name;
  }

  for (const standin::OperationFacts& facts : standin::kOperations) {
    const Operation operation = facts.operation;
    // Call 0 stands for "every call"; one past the last call is a plan that never fires.
    for (standin::CallIndex call = 0; call <= clean.Calls(operation) + 1; ++call) {
      for (const bool held : {false, true}) {
        const std::string name(facts.name);
        const std::string plan = call == 0 ? name : name + "#" + std::to_string(call);
        SCOPED_TRACE(plan + (held ? " over a stored list" : " into an empty store"));
        memory_store_.Clear();
        if (held) memory_store_.Put(kOldList);
        FailCalls(plan);
        // Without an apartment the tool reads nothing, so it answers nothing either.
        const bool no_apartment = operation == Operation::CoInitialize && call <= 1;
        EXPECT_EQ(RunTool(input), no_apartment ? "" : clean_output);
        Model model(operation, call);
        const std::optional<StoredList> expected = model.Run(L"Sweep.App", GetParam().commands);
        for (const standin::OperationFacts& called : standin::kOperations) {
          EXPECT_EQ(standin::CallCount(called.operation), model.Calls(called.operation))
              << called.name << " calls";
        }
        EXPECT_EQ(Stored(L"Sweep.App"), expected || !held ? expected : kOldList);
        EXPECT_FALSE(standin::StillHeld().any());
        EXPECT_EQ(StoreFileCount(), expected || held ? 1u : 0u);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FaultSweepTest, ::testing::ValuesIn(kInputs),
                         testing::NameOfCase());

}  // namespace
}  // namespace corvane
