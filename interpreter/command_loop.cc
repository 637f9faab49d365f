#include "interpreter/command_loop.h"

#include <string>
#include <vector>

#include "interpreter/commands.h"
#include "interpreter/line_reader.h"
#include "interpreter/split_fields.h"

namespace corvane {

void WriteCommandSyntax(TextOutput& output) {
  for (std::string_view syntax : {ItemSyntax, SeparatorSyntax, ExitSyntax}) {
    output.Write("\t");
    output.WriteLine(syntax);
  }
}

namespace {

bool StartsWith(const std::wstring& line, std::wstring_view prefix) {
  return line.size() >= prefix.size() && std::wstring_view(line).substr(0, prefix.size()) == prefix;
}

// Every character of a line came from one byte, so it goes back out as that byte. Narrowed in
// pieces on the stack: a copy of a long line could run out of memory after "Unknown command: "
// had already gone out.
void WriteEcho(TextOutput& output, std::wstring_view line) {
  char piece[512];
  while (!line.empty()) {
    const std::size_t count = line.size() < sizeof piece ? line.size() : sizeof piece;
    for (std::size_t i = 0; i < count; ++i) piece[i] = static_cast<char>(line[i]);
    output.Write(std::string_view(piece, count));
    line.remove_prefix(count);
  }
}

// What an item line hands on, kept from line to line so that their buffers are reused.
struct ItemText {
  std::vector<std::wstring_view> fields;
  std::wstring path;
  std::wstring arguments;
  std::wstring title;
};

void Malformed(EntrySink& sink, LineNumber number, MalformedLine kind, const std::wstring& line,
               TextOutput& output) {
  AnswerMalformed(kind, line, output);
  sink.Malformed(number, kind, line);
}

void CarryOutItem(EntrySink& sink, LineNumber number, const std::wstring& line, ItemText& item,
                  TextOutput& output) {
  item.fields.clear();
  if (SplitFields(std::wstring_view(line).substr(ItemPrefix.size()), item.fields) != 4) {
    Malformed(sink, number, MalformedLine::kItemFieldCount, line, output);
    return;
  }
  item.path.assign(item.fields[1]);
  item.arguments.assign(item.fields[2]);
  item.title.assign(item.fields[3]);
  const auto column = [&line](std::wstring_view field) {
    return static_cast<std::size_t>(field.data() - line.data()) + 1;
  };
  sink.FileLink(number, item.fields[0], item.path, item.arguments, item.title,
                {column(item.fields[0]), column(item.fields[1]), column(item.fields[2]),
                 column(item.fields[3])});
}

void CarryOutSeparator(EntrySink& sink, LineNumber number, const std::wstring& line,
                       TextOutput& output) {
  if (line.size() == SeparatorPrefix.size()) {
    Malformed(sink, number, MalformedLine::kSeparatorWithoutName, line, output);
    return;
  }
  sink.FileSeparator(number, std::wstring_view(line).substr(SeparatorPrefix.size()));
}

}  // namespace

void AnswerMalformed(MalformedLine kind, std::wstring_view line, TextOutput& output) {
  switch (kind) {
    case MalformedLine::kItemFieldCount:
      output.WriteLine(ItemSyntax);
      return;
    case MalformedLine::kSeparatorWithoutName:
      output.WriteLine(SeparatorSyntax);
      return;
    case MalformedLine::kUnknownCommand:
      output.Write("Unknown command: ");
      WriteEcho(output, line);
      output.WriteLine("");
      output.WriteLine("Instead use: ");
      WriteCommandSyntax(output);
      return;
  }
}

CommandLoopEnd ReadCommandLines(EntrySink& sink, LineReader& reader, TextOutput& output) {
  std::wstring line;
  ItemText item;
  while (reader.ReadLine(line)) {
    const LineNumber number = reader.line_number();
    if (StartsWith(line, ItemPrefix)) {
      CarryOutItem(sink, number, line, item, output);
    } else if (StartsWith(line, SeparatorPrefix)) {
      CarryOutSeparator(sink, number, line, output);
    } else if (StartsWith(line, ExitPrefix)) {
      return CommandLoopEnd::kExit;
    } else {
      Malformed(sink, number, MalformedLine::kUnknownCommand, line, output);
    }
  }
  return reader.failed() ? CommandLoopEnd::kReadFailed : CommandLoopEnd::kEndOfInput;
}

}  // namespace corvane
