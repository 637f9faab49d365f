// The command loop for either kind of line, for the two files that make its instances: the tool's
// wide lines (command_loop.cc) and the checker's lines of bytes (bytes.cc), apart so that the tool
// links only the one it reads.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/commands.h"
#include "interpreter/line_reader.h"
#include "interpreter/split_fields.h"

namespace corvane {

// Apart from the loop, of this file's own: each instance's helpers stay inside it, as the tool's
// did before there were two.
namespace {

// The prefixes are ASCII, matched unit by unit in either kind of line. Inlined, as the small
// helpers of the tool's loop always were: each function out of line costs the exe its unwind entry.
template <typename Char>
[[gnu::always_inline]] inline bool StartsWith(std::basic_string_view<Char> line,
                                              std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (line[i] != static_cast<Char>(prefix[i])) return false;
  }
  return true;
}

// Every character of a line came from one byte, so it goes back out as that byte. Narrowed in
// pieces on the stack: a copy of a long line could run out of memory after "Unknown command: "
// had already gone out.
inline void WriteEcho(TextOutput& output, std::wstring_view line) {
  char piece[512];
  while (!line.empty()) {
    const std::size_t count = line.size() < sizeof piece ? line.size() : sizeof piece;
    for (std::size_t i = 0; i < count; ++i) piece[i] = static_cast<char>(line[i]);
    output.Write(std::string_view(piece, count));
    line.remove_prefix(count);
  }
}

inline void WriteEcho(TextOutput& output, std::string_view line) { output.Write(line); }

// What an item line hands on, kept from line to line so that their buffers are reused (the whole
// fields for a sink that takes them so).
template <typename Char>
struct ItemText {
  std::vector<std::basic_string_view<Char>> fields;
  std::basic_string<Char> path;
  std::basic_string<Char> arguments;
  std::basic_string<Char> title;
};

template <typename Char>
[[gnu::always_inline]] inline void Malformed(BasicEntrySink<Char>& sink, LineNumber number,
                                             MalformedLine kind, std::basic_string_view<Char> line,
                                             TextOutput& output) {
  AnswerMalformed<Char>(kind, line, output);
  sink.Malformed(number, kind, line);
}

template <typename Char>
void CarryOutItem(BasicEntrySink<Char>& sink, LineNumber number, std::basic_string_view<Char> line,
                  ItemText<Char>& item, TextOutput& output) {
  item.fields.clear();
  if (SplitFields(line.substr(ItemPrefix.size()), item.fields) != 4) {
    Malformed(sink, number, MalformedLine::kItemFieldCount, line, output);
    return;
  }
  const auto column = [&line](std::basic_string_view<Char> field) {
    return static_cast<std::size_t>(field.data() - line.data()) + 1;
  };
  const FieldColumns columns = {column(item.fields[0]), column(item.fields[1]),
                                column(item.fields[2]), column(item.fields[3])};
  if constexpr (std::is_same_v<typename BasicEntrySink<Char>::LinkField,
                               std::basic_string_view<Char>>) {
    sink.FileLink(number, item.fields[0], item.fields[1], item.fields[2], item.fields[3], columns);
  } else {
    item.path.assign(item.fields[1]);
    item.arguments.assign(item.fields[2]);
    item.title.assign(item.fields[3]);
    sink.FileLink(number, item.fields[0], item.path, item.arguments, item.title, columns);
  }
}

template <typename Char>
void CarryOutSeparator(BasicEntrySink<Char>& sink, LineNumber number,
                       std::basic_string_view<Char> line, TextOutput& output) {
  if (line.size() == SeparatorPrefix.size()) {
    Malformed(sink, number, MalformedLine::kSeparatorWithoutName, line, output);
    return;
  }
  sink.FileSeparator(number, line.substr(SeparatorPrefix.size()));
}

}  // namespace

template <typename Char>
void AnswerMalformed(MalformedLine kind, std::basic_string_view<Char> line, TextOutput& output) {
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

template <typename Char>
CommandLoopEnd ReadCommandLines(BasicEntrySink<Char>& sink, LineReader& reader,
                                TextOutput& output) {
  // Where a line that is not handed out in place is kept.
  std::basic_string<Char> storage;
  std::basic_string_view<Char> line;
  ItemText<Char> item;
  while (reader.ReadLine(storage, line)) {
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
