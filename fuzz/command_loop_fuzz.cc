// Arbitrary bytes as the standard input of a whole run of the tool, against the shell stand-in.
//
// An input whose first byte is below the number of stand-in operations starts with a fault plan:
// that byte names the operation, the next one the call that fails (0: every call), and the command
// text follows. The command files of the seed corpus start with a letter and run as they are.
//
// Each input runs three times: handed over in one read and ending as a file does, then in reads of
// a few bytes, as a pipe may deliver it, again ending at the end of the input; both runs must
// answer and store the same bytes. The third run reads the same small pieces but ends in a read
// error, over a list stored before it: unless an "exit" line or a Ctrl-Z ended the run first, that
// list must be left as it was. After each run no object may be referenced and no task memory
// allocated, and the first two must store a list unless the plan failed one of the calls that open
// or commit it. The lists are kept in memory (the stand-in's MemoryStore); the fault sweep and the
// end-to-end table cover the file store.
//
// Without a fault plan, the checker reads the same input too, through the same command loop; the
// list it says will be committed must be the stored one, item for item; for one input in four its
// rules, one of its report forms or its picture run over it without a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "checker/problems.h"
#include "checker/read_list.h"
#include "checker/report.h"
#include "checker/svg.h"
#include "front/front_end.h"
#include "standin/fault_plan.h"
#include "standin/state.h"
#include "standin/store.h"
#include "tests/support/memory_streams.h"

namespace {

using corvane::standin::Operation;

constexpr wchar_t kAppId[] = L"Fuzz.App";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "command loop fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

// The lists, in memory: the file store costs some forty system calls a run, most of the time.
corvane::standin::MemoryStore& Lists() {
  static corvane::standin::MemoryStore lists;
  return lists;
}

struct Run {
  std::string output;
  std::optional<corvane::standin::StoredList> stored;
};

const corvane::standin::StoredList kEarlierList{kAppId, {{L"stored before the run", {}}}, {}};

// `block` bytes at most in each read; once the bytes are out, every read returns `at_end`.
// `over_earlier_list` stores kEarlierList before the run; otherwise the run starts on an empty
// store.
Run RunTool(std::string_view plan, std::string_view input, std::size_t block, long at_end,
            bool over_earlier_list = false) {
  Lists().Clear();
  if (over_earlier_list) Lists().Put(kEarlierList);
  corvane::standin::ResetState(&Lists());
  corvane::standin::SetFaultPlan(plan);

  corvane::testing::MemoryInput raw(std::string(input), block, at_end);
  corvane::testing::UntranslatedInput pipe(raw, corvane::TextModeRules::kLineEndsAndCtrlZ);
  corvane::testing::MemoryOutput output;
  if (corvane::RunCorvane({L"corvane", kAppId}, pipe, output) != 0) Fail("exit status not 0");

  const corvane::standin::Held held = corvane::standin::StillHeld();
  if (held.objects != 0) Fail("objects still referenced");
  if (held.task_memory_blocks != 0) Fail("task memory still allocated");

  Run run{output.text(), std::nullopt};
  if (const corvane::standin::StoredList* stored = Lists().Find(kAppId)) run.stored = *stored;
  if (Lists().size() != (run.stored ? 1u : 0u)) Fail("the store holds a list it should not");
  if (run.stored && run.stored->app_id != kAppId) Fail("the stored list is not the application's");
  return run;
}

// For one input in four, chosen by its length so that the fuzzer keeps its pace, every rule runs
// over the list as well, for what it may crash on, and one form of the report or the picture.
void RunTheRules(const corvane::ReadList& read, std::size_t length) {
  if (length % 4 != 0) return;
  const corvane::CheckOptions options;
  const corvane::Findings findings = corvane::FindProblems(read, options, {});
  const corvane::Report report{L"<stdin>", "<stdin>", options, read.list, findings};
  constexpr corvane::OutputForm kForms[] = {corvane::OutputForm::kText, corvane::OutputForm::kJson,
                                            corvane::OutputForm::kGithub,
                                            corvane::OutputForm::kSarif};
  const std::size_t chosen = length / 4 % 5;
  if (chosen == 4) {
    corvane::DrawMenu(report);
    return;
  }
  corvane::testing::MemoryOutput written;
  corvane::ReportWriter writer(kForms[chosen], {}, written);
  writer.Add(report);
  writer.Finish();
}

// Text the checker keeps as bytes, a character each, as the tool widens it.
std::wstring Widened(std::string_view bytes) {
  std::wstring wide(bytes.size(), L'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
  return wide;
}

// The checker's list for `input`, as the stand-in would store it.
corvane::standin::StoredList CheckedList(std::string_view input) {
  corvane::testing::MemoryInput raw{std::string(input)};
  corvane::testing::UntranslatedInput pipe(raw, corvane::TextModeRules::kLineEndsAndCtrlZ);
  const corvane::ReadList read = corvane::ReadListThroughCommandLoop(pipe, 10);
  RunTheRules(read, input.size());
  const auto stored_item = [](const corvane::RecordedItem& item) {
    return corvane::standin::StoredItem{
        item.separator, Widened(corvane::ShellText(item.path(), item.path_marks)),
        Widened(corvane::ShellText(item.arguments(), item.arguments_marks)),
        Widened(corvane::ShellText(item.title(), item.title_marks))};
  };
  corvane::standin::StoredList list{kAppId, {}, {}};
  for (const corvane::RecordedCategory& category : read.list.categories) {
    corvane::standin::StoredCategory& stored = list.categories.emplace_back();
    stored.name = Widened(corvane::ShellText(category.name, category.name_marks));
    for (const corvane::RecordedItem& item : category.items) {
      stored.items.push_back(stored_item(item));
    }
  }
  for (const corvane::RecordedItem& item : read.list.tasks) list.tasks.push_back(stored_item(item));
  return list;
}

// Whether a run over `input` read as a pipe ends before it needs a read past the input's end: at a
// whole line that begins with "exit", or at a Ctrl-Z. A CR that is the input's last byte needs that
// read, to learn whether an LF follows.
bool EndsWithinTheInput(std::string_view input) {
  std::string_view line;
  std::size_t start = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\x1a') return true;
    if (input[i] != '\n') continue;
    line = input.substr(start, i - start);
    if (line.substr(0, 4) == "exit") return true;
    start = i + 1;
  }
  return false;
}

// A plan that fails the one call of an operation made once per run to open or commit the list,
// or the title's copy, which fails only for want of memory and so ends the run uncommitted.
bool PlanPreventsCommit(Operation operation, unsigned call) {
  if (operation == Operation::SHStrDupW) return true;
  return call <= 1 &&
         corvane::standin::kOperations[static_cast<std::size_t>(operation)].once_per_run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string plan;
  std::optional<Operation> operation;
  unsigned call = 0;
  if (size >= 2 && data[0] < corvane::standin::kOperationCount) {
    operation = static_cast<Operation>(data[0]);
    call = data[1];
    plan = std::string(corvane::standin::OperationName(*operation));
    if (call != 0) plan += "#" + std::to_string(call);
    input.remove_prefix(2);
  }

  const Run whole = RunTool(plan, input, input.size() + 1, 0);
  if (!whole.stored && !(operation && PlanPreventsCommit(*operation, call))) {
    Fail("no list was stored");
  }
  if (!operation && whole.stored && CheckedList(input) != *whole.stored) {
    Fail("the checker's list is not the one the tool stored");
  }
  const Run pieces = RunTool(plan, input, 7, 0);
  if (pieces.output != whole.output) Fail("the answers depend on how the input was read");
  if (pieces.stored != whole.stored) Fail("the stored list depends on how the input was read");
  const Run failed = RunTool(plan, input, 7, -1, /*over_earlier_list=*/true);
  if (!EndsWithinTheInput(input)) {
    if (failed.stored != kEarlierList) Fail("a read error changed the stored list");
  } else if (failed.stored != pieces.stored.value_or(kEarlierList)) {
    Fail("the run that ended before its read error stored another list");
  }
  return 0;
}
