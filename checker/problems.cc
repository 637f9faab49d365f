/*
 * Turns a list that has been read into findings, each with a rule, a place, a message format and
 * the pieces that fill it. FindProblems runs the checks one after another, and they report through
 * one ProblemList, which drops ignored rules and at the end sorts by line. Malformed lines go
 * another way: the findings only point at them, and Explain works out the problem of one when
 * asked. The list that was read and the options must therefore outlive the findings. Message text
 * is put together only in Problem::Message.
 */
#include "checker/problems.h"

#include <algorithm>
#include <iterator>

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
std::size_t FoldedHash(std::string_view text) {
  // The constants are the 32-bit ones, but where std::size_t has 64 bits the products are not cut
  // to 32. That does no harm, since the hash only has to agree with itself within one index.
  std::size_t hash = 2166136261u;
  for (const char c : text) {
    // The folding must be the one CompareButForLetterCase uses: names that compare equal have to
    // hash alike, or the index would not bring them together.
    hash = (hash ^ static_cast<std::size_t>(FoldLetterCase(CodeUnit(c)))) * 16777619u;
  }
  return hash;
}

// The order of SameButForLetterCase's classes, for the index of folded names.
int CompareButForLetterCase(std::string_view a, std::string_view b) {
  // The first pair of folded characters that differ decides, over the length both names have.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const wchar_t x = FoldLetterCase(CodeUnit(a[i]));
    const wchar_t y = FoldLetterCase(CodeUnit(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With no difference so far, the shorter name comes first: "task" before "Tasks". Only names of
  // equal length give 0.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Compares addresses, not ids: a rule counts as ignored when the options hold the very pointer
// that FindRule returns for it.
bool IsIgnored(const CheckOptions& options, const Rule* rule) {
  return std::find(options.ignored.begin(), options.ignored.end(), rule) != options.ignored.end();
}

}  // namespace

class ProblemList {
 public:
  explicit ProblemList(Findings& findings, const CheckOptions& options)
      : findings_(findings), options_(options) {}

  // The message is the format with the pieces in it (concat.h); the pieces must last as long as
  // the list.
  void Add(std::string_view id, Place place, std::string_view format,
           std::initializer_list<Piece> pieces = {}) {
    Add(id, place, format, pieces.begin(), pieces.size());
  }
  void Add(std::string_view id, Place place, std::string_view format, const Piece* pieces,
           std::size_t count);

  // Sorted by line, those of one line in the order they were found: counted by line, then
  // placed, which takes one pass over them whatever their order.
  void Sort() {
    // The comparison is by line alone, so several problems on one line, in whatever order, still
    // count as sorted.
    std::vector<Problem>& problems = findings_.problems_;
    // Most lists' problems are found in the order of their lines already.
    if (std::is_sorted(problems.begin(), problems.end(),
                       [](const Problem& a, const Problem& b) { return a.line < b.line; })) {
      return;
    }
    LineNumber last = 0;
    for (const Problem& problem : problems) last = std::max(last, problem.line);
    // The first place of each line's problems, after counting them one line ahead.
    std::vector<std::size_t> place(last + 2, 0);
    for (const Problem& problem : problems) ++place[problem.line + 1];
    for (std::size_t line = 1; line < place.size(); ++line) place[line] += place[line - 1];
    std::vector<Problem> sorted(problems.size());
    // Each problem takes its line's next place and moves it on by one, so those of one line keep
    // the order in which they were found.
    for (Problem& problem : problems) sorted[place[problem.line]++] = problem;
    problems = std::move(sorted);
  }

 private:
  Findings& findings_;
  const CheckOptions& options_;
};

void ProblemList::Add(std::string_view id, Place place, std::string_view format,
                      const Piece* pieces, std::size_t count) {
  const Rule* rule = FindRule(id);
  // An ignored rule leaves here, before its pieces take room in the findings.
  if (IsIgnored(options_, rule)) return;
  // The pieces usually sit in a temporary list that dies with the call, so the problem points at
  // what Keep returns and not at `pieces`.
  const Piece* first = findings_.pieces_.Keep(pieces, count);
  findings_.problems_.push_back(Problem{rule, place.line, place.column, format, first, count});
}

namespace {

// A C0 control other than NUL (a rule of its own), TAB (a blank) and CR (a line end that is
// none, once per file), or DEL.
bool IsControl(unsigned char c) {
  return (c < 0x20 && c != 0 && c != '\t' && c != '\r') || c == 0x7F;
}

bool IsC1(unsigned char c) { return c >= 0x80 && c < 0xA0; }

// Callers add the result to a column, so they ask only where the marks promise that such a byte is
// there; npos would make a meaningless column.
std::size_t FindByte(std::string_view text, bool (*wanted)(unsigned char)) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (wanted(static_cast<unsigned char>(text[i]))) return i;
  }
  return std::string_view::npos;
}

// The rules about one field's text, wherever it stands; `column` is where the field begins. What
// the marks say is not there is not looked for.
void CheckFieldText(ProblemList& problems, LineNumber line, std::size_t column,
                    std::string_view what, std::string_view text, FieldMarks marks) {
  if ((marks & kMarkBlankAtEnd) != 0) {
    // The mark means that the field has at least one character, so front() may be read. A field
    // with blanks at both ends is reported once, at its start. "a " at column 6 is reported at
    // column 7, its last character.
    const bool at_start = IsBlank(text.front());
    problems.Add(rule::kBlankAtEnd, {line, at_start ? column : column + text.size() - 1},
                 "the {} {} has a blank at its {}, which stays part of it: fields are not trimmed",
                 {what, Piece::Quoted(text), at_start ? "start" : "end"});
  }
  if ((marks & (kMarkNul | kMarkHigh | kMarkControl)) == 0) return;
  if ((marks & kMarkNul) != 0) {
    const std::size_t nul = text.find('\0');
    problems.Add(rule::kNulInField, {line, column + nul},
                 "the {} {} holds a NUL character: the Shell reads it only up to there, {}",
                 {what, Piece::Quoted(text), Piece::Quoted(text.substr(0, nul))});
  }
  // Stays false for a field without high bytes. The search for a control then looks for C1 bytes
  // too, but finds none, as there are none.
  bool utf8 = false;
  if ((marks & kMarkHigh) != 0) {
    utf8 = IsCleanUtf8(text);
    const Place place{line, column + FindByte(text, [](unsigned char c) { return c >= 0x80; })};
    if (utf8) {
      problems.Add(rule::kHighBytes, place,
                   "bytes of 0x80 and above in the {}: the Shell shows {}, one character per "
                   "byte; read as UTF-8 they would be {}",
                   {what, Piece::Quoted(text), Piece::QuotedUtf8(text)});
    } else {
      problems.Add(rule::kHighBytes, place,
                   "bytes of 0x80 and above in the {}: the Shell shows {}, one character per byte",
                   {what, Piece::Quoted(text)});
    }
  }
  // In valid UTF-8, bytes 0x80 to 0x9F are parts of characters (the ellipsis is E2 80 A6), which
  // the rule above names; elsewhere they are C1 controls.
  if ((marks & kMarkControl) == 0 && (utf8 || (marks & kMarkC1) == 0)) return;
  // The test above lets through only a field whose marks promise a match: a C0 control or DEL, or
  // else a C1 byte in text that is not UTF-8. Only the first one is reported, however many the
  // field holds.
  const std::size_t control =
      utf8 ? FindByte(text, IsControl)
           : FindByte(text, [](unsigned char c) { return IsControl(c) || IsC1(c); });
  problems.Add(rule::kControl, {line, column + control},
               "the {} {} holds the control character {}: the Shell keeps it, and no menu "
               "shows it",
               {what, Piece::Quoted(text), Piece::Quoted(text.substr(control, 1))});
}

// Most fields have nothing to report, which their marks tell without reading them.
inline void CheckField(ProblemList& problems, LineNumber line, std::size_t column,
                       std::string_view what, std::string_view text, FieldMarks marks) {
  // This mask must name each mark that CheckFieldText acts on, or the field never gets there.
  // kMarkC1 needs no place in it, since it comes only together with kMarkHigh. Quotes matter in
  // paths only, and CheckLink sees to them.
  if ((marks & (kMarkNul | kMarkHigh | kMarkControl | kMarkBlankAtEnd)) == 0) return;
  CheckFieldText(problems, line, column, what, text, marks);
}

// Inlined in its one caller, the loop over every entry, where most links have nothing to report.
[[gnu::always_inline]] inline void CheckLink(ProblemList& problems, const RecordedItem& item) {
  const LineNumber line = item.line;
  const auto& at = item.columns;
  const std::string_view path = item.path();
  CheckField(problems, line, at.path, "path", path, item.path_marks);
  CheckField(problems, line, at.arguments, "arguments", item.arguments(), item.arguments_marks);
  CheckField(problems, line, at.title, "title", item.title(), item.title_marks);
  // A quoted path has a problem of its own; whether it is absolute was judged without the quotes.
  const bool quoted = (item.path_marks & kMarkQuote) != 0;
  // The two kinds exclude each other, so a path with an unclosed % is not reported as relative a
  // second time. The % is searched for because a quote may stand before it: the kind is judged
  // with quotes aside.
  if (item.path_kind == PathKind::kUnclosedPercent) {
    problems.Add(rule::kUnclosedPercent, {line, at.path + path.find('%')},
                 "the path {} begins with % and has no closing %: no variable is expanded, and "
                 "the path is relative",
                 {Piece::Quoted(path)});
  } else if (item.path_kind == PathKind::kRelative) {
    problems.Add(rule::kRelativePath, {line, at.path},
                 "the path {} is not absolute: the Shell resolves it when the link is made, "
                 "against the folder the installer runs in or the search path",
                 {Piece::Quoted(path)});
  }
  if (quoted) {
    problems.Add(rule::kQuoteInPath, {line, at.path + path.find('"')},
                 "the path {} holds a \": the link keeps no target (fields need no quotes)",
                 {Piece::Quoted(path)});
  }
  // The limit counts the terminating NUL, so a path of 259 characters passes and one of 260 is
  // reported.
  if (path.size() >= kMaxPath) {
    problems.Add(rule::kLongPath, {line, at.path},
                 "the path is {} characters long: from 260 on the link keeps no target",
                 {Piece::Number(path.size())});
  }
  // The quoted path, a blank, the arguments and the terminating NUL.
  const std::size_t command_line = path.size() + item.arguments_size + 4;
  // The 4 is two quotes, the blank and the NUL. A path of 20 characters with arguments of 32743
  // makes 32767 and passes; one character more is reported.
  if (command_line > kMaxCommandLine) {
    problems.Add(rule::kLongCommandLine, {line, at.arguments},
                 "the path and the arguments make a command line of {} characters (the path "
                 "quoted, a blank, the arguments and the NUL): Windows starts a program with "
                 "32767 at most",
                 {Piece::Number(command_line)});
  }
}

// `category` is null for the tasks.
void CheckDuplicates(ProblemList& problems, const std::vector<RecordedItem>& items,
                     const RecordedCategory* category) {
  // The index lives for one call, so links are compared only within their own category or within
  // the tasks. The same link in two categories is no duplicate here.
  HashIndex first_seen;
  first_seen.Reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RecordedItem& item = items[i];
    // Separators may repeat: they never enter the index, so they are not taken for duplicates of
    // each other.
    if (item.separator) continue;
    // The hash only narrows the search; the comparison of path, arguments and title decides, byte
    // for byte, so links that differ in letter case are different. kNone says that no earlier link
    // is the same, and otherwise the result is the earlier link's position in `items`.
    const std::size_t first = first_seen.FindOrAdd(item.key_hash, i, [&](std::size_t seen) {
      const RecordedItem& other = items[seen];
      int relation = other.path().compare(item.path());
      if (relation == 0) relation = other.arguments().compare(item.arguments());
      return relation != 0 ? relation : other.title().compare(item.title());
    });
    if (first == HashIndex::kNone) continue;
    const Piece earlier = Piece::Number(items[first].line);
    if (category != nullptr) {
      problems.Add(rule::kDuplicateLink, {item.line, item.columns.category},
                   "the same link as line {} in the category {}: it shows twice",
                   {earlier, Piece::Quoted(category->name)});
    } else {
      problems.Add(rule::kDuplicateLink, {item.line, item.columns.category},
                   "the same link as line {} in the tasks: it shows twice", {earlier});
    }
  }
}

// The entries of a custom category, or of the tasks where `category` is null.
void CheckEntries(ProblemList& problems, const std::vector<RecordedItem>& items,
                  const RecordedCategory* category) {
  for (const RecordedItem& item : items) {
    if (!item.separator) {
      CheckLink(problems, item);
    } else if (category != nullptr) {
      problems.Add(rule::kSeparatorInCategory, {item.line, item.columns.category},
                   "a separator in the custom category {}: separators are documented for the "
                   "tasks only, and libraries that set jump lists refuse them elsewhere",
                   {Piece::Quoted(category->name)});
    }
  }
  // Runs after the loop over the links. Since the sort keeps the order of finding within a line, a
  // duplicate is listed after the other problems of its line.
  CheckDuplicates(problems, items, category);
}

// Each category must have at least one item and a name that is not empty: the place comes from the
// first item, and the first character of the name is read without a test.
void CheckCategoryNames(ProblemList& problems, const std::vector<RecordedCategory>& categories) {
  HashIndex by_folded_name;
  for (std::size_t at = 0; at < categories.size(); ++at) {
    const RecordedCategory& category = categories[at];
    const LineNumber line = category.items.front().line;
    const Place place{line, category.items.front().columns.category};
    CheckField(problems, line, place.column, "category name", category.name, category.name_marks);
    if (SameButForLetterCase(category.name, "tasks")) {
      problems.Add(rule::kTasksName, place,
                   "the custom category {} shows as a second Tasks header; the user tasks are the "
                   "category -",
                   {Piece::Quoted(category.name)});
    }
    if (category.name.front() == '@') {
      problems.Add(rule::kAtName, place,
                   "the category name {} begins with @: the Shell reads it as an indirect string "
                   "(@file,-id), not as the name to show",
                   {Piece::Quoted(category.name)});
    }
    // What is indexed is the position in `categories`, and the lambda compares the name at an
    // earlier position with this one. Names that are equal to the letter do not meet here as long
    // as each name has one category.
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
  // Left without values: only the first `cut` entries, ten at most, are ever set, and the code
  // below reads no others.
  const RecordedItem* named[kNamed];
  std::size_t cut = 0;
  std::size_t links = 0;
  for (const RecordedCategory& category : categories) {
    for (const RecordedItem& item : category.items) {
      // A separator is no destination. It may be marked kCut as well, and would be counted among
      // the cut links if it were not skipped before the test.
      if (item.separator) continue;
      ++links;
      // `cut` grows with each cut link, also when the room for names is used up: the tenth is kept
      // at named[9], and the eleventh fails the comparison but is still counted.
      if (item.shown == Shown::kCut && cut++ < kNamed) named[cut - 1] = &item;
    }
  }
  // From here on named[0] is set, which the problem's line at the end relies on.
  if (cut == 0) return;
  // The message's parts, each a piece of its own: how many titles it names varies.
  Piece pieces[4 + 5 * kNamed + 3 + 1];
  // Counts the pieces that are really used. Two cut links make 4 + 2 * 5 + 1 = 15 of them; the
  // room is for ten names, the three pieces of the rest and the closing one.
  std::size_t count = 0;
  for (const Piece& piece :
       {Piece::Number(links), Piece(" destinations in the custom categories, and the menu shows "),
        Piece::Number(slots), Piece(": cut are")}) {
    pieces[count++] = piece;
  }
  for (std::size_t i = 0; i < cut && i < kNamed; ++i) {
    for (const Piece& piece : {Piece(i == 0 ? " " : ", "), Piece::Quoted(named[i]->title()),
                               Piece(" (line "), Piece::Number(named[i]->line), Piece(")")}) {
      pieces[count++] = piece;
    }
  }
  // With 13 cut links, ten are named and this adds " and 3 more".
  if (cut > kNamed) {
    for (const Piece& piece : {Piece(" and "), Piece::Number(cut - kNamed), Piece(" more")}) {
      pieces[count++] = piece;
    }
  }
  pieces[count++] = Piece(
      "; categories are committed in name order, so name the most important one to sort first");
  // One pair of braces for each piece, so that a message with a varying number of parts can go
  // through Add. The problem keeps a view of its format, which is why this is a constant that
  // lasts and not a string built here.
  static constexpr std::string_view kMarks =
      "{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}"
      "{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}{}";
  // A larger kNamed needs more pieces; once the braces no longer cover them, the build stops here.
  static_assert(kMarks.size() >= 2 * std::size(pieces));
  // Two characters of format for each piece: 15 pieces take the first 30. The problem stands at
  // the first cut link in commit order, which need not be the first in the file.
  problems.Add(rule::kSlots, {named[0]->line, 0}, kMarks.substr(0, 2 * count), pieces, count);
}

void CheckRemoved(ProblemList& problems, const std::vector<RecordedCategory>& categories,
                  const std::vector<RemovedLink>& removed) {
  // Without removed links there is nothing to compare, and no field is widened for nothing.
  if (removed.empty()) return;
  const auto widened = [](std::string_view bytes) {
    std::wstring wide(bytes.size(), L'\0');
    // Each byte becomes one character of the same value, as the Shell shows it. The cast matters
    // where char is signed: byte E9 has to become 00E9, not a negative value widened to FFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
    return wide;
  };
  // Only custom categories are compared with the removed links; the tasks are not handed to this
  // function.
  for (const RecordedCategory& category : categories) {
    for (const RecordedItem& item : category.items) {
      if (item.separator) continue;
      const std::wstring path = widened(item.path());
      const std::wstring arguments = widened(item.arguments());
      const std::wstring title = widened(item.title());
      for (const RemovedLink& link : removed) {
        if (!IsRemovedLink({path, arguments, title}, {link.path, link.arguments, link.title})) {
          continue;
        }
        problems.Add(rule::kRemoved, {item.line, item.columns.title},
                     "the user removed the link {} from the jump list: the Shell refuses the whole "
                     "category {} while the list holds it",
                     {Piece::Quoted(item.title()), Piece::Quoted(category.name)});
        // One problem for each item is enough, even if more than one removed link matches it.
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
  // An odd last byte belongs to no pair and is left out.
  const std::size_t pairs = head.size() / 2;
  if (pairs < 2) return nullptr;
  std::size_t zero_first = 0;
  std::size_t zero_second = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    // "item" in little-endian UTF-16 is 69 00 74 00 65 00 6D 00: four pairs, no zero in first
    // place and four in second, which is well over a quarter.
    zero_first += head[2 * i] == 0;
    zero_second += head[2 * i + 1] == 0;
  }
  // A quarter of the characters from Latin-1 at least, and no zero on the other side.
  if (zero_first == 0 && zero_second * 4 >= pairs)
    return "little-endian, without a byte-order mark";
  // Plain ASCII text has no zero on either side and fails both tests, because 0 * 4 is less than
  // the two pairs required above. Zeros on both sides fail them as well.
  if (zero_second == 0 && zero_first * 4 >= pairs) return "big-endian, without a byte-order mark";
  return nullptr;
}

// In the order of the fields in an item, because ExplainItemFields takes the name at empty_field -
// 1.
constexpr std::string_view kFieldNames[] = {"category", "path", "arguments", "title"};
// EditsBetween folds the word but not the command, so these must be written in folded form. They
// must also fit its table, which has room for ten characters; "separator" has nine.
constexpr std::string_view kCommandWords[] = {"item", "separator", "exit"};

wchar_t Folded(char c) { return FoldLetterCase(CodeUnit(c)); }

// The edits (a character added, dropped, changed, or two swapped) from `word` to `command`, up to
// three, which stands for more.
std::size_t EditsBetween(std::string_view word, std::string_view command) {
  constexpr std::size_t kMost = 3;
  // Each edit changes the length by one at most, so a larger difference in length already means
  // more than three edits. The table is then not needed.
  if (word.size() > command.size() + kMost || command.size() > word.size() + kMost) return kMost;
  // Three rows of the table of distances, over the command's characters.
  constexpr std::size_t kLongest = 10;
  std::size_t rows[3][kLongest + 1];
  std::size_t* before = rows[0];
  std::size_t* last = rows[1];
  std::size_t* row = rows[2];
  // The row for no characters of the word: reaching j characters of the command takes j additions.
  for (std::size_t j = 0; j <= command.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= word.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= command.size(); ++j) {
      const std::size_t change =
          last[j - 1] + (Folded(word[i - 1]) != static_cast<wchar_t>(command[j - 1]));
      row[j] = std::min({change, last[j] + 1, row[j - 1] + 1});
      // The swap of two neighbours costs one edit, counted from two rows back: "itme" is one edit
      // from "item", not two. The test for i > 1 comes first because `before` holds no values in
      // the first round.
      if (i > 1 && j > 1 && Folded(word[i - 1]) == static_cast<wchar_t>(command[j - 2]) &&
          Folded(word[i - 2]) == static_cast<wchar_t>(command[j - 1])) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // The three rows change roles instead of being copied, and the oldest one is written over in
    // the next round.
    std::size_t* const oldest = before;
    before = last;
    last = row;
    row = oldest;
  }
  // After the last change of roles `last` is the finished row. For an empty word it is still the
  // first row, so the distance is the command's length, cut to three.
  return std::min(last[command.size()], kMost);
}

// "item" and "separator" count only with the blank after them, while "exit" counts whatever
// follows it.
bool StartsWithCommand(std::string_view text) {
  return text.starts_with("item ") || text.starts_with("separator ") || text.starts_with("exit");
}

// Fills `made` with the problem: its rule, place, format and pieces.
void Made(MalformedProblem& made, std::string_view id, Place place, std::string_view format,
          std::initializer_list<Piece> pieces = {}) {
  made.problem.rule = FindRule(id);
  made.problem.line = place.line;
  made.problem.column = place.column;
  made.problem.format = format;
  // The pieces are copied into `made` itself and the problem points there, so a copy of `made`
  // would still point at the first one's pieces. Its room must hold the longest list passed here,
  // which has three pieces.
  std::copy(pieces.begin(), pieces.end(), made.pieces.begin());
  made.problem.pieces = made.pieces.data();
  made.problem.piece_count = pieces.size();
}

void ExplainUnknownCommand(const RecordedMalformed& malformed, MalformedProblem& made) {
  const std::string_view text = malformed.kept_text();
  const Place place{malformed.line, malformed.column};
  // Has to come first: column 0 stands for a blank line, and the code below subtracts 1 from the
  // column.
  if (malformed.column == 0) {
    Made(made, rule::kBlankLine, {malformed.line, 1},
         "an empty line: corvane answers it as an unknown command, though nothing is lost");
    return;
  }
  // What follows the blanks, as far as the line is kept.
  const std::string_view rest =
      malformed.column - 1 < text.size() ? text.substr(malformed.column - 1) : std::string_view();
  // Where the blanks run past the kept text, `rest` is empty. No case below matches then, and the
  // last message is given with an empty word.
  if (malformed.column > 1 && StartsWithCommand(rest)) {
    Made(made, rule::kUnknownCommand, {malformed.line, 1},
         "a blank before the command word: commands begin at the line's first character, so "
         "corvane answers the line as an unknown command and drops it");
    return;
  }
  const std::string_view word = rest.substr(0, rest.find_first_of(" \t,"));
  const bool rem = SameButForLetterCase(word, "rem");
  // "rem" must be the whole word, in any letter case, so "remove" is not taken for a comment. The
  // message quotes the mark alone: two characters for //, one for # or ;.
  if (rest.starts_with("#") || rest.starts_with(";") || rest.starts_with("//") || rem) {
    Made(made, rule::kUnknownCommand, place,
         "{} looks like a comment, but the language has none: corvane answers the line as an "
         "unknown command (--ignore silences rules, not lines)",
         {Piece::Quoted(rem ? word : rest.substr(0, rest.starts_with("//") ? 2 : 1))});
    return;
  }
  for (const std::string_view command : kCommandWords) {
    // Comes before the search for a misspelling, which would offer "item" for "items". For
    // "itemDocs" at column 1 the problem stands at column 5, where the blank is due.
    if (command == "exit" || !rest.starts_with(command)) continue;
    Made(made, rule::kUnknownCommand, {malformed.line, malformed.column + command.size()},
         "{} must be followed by a blank: corvane answers the line as an unknown command and "
         "drops it",
         {Piece::Quoted(command)});
    return;
  }
  std::string_view nearest;
  // Three is where EditsBetween stops counting, so only a command at most two edits away is
  // offered. "seperator" is one edit from "separator"; "Item" is none from "item", and the message
  // then speaks of lower case.
  std::size_t fewest = 3;
  for (const std::string_view command : kCommandWords) {
    const std::size_t edits = EditsBetween(word, command);
    // On a tie the command that stands earlier in kCommandWords is kept.
    if (edits < fewest) {
      fewest = edits;
      nearest = command;
    }
  }
  if (!nearest.empty()) {
    Made(made, rule::kUnknownCommand, place,
         "unknown command {}: did you mean {}? {}corvane answers the line and drops it",
         {Piece::Quoted(word), Piece::Quoted(nearest),
          SameButForLetterCase(word, nearest) ? "Commands are lower case; " : ""});
    return;
  }
  Made(made, rule::kUnknownCommand, place,
       "unknown command {}: a line begins with item, separator or exit, and corvane answers any "
       "other and drops it",
       {Piece::Quoted(word)});
}

// The kept text must begin with "item ", which is cut off here by its length. The causes are tried
// in order and the first that fits gives the message, so an item with five fields and an empty one
// among them is reported for its fifth field.
void ExplainItemFields(const RecordedMalformed& malformed, MalformedProblem& made) {
  // The fields as far as the line is kept.
  const std::string_view rest = malformed.kept_text().substr(std::string_view("item ").size());
  const Place place{malformed.line, malformed.column};
  const Piece fields = Piece::Number(malformed.fields);
  if (malformed.fields > 4) {
    Made(made, rule::kItemFields, place,
         "an item needs four non-empty fields and has {}: a field cannot hold a comma (the fifth "
         "field begins at column {}){}",
         {fields, Piece::Number(malformed.column), Piece::FieldList(rest)});
  } else if (malformed.empty_field != 0) {
    // For "item a,,c,d" there are three fields and empty_field is 2, which names the path. The
    // value 5 lies outside kFieldNames and is worded by itself.
    Made(made, rule::kItemFields, place,
         "an item needs four non-empty fields and has {}: the {} field is empty, and empty "
         "fields vanish{}",
         {fields, malformed.empty_field <= 4 ? kFieldNames[malformed.empty_field - 1] : "fifth",
          Piece::FieldList(rest)});
  } else if (rest.find('\t') != std::string_view::npos) {
    // Only the kept text is searched, so a TAB further along the line leads to the general message
    // at the end.
    Made(made, rule::kItemFields, place,
         "an item needs four non-empty fields and has {}: fields are separated by commas, not "
         "tabs{}",
         {fields, Piece::FieldList(rest)});
  } else if (rest.find(';') != std::string_view::npos) {
    Made(made, rule::kItemFields, place,
         "an item needs four non-empty fields and has {}: fields are separated by commas, not "
         "semicolons{}",
         {fields, Piece::FieldList(rest)});
  } else {
    Made(made, rule::kItemFields, place, "an item needs four non-empty fields and has {}{}",
         {fields, Piece::FieldList(rest)});
  }
}

}  // namespace

// Returns false when there is nothing to show for the line. `made` is then either untouched or
// filled with a problem whose rule is ignored, so callers must go by the result.
bool Findings::Explain(const RecordedMalformed& malformed, MalformedProblem& made) const {
  if (malformed.line == 1 && skip_line_one_) return false;
  switch (malformed.kind) {
    case MalformedLine::kUnknownCommand:
      ExplainUnknownCommand(malformed, made);
      break;
    case MalformedLine::kItemFieldCount:
      ExplainItemFields(malformed, made);
      break;
    case MalformedLine::kSeparatorWithoutName:
      Made(made, rule::kSeparatorName, {malformed.line, malformed.column},
           "a separator needs a category name (separator - for the tasks): corvane answers the "
           "line and drops it");
      break;
  }
  // Asked only now because the rule is known only once the line is explained: an unknown command
  // may turn out to be a blank line, which has a rule of its own.
  return !IsIgnored(*options_, made.problem.rule);
}

// The text is built anew at each call; the problem itself stores only the format and the pieces.
std::string Problem::Message() const {
  std::string text;
  AppendMessage(text, format, pieces, piece_count);
  return text;
}

Findings FindProblems(const ReadList& read, const CheckOptions& options,
                      const std::vector<RemovedLink>& removed) {
  Findings findings;
  // The address is kept, not a copy, and Explain reads the options through it later.
  findings.options_ = &options;
  ProblemList problems(findings, options);
  if (options.has_app_id) {
    if (AppIdTooLong(options.app_id)) {
      problems.Add(rule::kAppIdLength, {},
                   "the AppUserModelId is {} characters long; Windows takes 128 at most",
                   {Piece::Number(options.app_id.size())});
    }
    if (AppIdHasSpace(options.app_id)) {
      // The piece refers to this text, so the findings own it. Being on the heap, it stays where
      // it is when the findings are moved.
      findings.app_id_ = std::make_unique<std::string>(VisibleText(options.app_id));
      problems.Add(
          rule::kAppIdSpace, {},
          "the AppUserModelId \"{}\" contains a space, which Windows does not allow in one",
          {Piece(*findings.app_id_)});
    }
  }
  const RecordedList& list = read.list;
  if (const char* kind = Utf16Kind(read.head)) {
    // Every line of it is malformed for the same reason: one problem says it all.
    problems.Add(rule::kUtf16, {1, 1},
                 "the list is UTF-16 ({}): corvane reads bytes, answers every line as malformed, "
                 "and commits an empty list, which wipes the stored one",
                 {kind});
    // Leaves before malformed_ is set, so the malformed lines are not explained one by one.
    problems.Sort();
    return findings;
  }
  findings.malformed_ = &list.malformed;
  if (read.head.starts_with("\xEF\xBB\xBF")) {
    findings.skip_line_one_ = true;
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
  // The order of the checks is the order in which problems of one line appear: those of the
  // category name come before those of the entry on that line.
  CheckCategoryNames(problems, list.categories);
  for (const RecordedCategory& category : list.categories) {
    CheckEntries(problems, category.items, &category);
  }
  CheckEntries(problems, list.tasks, nullptr);
  ReportSlots(problems, list.categories, options.slots);
  CheckRemoved(problems, list.categories, removed);
  if (read.lines_after_exit > 0) {
    const bool one = read.lines_after_exit == 1;
    problems.Add(rule::kAfterExit, {read.exit_line + 1, 0}, "{}{} after exit (line {}) {} ignored",
                 {Piece::Number(read.lines_after_exit), one ? " line" : " lines",
                  Piece::Number(read.exit_line), one ? "is" : "are"});
  }
  // Malformed lines do not count as entries, so a list with nothing but those is reported as empty
  // too.
  if (list.categories.empty() && list.tasks.empty()) {
    problems.Add(rule::kEmptyList, {},
                 "the list is empty: corvane commits an empty custom list, which hides the "
                 "Recent items and does not bring back what Windows shows by itself");
  }
  problems.Sort();
  return findings;
}

std::array<std::size_t, 3> Findings::Counts() const {
  std::array<std::size_t, 3> counts{};
  ForEach([&counts](const Problem& problem) {
    // The severity is used as an index, so its values must be 0, 1 and 2.
    ++counts[static_cast<std::size_t>(problem.rule->severity)];
  });
  return counts;
}

bool Findings::ReachFailOn(FailOn fail_on) const {
  // Has to be answered first, since the table below has no entry for kNever.
  if (fail_on == FailOn::kNever) return false;
  // Indexed by `fail_on`, so its order must follow the values of FailOn.
  constexpr Severity kLeast[] = {Severity::kError, Severity::kWarning, Severity::kNote};
  const auto least = static_cast<std::size_t>(kLeast[static_cast<std::size_t>(fail_on)]);
  const std::array<std::size_t, 3> counts = Counts();
  // A higher value is taken as the graver severity: starting at warnings, the loop also finds
  // errors.
  for (std::size_t severity = least; severity < counts.size(); ++severity) {
    if (counts[severity] > 0) return true;
  }
  return false;
}

}  // namespace corvane
