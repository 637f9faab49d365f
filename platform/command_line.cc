/*
 * Cuts a raw command line into arguments in a single left-to-right pass. SplitCommandLine takes
 * the program name first, then alternates between skipping blanks and reading one argument. Both
 * readers append to the caller's string and return the index where they stopped, which is all that
 * carries over.
 */
#include "platform/command_line.h"

namespace corvane {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program name: quotes switch quoting and are dropped, backslashes are plain characters.
std::size_t ReadProgramName(std::wstring_view line, std::wstring& name) {
  bool quoted = false;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      name.push_back(c);
    }
  }
  return i;
}

std::size_t ReadArgument(std::wstring_view line, std::size_t i, std::wstring& argument) {
  bool quoted = false;
  while (i < line.size()) {
    const wchar_t c = line[i];
    if (c == L'\\') {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == L'\\') {
        ++backslashes;
        ++i;
      }
      // Backslashes escape only in front of a quote: three and a quote give one backslash and a
      // literal quote, two give one backslash and a quote that switches quoting.
      if (i < line.size() && line[i] == L'"') {
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument.push_back(L'"');
          ++i;
        }
        // With an even run the quote is handled below like any other quote.
      } else {
        argument.append(backslashes, L'\\');
      }
      continue;
    }
    if (c == L'"') {
      // Inside quotes a doubled quote is one literal quote and quoting stays on, so "a""b" gives
      // a"b.
      if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
        argument.push_back(L'"');
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    if (!quoted && IsBlank(c)) break;
    argument.push_back(c);
    ++i;
  }
  return i;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> arguments(1);
  std::size_t i = ReadProgramName(line, arguments.front());
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    // Added before reading, so that "" still leaves an empty argument.
    arguments.emplace_back();
    i = ReadArgument(line, i, arguments.back());
  }
  return arguments;
}

}  // namespace corvane
