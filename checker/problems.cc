#include "checker/problems.h"

#include <algorithm>

#include "checker/concat.h"
#include "checker/hash_index.h"
#include "checker/visible_text.h"
#include "interpreter/commands.h"
#include "jumplist/app_id.h"
#include "jumplist/removed_links.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// Paths the Shell keeps as written are this long at most (MAX_PATH with its terminating NUL).
constexpr std::size_t kMaxPath = 260;
// CreateProcess takes a command line of this many characters, its terminating NUL counted.
constexpr std::size_t kMaxCommandLine = 32767;

// FNV-1a over the folded code units: names that differ only in letter case hash alike.
std::size_t FoldedHash(std::wstring_view text) {
  std::size_t hash = 2166136261u;
  for (const wchar_t c : text)
    hash = (hash ^ static_cast<std::size_t>(FoldLetterCase(c))) * 16777619u;
  return hash;
}

// The order of SameButForLetterCase's classes, for the index of folded names.
int CompareButForLetterCase(std::wstring_view a, std::wstring_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const wchar_t x = FoldLetterCase(a[i]);
    const wchar_t y = FoldLetterCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive and its root (C:\), a UNC name (\\server\share) or a path from an environment variable
// (%ProgramFiles%\...), which the Shell link keeps unexpanded and expands when it runs.
bool IsAbsolutePath(std::wstring_view path) {
  if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && IsSlash(path[2])) return true;
  if (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1])) return true;
  return !path.empty() && path[0] == L'%';
}

class ProblemList {
 public:
  explicit ProblemList(const CheckOptions& options) : options_(options) {}

  // The message is the format with the pieces in it (concat.h).
  void Add(std::string_view id, Place place, std::string_view format,
           std::initializer_list<Piece> pieces = {});

  // Sorted by line, those of one line in the order they were found: counted by line, then
  // placed, which takes one pass over them whatever their order.
  std::vector<Problem> Take() {
    // Most lists' problems are found in the order of their lines already.
    if (std::is_sorted(problems_.begin(), problems_.end(),
                       [](const Problem& a, const Problem& b) { return a.line < b.line; })) {
      return std::move(problems_);
    }
    LineNumber last = 0;
    for (const Problem& problem : problems_) last = std::max(last, problem.line);
    // The first place of each line's problems, after counting them one line ahead.
    std::vector<std::size_t> place(last + 2, 0);
    for (const Problem& problem : problems_) ++place[problem.line + 1];
    for (std::size_t line = 1; line < place.size(); ++line) place[line] += place[line - 1];
    std::vector<Problem> sorted(problems_.size());
    for (Problem& problem : problems_) sorted[place[problem.line]++] = std::move(problem);
    return sorted;
  }

 private:
  const CheckOptions& options_;
  std::vector<Problem> problems_;
};

void ProblemList::Add(std::string_view id, Place place, std::string_view format,
                      std::initializer_list<Piece> pieces) {
  const Rule* rule = FindRule(id);
  if (std::find(options_.ignored.begin(), options_.ignored.end(), rule) != options_.ignored.end()) {
    return;
  }
  Problem& problem = problems_.emplace_back();
  problem.rule = rule;
  problem.line = place.line;
  problem.column = place.column;
  Append(problem.message, format, pieces);
}

// A C0 control other than NUL (a rule of its own), TAB (a blank) and CR (a line end that is
// none, once per file), or DEL.
bool IsControl(wchar_t c) { return (c < 0x20 && c != 0 && c != L'\t' && c != L'\r') || c == 0x7F; }

bool IsC1(wchar_t c) { return c >= 0x80 && c < 0xA0; }

// The rules about one field's text, wherever it stands; `column` is where the field begins.
void CheckField(ProblemList& problems, LineNumber line, std::size_t column, std::string_view what,
                std::wstring_view text) {
  if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) {
    const bool at_start = IsBlank(text.front());
    problems.Add(rule::kBlankAtEnd, {line, at_start ? column : column + text.size() - 1},
                 "the {} {} has a blank at its {}, which stays part of it: fields are not trimmed",
                 {what, Piece::Quoted(text), at_start ? "start" : "end"});
  }
  const std::size_t nul = text.find(L'\0');
  if (nul != std::wstring_view::npos) {
    problems.Add(rule::kNulInField, {line, column + nul},
                 "the {} {} holds a NUL character: the Shell reads it only up to there, {}",
                 {what, Piece::Quoted(text), Piece::Quoted(text.substr(0, nul))});
  }
  const auto high = std::find_if(text.begin(), text.end(), [](wchar_t c) { return c >= 0x80; });
  bool utf8 = false;
  if (high != text.end()) {
    std::string bytes;
    for (wchar_t c : text) bytes.push_back(static_cast<char>(c));
    const std::wstring decoded = WideFromUtf8(bytes);
    utf8 = decoded.find(L'\xFFFD') == std::wstring::npos;
    std::string message =
        Concat("bytes of 0x80 and above in the {}: the Shell shows {}, one character per byte",
               {what, Piece::Quoted(text)});
    if (utf8) Append(message, "; read as UTF-8 they would be {}", {Piece::Quoted(decoded)});
    problems.Add(rule::kHighBytes, {line, column + static_cast<std::size_t>(high - text.begin())},
                 "{}", {message});
  }
  // In valid UTF-8, bytes 0x80 to 0x9F are parts of characters (the ellipsis is E2 80 A6), which
  // the rule above names; elsewhere they are C1 controls.
  const auto control = std::find_if(
      text.begin(), text.end(), [utf8](wchar_t c) { return IsControl(c) || (!utf8 && IsC1(c)); });
  if (control != text.end()) {
    problems.Add(rule::kControl, {line, column + static_cast<std::size_t>(control - text.begin())},
                 "the {} {} holds the control character {}: the Shell keeps it, and no menu "
                 "shows it",
                 {what, Piece::Quoted(text), Piece::Quoted(std::wstring_view(&*control, 1))});
  }
}

void CheckLink(ProblemList& problems, const RecordedItem& item) {
  const LineNumber line = item.line;
  const auto& at = item.columns;
  CheckField(problems, line, at.path, "path", item.path);
  CheckField(problems, line, at.arguments, "arguments", item.arguments);
  CheckField(problems, line, at.title, "title", item.title);
  // A quoted path has a problem of its own; whether it is absolute is judged without the quotes.
  // IsAbsolutePath looks at three characters at most.
  const bool quoted = item.path.find(L'"') != std::wstring::npos;
  wchar_t unquoted[3];
  std::size_t kept = 0;
  for (const wchar_t c : item.path) {
    if (kept == std::size(unquoted)) break;
    if (c != L'"') unquoted[kept++] = c;
  }
  const std::size_t percent = item.path.find(L'%');
  if (kept > 0 && unquoted[0] == L'%' && item.path.find(L'%', percent + 1) == std::wstring::npos) {
    problems.Add(rule::kUnclosedPercent, {line, at.path + percent},
                 "the path {} begins with % and has no closing %: no variable is expanded, and "
                 "the path is relative",
                 {Piece::Quoted(item.path)});
  } else if (!IsAbsolutePath(std::wstring_view(unquoted, kept))) {
    problems.Add(rule::kRelativePath, {line, at.path},
                 "the path {} is not absolute: the Shell resolves it when the link is made, "
                 "against the folder the installer runs in or the search path",
                 {Piece::Quoted(item.path)});
  }
  if (quoted) {
    problems.Add(rule::kQuoteInPath, {line, at.path + item.path.find(L'"')},
                 "the path {} holds a \": the link keeps no target (fields need no quotes)",
                 {Piece::Quoted(item.path)});
  }
  if (item.path.size() >= kMaxPath) {
    problems.Add(rule::kLongPath, {line, at.path},
                 "the path is {} characters long: from 260 on the link keeps no target",
                 {Piece::Number(item.path.size())});
  }
  // The quoted path, a blank, the arguments and the terminating NUL.
  const std::size_t command_line = item.path.size() + item.arguments.size() + 4;
  if (command_line > kMaxCommandLine) {
    problems.Add(rule::kLongCommandLine, {line, at.arguments},
                 "the path and the arguments make a command line of {} characters (the path "
                 "quoted, a blank, the arguments and the NUL): Windows starts a program with "
                 "32767 at most",
                 {Piece::Number(command_line)});
  }
}

void CheckDuplicates(ProblemList& problems, const std::vector<RecordedItem>& items,
                     std::string_view where) {
  HashIndex first_seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RecordedItem& item = items[i];
    if (item.separator) continue;
    const std::size_t hash = HashText(item.title, HashText(item.arguments, HashText(item.path)));
    const std::size_t first = first_seen.FindOrAdd(hash, i, [&](std::size_t seen) {
      const RecordedItem& other = items[seen];
      int relation = other.path.compare(item.path);
      if (relation == 0) relation = other.arguments.compare(item.arguments);
      return relation != 0 ? relation : other.title.compare(item.title);
    });
    if (first != HashIndex::kNone) {
      problems.Add(rule::kDuplicateLink, {item.line, item.columns.category},
                   "the same link as line {} in {}: it shows twice",
                   {Piece::Number(items[first].line), where});
    }
  }
}

void CheckCategoryNames(ProblemList& problems, const std::vector<RecordedCategory>& categories) {
  HashIndex by_folded_name;
  for (std::size_t at = 0; at < categories.size(); ++at) {
    const RecordedCategory& category = categories[at];
    const LineNumber line = category.items.front().line;
    const Place place{line, category.items.front().columns.category};
    CheckField(problems, line, place.column, "category name", category.name);
    if (SameButForLetterCase(category.name, L"tasks")) {
      problems.Add(rule::kTasksName, place,
                   "the custom category {} shows as a second Tasks header; the user tasks are the "
                   "category -",
                   {Piece::Quoted(category.name)});
    }
    if (category.name.front() == L'@') {
      problems.Add(rule::kAtName, place,
                   "the category name {} begins with @: the Shell reads it as an indirect string "
                   "(@file,-id), not as the name to show",
                   {Piece::Quoted(category.name)});
    }
    const std::size_t first =
        by_folded_name.FindOrAdd(FoldedHash(category.name), at, [&](std::size_t seen) {
          return CompareButForLetterCase(categories[seen].name, category.name);
        });
    if (first != HashIndex::kNone) {
      // Reported at whichever of the two comes later in the file.
      const RecordedCategory& other = categories[first];
      const LineNumber other_line = other.items.front().line;
      problems.Add(rule::kCaseOnly, line > other_line ? place : Place{other_line, 0},
                   "the categories {} (line {}) and {} (line {}) differ only in letter case: they "
                   "are two categories",
                   {Piece::Quoted(other.name), Piece::Number(other_line),
                    Piece::Quoted(category.name), Piece::Number(line)});
    }
  }
}

// What the reading cut (ListRecorder::TakeList): destinations are the links of the custom
// categories in commit order, cut from the bottom.
void ReportSlots(ProblemList& problems, const std::vector<RecordedCategory>& categories,
                 std::size_t slots) {
  // The message names the first few that are cut, and counts the rest.
  constexpr std::size_t kNamed = 10;
  const RecordedItem* named[kNamed];
  std::size_t cut = 0;
  std::size_t links = 0;
  for (const RecordedCategory& category : categories) {
    for (const RecordedItem& item : category.items) {
      if (item.separator) continue;
      ++links;
      if (item.shown == Shown::kCut && cut++ < kNamed) named[cut - 1] = &item;
    }
  }
  if (cut == 0) return;
  std::string message =
      Concat("{} destinations in the custom categories, and the menu shows {}: cut are",
             {Piece::Number(links), Piece::Number(slots)});
  for (std::size_t i = 0; i < cut && i < kNamed; ++i) {
    Append(message, "{}{} (line {})",
           {i == 0 ? " " : ", ", Piece::Quoted(named[i]->title), Piece::Number(named[i]->line)});
  }
  if (cut > kNamed) Append(message, " and {} more", {Piece::Number(cut - kNamed)});
  message +=
      "; categories are committed in name order, so name the most important one to sort first";
  problems.Add(rule::kSlots, {named[0]->line, 0}, "{}", {message});
}

bool SameRemovedLink(const RecordedItem& item, const RemovedLink& removed) {
  return IsRemovedLink({item.path, item.arguments, item.title},
                       {removed.path, removed.arguments, removed.title});
}

void CheckRemoved(ProblemList& problems, const std::vector<RecordedCategory>& categories,
                  const std::vector<RemovedLink>& removed) {
  for (const RecordedCategory& category : categories) {
    for (const RecordedItem& item : category.items) {
      if (item.separator) continue;
      for (const RemovedLink& link : removed) {
        if (!SameRemovedLink(item, link)) continue;
        problems.Add(rule::kRemoved, {item.line, item.columns.title},
                     "the user removed the link {} from the jump list: the Shell refuses the whole "
                     "category {} while the list holds it",
                     {Piece::Quoted(item.title), Piece::Quoted(category.name)});
        break;
      }
    }
  }
}

// UTF-16 written by Windows tools: a byte-order mark, or zero bytes on one side of the pairs only,
// as text with characters of Latin-1 among others (日本 is E5 65 2C 67) has them.
const char* Utf16Kind(std::string_view head) {
  if (head.starts_with("\xFF\xFE")) return "little-endian, with a byte-order mark";
  if (head.starts_with("\xFE\xFF")) return "big-endian, with a byte-order mark";
  const std::size_t pairs = head.size() / 2;
  if (pairs < 2) return nullptr;
  std::size_t zero_first = 0;
  std::size_t zero_second = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    zero_first += head[2 * i] == 0;
    zero_second += head[2 * i + 1] == 0;
  }
  // A quarter of the characters from Latin-1 at least, and no zero on the other side.
  if (zero_first == 0 && zero_second * 4 >= pairs)
    return "little-endian, without a byte-order mark";
  if (zero_second == 0 && zero_first * 4 >= pairs) return "big-endian, without a byte-order mark";
  return nullptr;
}

constexpr std::string_view kFieldNames[] = {"category", "path", "arguments", "title"};
constexpr std::wstring_view kCommandWords[] = {L"item", L"separator", L"exit"};

// The edits (a character added, dropped, changed, or two swapped) from `word` to `command`, up to
// three, which stands for more.
std::size_t EditsBetween(std::wstring_view word, std::wstring_view command) {
  constexpr std::size_t kMost = 3;
  if (word.size() > command.size() + kMost || command.size() > word.size() + kMost) return kMost;
  // Three rows of the table of distances, over the command's characters.
  constexpr std::size_t kLongest = 10;
  std::size_t rows[3][kLongest + 1];
  std::size_t* before = rows[0];
  std::size_t* last = rows[1];
  std::size_t* row = rows[2];
  for (std::size_t j = 0; j <= command.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= word.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= command.size(); ++j) {
      const std::size_t change = last[j - 1] + (FoldLetterCase(word[i - 1]) != command[j - 1]);
      row[j] = std::min({change, last[j] + 1, row[j - 1] + 1});
      if (i > 1 && j > 1 && FoldLetterCase(word[i - 1]) == command[j - 2] &&
          FoldLetterCase(word[i - 2]) == command[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    std::size_t* const oldest = before;
    before = last;
    last = row;
    row = oldest;
  }
  return std::min(last[command.size()], kMost);
}

bool StartsWithCommand(std::wstring_view text) {
  return text.starts_with(L"item ") || text.starts_with(L"separator ") || text.starts_with(L"exit");
}

void ReportUnknownCommand(ProblemList& problems, const RecordedMalformed& malformed,
                          std::wstring_view text) {
  const Place place{malformed.line, malformed.column};
  if (malformed.column == 0) {
    problems.Add(rule::kBlankLine, {malformed.line, 1},
                 "an empty line: corvane answers it as an unknown command, though nothing is lost");
    return;
  }
  // What follows the blanks, as far as the line is kept.
  const std::wstring_view rest =
      malformed.column - 1 < text.size() ? text.substr(malformed.column - 1) : std::wstring_view();
  if (malformed.column > 1 && StartsWithCommand(rest)) {
    problems.Add(rule::kUnknownCommand, {malformed.line, 1},
                 "a blank before the command word: commands begin at the line's first character, "
                 "so corvane answers the line as an unknown command and drops it");
    return;
  }
  const std::wstring_view word = rest.substr(0, rest.find_first_of(L" \t,"));
  const bool rem = SameButForLetterCase(word, L"rem");
  if (rest.starts_with(L"#") || rest.starts_with(L";") || rest.starts_with(L"//") || rem) {
    problems.Add(rule::kUnknownCommand, place,
                 "{} looks like a comment, but the language has none: corvane answers the line "
                 "as an unknown command (--ignore silences rules, not lines)",
                 {Piece::Quoted(rem ? word : rest.substr(0, rest.starts_with(L"//") ? 2 : 1))});
    return;
  }
  for (const std::wstring_view command : kCommandWords) {
    if (command == L"exit" || !rest.starts_with(command)) continue;
    problems.Add(rule::kUnknownCommand, {malformed.line, malformed.column + command.size()},
                 "{} must be followed by a blank: corvane answers the line as an unknown command "
                 "and drops it",
                 {Piece::Quoted(command)});
    return;
  }
  std::wstring_view nearest;
  std::size_t fewest = 3;
  for (const std::wstring_view command : kCommandWords) {
    const std::size_t edits = EditsBetween(word, command);
    if (edits < fewest) {
      fewest = edits;
      nearest = command;
    }
  }
  if (!nearest.empty()) {
    problems.Add(rule::kUnknownCommand, place,
                 "unknown command {}: did you mean {}? {}corvane answers the line and drops it",
                 {Piece::Quoted(word), Piece::Quoted(nearest),
                  SameButForLetterCase(word, nearest) ? "Commands are lower case; " : ""});
    return;
  }
  problems.Add(rule::kUnknownCommand, place,
               "unknown command {}: a line begins with item, separator or exit, and corvane "
               "answers any other and drops it",
               {Piece::Quoted(word)});
}

void ReportItemFields(ProblemList& problems, const RecordedMalformed& malformed,
                      std::wstring_view text) {
  const std::wstring_view rest = text.substr(ItemPrefix.size());
  std::string message =
      Concat("an item needs four non-empty fields and has {}", {Piece::Number(malformed.fields)});
  if (malformed.fields > 4) {
    Append(message, ": a field cannot hold a comma (the fifth field begins at column {})",
           {Piece::Number(malformed.column)});
  } else if (malformed.empty_field != 0) {
    Append(message, ": the {} field is empty, and empty fields vanish",
           {malformed.empty_field <= 4 ? kFieldNames[malformed.empty_field - 1] : "fifth"});
  } else if (rest.find(L'\t') != std::wstring_view::npos) {
    message += ": fields are separated by commas, not tabs";
  } else if (rest.find(L';') != std::wstring_view::npos) {
    message += ": fields are separated by commas, not semicolons";
  }
  // The fields as far as the line is kept.
  std::size_t quoted = 0;
  for (std::size_t start = 0; start < rest.size();) {
    std::size_t comma = rest.find(L',', start);
    if (comma == std::wstring_view::npos) comma = rest.size();
    if (comma > start) {
      Append(message, "{}{}",
             {quoted++ == 0 ? "; the fields: " : ", ",
              Piece::Quoted(rest.substr(start, comma - start))});
    }
    start = comma + 1;
  }
  problems.Add(rule::kItemFields, {malformed.line, malformed.column}, "{}", {message});
}

void ReportMalformed(ProblemList& problems, const RecordedMalformed& malformed,
                     std::wstring_view text) {
  switch (malformed.kind) {
    case MalformedLine::kUnknownCommand:
      ReportUnknownCommand(problems, malformed, text);
      return;
    case MalformedLine::kItemFieldCount:
      ReportItemFields(problems, malformed, text);
      return;
    case MalformedLine::kSeparatorWithoutName:
      problems.Add(rule::kSeparatorName, {malformed.line, malformed.column},
                   "a separator needs a category name (separator - for the tasks): corvane "
                   "answers the line and drops it");
      return;
  }
}

}  // namespace

std::vector<Problem> FindProblems(const ReadList& read, const CheckOptions& options,
                                  const std::vector<RemovedLink>& removed) {
  ProblemList problems(options);
  if (options.has_app_id) {
    if (AppIdTooLong(options.app_id)) {
      problems.Add(rule::kAppIdLength, {},
                   "the AppUserModelId is {} characters long; Windows takes 128 at most",
                   {Piece::Number(options.app_id.size())});
    }
    if (AppIdHasSpace(options.app_id)) {
      problems.Add(rule::kAppIdSpace, {},
                   "the AppUserModelId {} contains a space, which Windows does not allow in one",
                   {Piece::Quoted(options.app_id)});
    }
  }
  const RecordedList& list = read.list;
  if (const char* kind = Utf16Kind(read.head)) {
    // Every line of it is malformed for the same reason: one problem says it all.
    problems.Add(rule::kUtf16, {1, 1},
                 "the list is UTF-16 ({}): corvane reads bytes, answers every line as malformed, "
                 "and commits an empty list, which wipes the stored one",
                 {kind});
    return problems.Take();
  }
  if (read.head.starts_with("\xEF\xBB\xBF")) {
    problems.Add(rule::kUtf8Bom, {1, 1},
                 "the list begins with a UTF-8 byte-order mark: corvane reads the first line as "
                 "an unknown command and drops it");
  }
  if (read.lone_cr.line != 0) {
    problems.Add(rule::kCrLineEnds, read.lone_cr,
                 "a CR that no LF follows: CR line ends are not line ends, so corvane reads the "
                 "lines around it as one (reported once per file)");
  }
  if (read.lines_after_ctrl_z > 0) {
    const bool one = read.lines_after_ctrl_z == 1;
    problems.Add(
        rule::kAfterCtrlZ, read.ctrl_z,
        "a Ctrl-Z byte (0x1A) ends the input here: corvane reads no further, and the {}{} "
        "after it {} lost",
        {Piece::Number(read.lines_after_ctrl_z), one ? " line" : " lines", one ? "is" : "are"});
  }
  for (const RecordedMalformed& malformed : list.malformed) {
    // After a UTF-8 byte-order mark, the first line's answer is that rule's.
    if (malformed.line == 1 && read.head.starts_with("\xEF\xBB\xBF")) continue;
    ReportMalformed(problems, malformed, list.MalformedText(malformed));
  }
  CheckCategoryNames(problems, list.categories);
  for (const RecordedCategory& category : list.categories) {
    for (const RecordedItem& item : category.items) {
      if (item.separator) {
        problems.Add(rule::kSeparatorInCategory, {item.line, item.columns.category},
                     "a separator in the custom category {}: separators are documented for the "
                     "tasks only, and libraries that set jump lists refuse them elsewhere",
                     {Piece::Quoted(category.name)});
      } else {
        CheckLink(problems, item);
      }
    }
    CheckDuplicates(problems, category.items,
                    Concat("the category {}", {Piece::Quoted(category.name)}));
  }
  for (const RecordedItem& item : list.tasks) {
    if (!item.separator) CheckLink(problems, item);
  }
  CheckDuplicates(problems, list.tasks, "the tasks");
  ReportSlots(problems, list.categories, options.slots);
  CheckRemoved(problems, list.categories, removed);
  if (read.lines_after_exit > 0) {
    const bool one = read.lines_after_exit == 1;
    problems.Add(rule::kAfterExit, {read.exit_line + 1, 0}, "{}{} after exit (line {}) {} ignored",
                 {Piece::Number(read.lines_after_exit), one ? " line" : " lines",
                  Piece::Number(read.exit_line), one ? "is" : "are"});
  }
  if (list.categories.empty() && list.tasks.empty()) {
    problems.Add(rule::kEmptyList, {},
                 "the list is empty: corvane commits an empty custom list, which hides the "
                 "Recent items and does not bring back what Windows shows by itself");
  }
  return problems.Take();
}

bool ReachesFailOn(const std::vector<Problem>& problems, FailOn fail_on) {
  if (fail_on == FailOn::kNever) return false;
  constexpr Severity kLeast[] = {Severity::kError, Severity::kWarning, Severity::kNote};
  const Severity least = kLeast[static_cast<std::size_t>(fail_on)];
  return std::any_of(problems.begin(), problems.end(),
                     [least](const Problem& p) { return p.rule->severity >= least; });
}

}  // namespace corvane
