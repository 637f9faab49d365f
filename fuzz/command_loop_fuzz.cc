// Arbitrary bytes as the standard input of a whole run of the tool, against the shell stand-in.
//
// An input whose first byte is below the number of stand-in operations starts with a fault plan:
// that byte names the operation, the next one the call that fails (0: every call), and the command
// text follows. The command files of the seed corpus start with a letter and run as they are.
//
// Each input runs twice: handed over in one read and ending as a file does, then in reads of a few
// bytes, as a pipe may deliver it, and ending in a read error. Both runs must answer and store the
// same bytes. After each run no object may be referenced and no task memory allocated, and a list
// must be stored unless the plan failed one of the calls that open or commit it.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "front/front_end.h"
#include "platform/posix/runtime.h"
#include "platform/standin/document.h"
#include "platform/standin/fault_plan.h"
#include "platform/standin/objects.h"
#include "platform/text_mode.h"

namespace {

using corvane::standin::Operation;

constexpr wchar_t kAppId[] = L"Fuzz.App";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "command loop fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

class PieceInput : public corvane::ByteInput {
 public:
  // `piece` 0 hands everything over in one read; otherwise reads are 1 to `piece` bytes long.
  // Once the bytes are out, every read returns `last`: 0 for the end, -1 for a read error.
  PieceInput(std::string_view bytes, std::size_t piece, long last)
      : bytes_(bytes), piece_(piece), last_(last) {}

  long Read(unsigned char* buffer, std::size_t capacity) override {
    if (offset_ == bytes_.size()) return last_;
    std::size_t count = std::min(capacity, bytes_.size() - offset_);
    if (piece_ != 0) count = std::min(count, 1 + reads_++ % piece_);
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<long>(count);
  }

 private:
  std::string_view bytes_;
  std::size_t piece_;
  long last_;
  std::size_t offset_ = 0;
  std::size_t reads_ = 0;
};

class StringOutput : public corvane::TextOutput {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  void Flush() override {}
  std::string text;
};

std::filesystem::path& StoreFolder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveStoreFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(StoreFolder(), ignored);
}

struct Run {
  std::string output;
  std::optional<std::string> stored;
};

Run RunTool(std::string_view plan, std::string_view input, std::size_t piece, long last) {
  std::error_code ignored;
  std::filesystem::remove(StoreFolder() / corvane::standin::StoreFileName(kAppId), ignored);
  corvane::standin::SetFaultPlan(plan);

  PieceInput raw(input, piece, last);
  // On the heap, for its 64 KiB block.
  const auto text = std::make_unique<corvane::TextModeInput>(raw, /*ends_at_ctrl_z=*/true);
  StringOutput output;
  if (corvane::RunCorvane({L"corvane", kAppId}, *text, output) != 0) Fail("exit status not 0");

  if (corvane::standin::LiveObjectCount() != 0) Fail("objects still referenced");
  if (corvane::TaskMemoryBlocks() != 0) Fail("task memory still allocated");

  Run run{std::move(output.text), std::nullopt};
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(StoreFolder())) {
    (void)entry;
    ++files;
  }
  std::ifstream file(StoreFolder() / corvane::standin::StoreFileName(kAppId), std::ios::binary);
  if (file) {
    std::ostringstream contents;
    contents << file.rdbuf();
    run.stored = contents.str();
  }
  if (files != (run.stored ? 1u : 0u)) Fail("the store holds a file it should not");
  return run;
}

// The calls made once per run, whose failure leaves no list to commit or none stored. The store's
// folder exists, so it is not made, and a failed folder sync leaves the list stored.
bool PlanPreventsCommit(Operation operation, unsigned call) {
  if (call > 1) return false;
  switch (operation) {
    case Operation::CoInitialize:
    case Operation::CoCreateDestinationList:
    case Operation::SetAppID:
    case Operation::BeginList:
    case Operation::CommitList:
    case Operation::StoreOpenTemporary:
    case Operation::StoreWrite:
    case Operation::StoreSyncFile:
    case Operation::StoreRename:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
  if (!::mkdtemp(folder.data())) Fail("no temporary folder for the store");
  StoreFolder() = folder;
  std::atexit(RemoveStoreFolder);
  corvane::standin::SetStoreFolder(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string plan;
  std::optional<Operation> operation;
  unsigned call = 0;
  constexpr auto kOperations = static_cast<unsigned>(Operation::kCount);
  if (size >= 2 && data[0] < kOperations) {
    operation = static_cast<Operation>(data[0]);
    call = data[1];
    plan = std::string(corvane::standin::OperationName(*operation));
    if (call != 0) plan += "#" + std::to_string(call);
    input.remove_prefix(2);
  }

  const Run whole = RunTool(plan, input, 0, 0);
  if (!whole.stored && !(operation && PlanPreventsCommit(*operation, call))) {
    Fail("no list was stored");
  }
  if (whole.stored && whole.stored->rfind("{\n  \"appid\": \"Fuzz.App\",\n", 0) != 0) {
    Fail("the stored list is not the application's");
  }
  const Run pieces = RunTool(plan, input, 7, -1);
  if (pieces.output != whole.output) Fail("the answers depend on how the input was read");
  if (pieces.stored != whole.stored) Fail("the stored list depends on how the input was read");
  return 0;
}
