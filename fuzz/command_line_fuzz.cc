// Arbitrary bytes, read as UTF-8, as a Windows command line for the splitter. Besides not
// crashing, the arguments must survive being quoted by the runtime's rules and split again, a
// program name can never keep a quote, and a line without quotes splits at its blanks alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/unicode.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "command line fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Left bare when nothing in it needs quoting. Inside quotes, a run of backslashes is doubled where
// a quote (the closing one included) follows it, and every quote gets one more backslash.
std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(2 * backslashes + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// A program name has no escapes: backslashes are plain and quotes only switch quoting.
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + arguments.front() + L"\"";
  for (std::size_t i = 1; i < arguments.size(); ++i) line += L" " + QuoteArgument(arguments[i]);
  return line;
}

std::vector<std::wstring> SplitAtBlanks(std::wstring_view line) {
  std::vector<std::wstring> words(1);
  std::size_t i = 0;
  while (i < line.size() && !IsBlank(line[i])) words.front().push_back(line[i++]);
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    words.emplace_back();
    while (i < line.size() && !IsBlank(line[i])) words.back().push_back(line[i++]);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring line =
      corvane::WideFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::wstring> arguments = corvane::SplitCommandLine(line);
  if (arguments.empty()) Fail("no program name");
  if (arguments.front().find(L'"') != std::wstring::npos) Fail("the program name kept a quote");
  if (line.find(L'"') == std::wstring::npos && arguments != SplitAtBlanks(line)) {
    Fail("a line without quotes was not split at its blanks");
  }
  if (corvane::SplitCommandLine(JoinCommandLine(arguments)) != arguments) {
    Fail("quoting the arguments and splitting again changed them");
  }
  return 0;
}
