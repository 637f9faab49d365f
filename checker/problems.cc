#include "checker/problems.h"

#include <algorithm>

#include "checker/concat.h"
#include "checker/hash_index.h"
#include "checker/visible_text.h"
#include "jumplist/app_id.h"
#include "jumplist/removed_links.h"
#include "platform/unicode.h"

namespace corvane {

namespace {

// Paths the Shell keeps as written are this long at most (MAX_PATH with its terminating NUL).
constexpr std::size_t kMaxPath = 260;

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
  void Add(std::string_view id, LineNumber line, std::string_view format,
           std::initializer_list<Piece> pieces = {});

  // Sorted by line, those of one line in the order they were found: counted by line, then
  // placed, which takes one pass over them whatever their order.
  std::vector<Problem> Take() {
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

void ProblemList::Add(std::string_view id, LineNumber line, std::string_view format,
                      std::initializer_list<Piece> pieces) {
  const Rule* rule = FindRule(id);
  if (std::find(options_.ignored.begin(), options_.ignored.end(), rule) != options_.ignored.end()) {
    return;
  }
  Problem& problem = problems_.emplace_back();
  problem.rule = rule;
  problem.line = line;
  Append(problem.message, format, pieces);
}

// The rules about one field's text, wherever it stands.
void CheckField(ProblemList& problems, LineNumber line, std::string_view what,
                std::wstring_view text) {
  if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) {
    problems.Add(rule::kBlankAtEnd, line,
                 "the {} {} has a blank at its {}, which stays part of it: fields are not trimmed",
                 {what, Piece::Quoted(text), IsBlank(text.front()) ? "start" : "end"});
  }
  const std::size_t nul = text.find(L'\0');
  if (nul != std::wstring_view::npos) {
    problems.Add(rule::kNulInField, line,
                 "the {} {} holds a NUL character: the Shell reads it only up to there, {}",
                 {what, Piece::Quoted(text), Piece::Quoted(text.substr(0, nul))});
  }
  if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x80; })) {
    std::string bytes;
    for (wchar_t c : text) bytes.push_back(static_cast<char>(c));
    const std::wstring decoded = WideFromUtf8(bytes);
    std::string message =
        Concat("bytes of 0x80 and above in the {}: the Shell shows {}, one character per byte",
               {what, Piece::Quoted(text)});
    if (decoded.find(L'\xFFFD') == std::wstring::npos) {
      Append(message, "; read as UTF-8 they would be {}", {Piece::Quoted(decoded)});
    }
    problems.Add(rule::kHighBytes, line, "{}", {message});
  }
}

void CheckLink(ProblemList& problems, const RecordedItem& item) {
  CheckField(problems, item.line, "path", item.path);
  CheckField(problems, item.line, "arguments", item.arguments);
  CheckField(problems, item.line, "title", item.title);
  // A quoted path has a problem of its own; whether it is absolute is judged without the quotes.
  // IsAbsolutePath looks at three characters at most.
  const bool quoted = item.path.find(L'"') != std::wstring::npos;
  wchar_t unquoted[3];
  std::size_t kept = 0;
  for (const wchar_t c : item.path) {
    if (kept == std::size(unquoted)) break;
    if (c != L'"') unquoted[kept++] = c;
  }
  if (!IsAbsolutePath(std::wstring_view(unquoted, kept))) {
    problems.Add(rule::kRelativePath, item.line,
                 "the path {} is not absolute: the Shell resolves it when the link is made, "
                 "against the folder the installer runs in or the search path",
                 {Piece::Quoted(item.path)});
  }
  if (quoted) {
    problems.Add(rule::kQuoteInPath, item.line,
                 "the path {} holds a \": the link keeps no target (fields need no quotes)",
                 {Piece::Quoted(item.path)});
  }
  if (item.path.size() >= kMaxPath) {
    problems.Add(rule::kLongPath, item.line,
                 "the path is {} characters long: from 260 on the link keeps no target",
                 {Piece::Number(item.path.size())});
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
      problems.Add(rule::kDuplicateLink, item.line,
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
    CheckField(problems, line, "category name", category.name);
    if (SameButForLetterCase(category.name, L"tasks")) {
      problems.Add(rule::kTasksName, line,
                   "the custom category {} shows as a second Tasks header; the user tasks are the "
                   "category -",
                   {Piece::Quoted(category.name)});
    }
    if (category.name.front() == L'@') {
      problems.Add(rule::kAtName, line,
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
      problems.Add(rule::kCaseOnly, line > other_line ? line : other_line,
                   "the categories {} (line {}) and {} (line {}) differ only in letter case: they "
                   "are two categories",
                   {Piece::Quoted(other.name), Piece::Number(other_line),
                    Piece::Quoted(category.name), Piece::Number(line)});
    }
  }
}

// Destinations are counted over the custom categories in commit order, links only, and cut from
// the bottom; a separator shows only if a link that shows follows it in its category.
void MarkSlots(ProblemList& problems, std::vector<RecordedCategory>& categories,
               std::size_t slots) {
  // The message names the first few that are cut, and counts the rest.
  constexpr std::size_t kNamed = 10;
  const RecordedItem* named[kNamed];
  std::size_t cut = 0;
  std::size_t links = 0;
  for (RecordedCategory& category : categories) {
    for (RecordedItem& item : category.items) {
      if (item.separator) continue;
      item.shown = links < slots;
      ++links;
      if (!item.shown && cut++ < kNamed) named[cut - 1] = &item;
    }
    bool link_follows = false;
    for (auto item = category.items.rbegin(); item != category.items.rend(); ++item) {
      if (item->separator) {
        item->shown = link_follows;
      } else {
        link_follows = link_follows || item->shown;
      }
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
  problems.Add(rule::kSlots, named[0]->line, "{}", {message});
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
        problems.Add(rule::kRemoved, item.line,
                     "the user removed the link {} from the jump list: the Shell refuses the whole "
                     "category {} while the list holds it",
                     {Piece::Quoted(item.title), Piece::Quoted(category.name)});
        break;
      }
    }
  }
}

// UTF-16 written by Windows tools: a byte-order mark, or ASCII text with a zero byte beside
// every character.
const char* Utf16Kind(std::string_view head) {
  if (head.starts_with("\xFF\xFE")) return "little-endian, with a byte-order mark";
  if (head.starts_with("\xFE\xFF")) return "big-endian, with a byte-order mark";
  const std::size_t pairs = head.size() / 2;
  if (pairs < 2) return nullptr;
  bool little = true;
  bool big = true;
  for (std::size_t i = 0; i < pairs; ++i) {
    const char first = head[2 * i];
    const char second = head[2 * i + 1];
    little = little && first != 0 && second == 0;
    big = big && first == 0 && second != 0;
  }
  if (little) return "little-endian, without a byte-order mark";
  if (big) return "big-endian, without a byte-order mark";
  return nullptr;
}

std::string FirstLineOf(std::string_view answer) {
  return VisibleBytes(answer.substr(0, answer.find('\n')));
}

}  // namespace

std::vector<Problem> FindProblems(ReadList& read, const CheckOptions& options,
                                  const std::vector<RemovedLink>& removed) {
  ProblemList problems(options);
  if (options.has_app_id) {
    if (AppIdTooLong(options.app_id)) {
      problems.Add(rule::kAppIdLength, 0,
                   "the AppUserModelId is {} characters long; Windows takes 128 at most",
                   {Piece::Number(options.app_id.size())});
    }
    if (AppIdHasSpace(options.app_id)) {
      problems.Add(rule::kAppIdSpace, 0,
                   "the AppUserModelId {} contains a space, which Windows does not allow in one",
                   {Piece::Quoted(options.app_id)});
    }
  }
  RecordedList& list = read.list;
  if (const char* kind = Utf16Kind(read.head)) {
    // Every line of it is malformed for the same reason: one problem says it all.
    problems.Add(rule::kUtf16, 1,
                 "the list is UTF-16 ({}): corvane reads bytes, answers every line as malformed, "
                 "and commits an empty list, which wipes the stored one",
                 {kind});
    return problems.Take();
  }
  if (read.head.starts_with("\xEF\xBB\xBF")) {
    problems.Add(rule::kUtf8Bom, 1,
                 "the list begins with a UTF-8 byte-order mark: corvane reads the first line as "
                 "an unknown command and drops it");
  }
  for (const RecordedMalformed& malformed : list.malformed) {
    // Why, in the order of MalformedLine.
    static constexpr std::string_view kWhy[] = {
        "no command word (item, separator, exit) in lower case at the line's start",
        "an item needs four non-empty fields, and empty fields vanish (so an empty arguments "
        "field makes one too few)",
        "a separator needs a category name",
    };
    problems.Add(rule::kMalformed, malformed.line,
                 "corvane answers \"{}\": {}; the line is dropped",
                 {FirstLineOf(malformed.answer), kWhy[static_cast<std::size_t>(malformed.kind)]});
  }
  CheckCategoryNames(problems, list.categories);
  for (const RecordedCategory& category : list.categories) {
    for (const RecordedItem& item : category.items) {
      if (item.separator) {
        problems.Add(rule::kSeparatorInCategory, item.line,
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
  MarkSlots(problems, list.categories, options.slots);
  CheckRemoved(problems, list.categories, removed);
  if (read.lines_after_exit > 0) {
    const bool one = read.lines_after_exit == 1;
    problems.Add(rule::kAfterExit, read.exit_line + 1, "{}{} after exit (line {}) {} ignored",
                 {Piece::Number(read.lines_after_exit), one ? " line" : " lines",
                  Piece::Number(read.exit_line), one ? "is" : "are"});
  }
  if (list.categories.empty() && list.tasks.empty()) {
    problems.Add(rule::kEmptyList, 0,
                 "the list is empty: corvane commits an empty custom list, which hides the "
                 "Recent items and does not bring back what Windows shows by itself");
  }
  return problems.Take();
}

bool ReachesFailOn(const std::vector<Problem>& problems, FailOn fail_on) {
  if (fail_on == FailOn::kNever) return false;
  const Severity least = fail_on == FailOn::kWarning ? Severity::kWarning : Severity::kError;
  return std::any_of(problems.begin(), problems.end(),
                     [least](const Problem& p) { return p.rule->severity >= least; });
}

}  // namespace corvane
