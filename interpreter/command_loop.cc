#include "interpreter/command_loop.h"

#include <new>
#include <string>
#include <vector>

#include "interpreter/commands.h"
#include "interpreter/line_reader.h"
#include "interpreter/split_fields.h"
#include "jumplist/entries.h"

namespace corvane {

void WriteCommandSyntax(TextOutput& output) {
  for (std::string_view syntax : {kItemSyntax, kSeparatorSyntax, kExitSyntax}) {
    output.Write("\t");
    output.WriteLine(syntax);
  }
}

namespace {

bool StartsWith(const std::wstring& line, std::wstring_view prefix) {
  return line.size() >= prefix.size() && std::wstring_view(line).substr(0, prefix.size()) == prefix;
}

// Every character of a line came from one byte, so it goes back out as that byte.
void WriteEcho(TextOutput& output, const std::wstring& line) {
  std::string bytes(line.begin(), line.end());
  output.Write(bytes);
}

void CarryOutItem(JumpListBuilder& builder, const std::wstring& line,
                  std::vector<std::wstring>& fields, TextOutput& output) {
  fields.clear();
  if (SplitFields(std::wstring_view(line).substr(ItemPrefix.size()), fields) != 4) {
    output.WriteLine(kItemSyntax);
    return;
  }
  ComPtr<IShellLinkW> link;
  if (FAILED(CreateLinkEntry(fields[1], fields[2], fields[3], link))) return;
  builder.AddToCategory(fields[0], link.get());
}

void CarryOutSeparator(JumpListBuilder& builder, const std::wstring& line, TextOutput& output) {
  if (line.size() == SeparatorPrefix.size()) {
    output.WriteLine(kSeparatorSyntax);
    return;
  }
  ComPtr<IShellLinkW> separator;
  if (FAILED(CreateSeparatorEntry(separator))) return;
  builder.AddToCategory(line.substr(SeparatorPrefix.size()), separator.get());
}

void AnswerUnknown(const std::wstring& line, TextOutput& output) {
  output.Write("Unknown command: ");
  WriteEcho(output, line);
  output.WriteLine("");
  output.WriteLine("Instead use: ");
  WriteCommandSyntax(output);
}

}  // namespace

void RunCommandLoop(JumpListBuilder& builder, ByteInput& input, TextOutput& output) {
  LineReader reader(input);
  std::wstring line;
  std::vector<std::wstring> fields;
  while (reader.ReadLine(line)) {
    try {
      if (StartsWith(line, ItemPrefix)) {
        CarryOutItem(builder, line, fields, output);
      } else if (StartsWith(line, SeparatorPrefix)) {
        CarryOutSeparator(builder, line, output);
      } else if (StartsWith(line, ExitPrefix)) {
        return;
      } else {
        AnswerUnknown(line, output);
      }
    } catch (const std::bad_alloc&) {
      // Out of memory for this line: drop it and end as at end of input, so that what was
      // filed so far is still committed.
      return;
    }
  }
}

}  // namespace corvane
