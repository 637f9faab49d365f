// The floor of the checker: the tool's own reading of a list (the line reader and the command
// loop, which the checker reads through) into a sink that keeps nothing and answers nowhere.
//
//   bench-read-floor FILE
#include "interpreter/command_loop.h"
#include "interpreter/entry_sink.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

class KeepNothing final : public corvane::EntrySink, public corvane::TextOutput {
 public:
  void FileLink(corvane::LineNumber, std::wstring_view, const std::wstring&, const std::wstring&,
                const std::wstring&, const corvane::FieldColumns&) override {}
  void FileSeparator(corvane::LineNumber, std::wstring_view) override {}
  void Malformed(corvane::LineNumber, corvane::MalformedLine, std::wstring_view) override {}
  void Write(std::string_view) override {}
  void Flush() override {}
};

}  // namespace

int CORVANE_MAIN(int argc, CorvaneArgChar** argv) {
  const auto arguments = corvane::StartProcess(argc, argv);
  if (arguments.size() != 2) return 2;
  const auto input = corvane::OpenInputFile(arguments[1]);
  if (!input) return 2;
  KeepNothing nothing;
  return corvane::RunCommandLoop(nothing, *input, nothing) == corvane::CommandLoopEnd::kReadFailed
             ? 2
             : 0;
}
