#include "checker/list_recorder.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "interpreter/categories.h"
#include "interpreter/commands.h"

namespace corvane {

namespace {

constexpr std::array<FieldMarks, 256> kByteMarks = [] {
  std::array<FieldMarks, 256> marks{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    FieldMarks& mark = marks[byte];
    if (byte == 0) {
      mark = kMarkNul;
    } else if (byte == '\t' || byte == '\r') {
      mark = kMarkTabOrCr;
    } else if (byte < 0x20 || byte == 0x7F) {
      mark = kMarkControl;
    } else if (byte >= 0x80) {
      mark = byte < 0xA0 ? kMarkHigh | kMarkC1 : kMarkHigh;
    } else if (byte == '"') {
      mark = kMarkQuote;
    }
  }
  return marks;
}();

// What the bytes of a text hold, each looked up.
FieldMarks ExactMarks(const char* text, std::size_t size) {
  FieldMarks marks = 0;
  for (std::size_t at = 0; at < size; ++at)
    marks |= kByteMarks[static_cast<unsigned char>(text[at])];
  return marks;
}

// Two words, which the compiler takes as one vector where the machine has them (natively, 16
// bytes at once) and as two words elsewhere.
using WordPair = HashWord __attribute__((vector_size(2 * sizeof(HashWord))));

// A field kept, with what its bytes hold and its hash, in the one pass over it. Most fields are
// printable ASCII, which two words at a time tell (a quote aside); only where they do not is each
// byte looked up.
FieldMarks KeepAndMark(std::string_view text, char* out, TextHasher& hasher) {
  constexpr HashWord kOnes = ~HashWord{0} / 0xFF;
  constexpr HashWord kHighBits = kOnes * 0x80;
  const char* in = text.data();
  const std::size_t size = text.size();
  // Once no byte is 0x80 or above (`high` tells), sums that cannot carry from one byte to the next
  // tell the rest: a byte plus 0x60 reaches 0x80 where it is at least a space, plus 1 where it is
  // DEL, and the byte xor the quote plus 0x7F where it is no quote.
  WordPair high = {0, 0};
  WordPair from_space = ~high;
  WordPair del = high;
  WordPair no_quote = ~high;
  // Kept in a local, which the stores into the field cannot alias.
  TextHasher hash = hasher;
  // The pair, and its words as they are in the field: the hash reads them as words, where taking
  // them out of a vector would cost more than reading them again.
  const auto mark = [&](const WordPair& pair, const char* first, const char* second) {
    high |= pair;
    from_space &= pair + kOnes * 0x60;
    del |= pair + kOnes;
    no_quote &= (pair ^ (kOnes * '"')) + kOnes * 0x7F;
    HashWord word;
    std::memcpy(&word, first, sizeof word);
    hash.AddWord(word);
    std::memcpy(&word, second, sizeof word);
    hash.AddWord(word);
  };
  const auto copy_and_mark = [&](std::size_t at) {
    WordPair pair;
    std::memcpy(&pair, in + at, sizeof pair);
    std::memcpy(out + at, &pair, sizeof pair);
    mark(pair, in + at, in + at + sizeof(HashWord));
  };
  // Bytes taken twice, where the last two words overlap the ones before, change neither the marks
  // nor the hash of a text of the same size.
  FieldMarks marks = 0;
  if (size >= sizeof(HashWord)) {
    if (size >= sizeof(WordPair)) {
      std::size_t at = 0;
      for (; at + sizeof(WordPair) <= size; at += sizeof(WordPair)) copy_and_mark(at);
      if (at != size) copy_and_mark(size - sizeof(WordPair));
    } else {
      HashWord first;
      HashWord last;
      std::memcpy(&first, in, sizeof first);
      std::memcpy(&last, in + size - sizeof last, sizeof last);
      std::memcpy(out, &first, sizeof first);
      std::memcpy(out + size - sizeof last, &last, sizeof last);
      mark(WordPair{first, last}, in, in + size - sizeof last);
    }
    // The words took every byte; the length ends the hash.
    hash.AddWord(size);
    const WordPair outside = high | ~from_space | del;
    if (((outside[0] | outside[1]) & kHighBits) == 0) {
      if ((no_quote[0] & no_quote[1] & kHighBits) != kHighBits) marks = kMarkQuote;
    } else {
      marks = ExactMarks(out, size);
    }
  } else {
    // Too short for a word: each byte is looked up.
    for (std::size_t at = 0; at < size; ++at) out[at] = in[at];
    hash.EndText(TextHasher::LastWord(in, size), size);
    marks = ExactMarks(out, size);
  }
  hasher = hash;
  if (size != 0 && (IsBlank(out[0]) || IsBlank(out[size - 1]))) marks |= kMarkBlankAtEnd;
  return marks;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsSlash(char c) { return c == '\\' || c == '/'; }

}  // namespace

PathKind PathKindOf(std::string_view path) {
  // A drive and its root, as nearly every path begins, with no quote among them.
  if (path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' && IsSlash(path[2])) {
    return PathKind::kAbsolute;
  }
  // Three characters at most tell, quotes aside.
  char unquoted[3];
  std::size_t kept = 0;
  for (const char c : path) {
    if (kept == std::size(unquoted)) break;
    if (c != '"') unquoted[kept++] = c;
  }
  if (kept > 0 && unquoted[0] == '%') {
    const std::size_t percent = path.find('%');
    return path.find('%', percent + 1) == std::string_view::npos ? PathKind::kUnclosedPercent
                                                                 : PathKind::kAbsolute;
  }
  if (kept == 3 && IsLetter(unquoted[0]) && unquoted[1] == ':' && IsSlash(unquoted[2])) {
    return PathKind::kAbsolute;
  }
  if (kept >= 2 && IsSlash(unquoted[0]) && IsSlash(unquoted[1])) return PathKind::kAbsolute;
  return PathKind::kRelative;
}

RecordedItem& ListRecorder::NewItem(std::string_view name) {
  if (IsUserTasks(name)) return list_.tasks.emplace_back();
  std::vector<RecordedCategory>& categories = list_.categories;
  std::size_t found = index_.FindOrAdd(HashText(name), categories.size(), [&](std::size_t at) {
    return categories[at].name.compare(name);
  });
  if (found == HashIndex::kNone) {
    found = categories.size();
    char* kept = list_.text.Reserve(name.size());
    TextHasher unused;
    const FieldMarks marks = KeepAndMark(name, kept, unused);
    list_.text.Commit(name.size());
    categories.push_back(RecordedCategory{std::string_view(kept, name.size()), marks, {}});
  }
  return categories[found].items.emplace_back();
}

void ListRecorder::FileLink(LineNumber line, std::string_view category, std::string_view path,
                            std::string_view arguments, std::string_view title,
                            const FieldColumns& columns) {
  RecordedItem& item = NewItem(category);
  item.line = line;
  item.columns = {
      static_cast<std::uint32_t>(columns.category), static_cast<std::uint32_t>(columns.path),
      static_cast<std::uint32_t>(columns.arguments), static_cast<std::uint32_t>(columns.title)};
  const std::size_t size = path.size() + arguments.size() + title.size();
  char* text = list_.text.Reserve(size);
  item.text = text;
  item.path_size = path.size();
  item.arguments_size = arguments.size();
  item.title_size = title.size();
  // The duplicate check's hash of the three fields, each ended by its length.
  TextHasher key;
  item.path_marks = KeepAndMark(path, text, key);
  item.arguments_marks = KeepAndMark(arguments, text + path.size(), key);
  item.title_marks = KeepAndMark(title, text + path.size() + arguments.size(), key);
  list_.text.Commit(size);
  item.key_hash = key.Value();
  item.path_kind = PathKindOf(item.path());
}

void ListRecorder::FileSeparator(LineNumber line, std::string_view category) {
  RecordedItem& item = NewItem(category);
  item.line = line;
  item.columns.category = SeparatorPrefix.size() + 1;
  item.separator = true;
}

void ListRecorder::Malformed(LineNumber line, MalformedLine kind, std::string_view text) {
  RecordedMalformed& malformed = list_.malformed.emplace_back();
  malformed.line = line;
  malformed.kind = kind;
  const std::string_view kept = text.substr(0, RecordedMalformed::kKeptUnits);
  malformed.text = list_.text.Keep(kept.data(), kept.size());
  malformed.text_size = static_cast<std::uint8_t>(kept.size());
  if (kind == MalformedLine::kUnknownCommand) {
    const std::size_t first = text.find_first_not_of(" \t");
    malformed.column = first == std::string_view::npos ? 0 : first + 1;
  } else if (kind == MalformedLine::kItemFieldCount) {
    // The fields as the loop split them, empty ones counted by their place among all.
    std::size_t place = 0;
    std::size_t fields = 0;
    std::size_t empty_column = 0;
    std::size_t fifth_column = 0;
    for (std::size_t start = ItemPrefix.size(); start <= text.size(); ++place) {
      std::size_t comma = text.find(',', start);
      if (comma == std::string_view::npos) comma = text.size();
      if (comma == start && malformed.empty_field == 0) {
        malformed.empty_field = static_cast<std::uint8_t>(place < 5 ? place + 1 : 5);
        empty_column = start + 1;
      } else if (comma > start && ++fields == 5) {
        fifth_column = start + 1;
      }
      start = comma + 1;
    }
    malformed.fields = static_cast<std::uint32_t>(
        fields < RecordedMalformed::kMostFields ? fields : RecordedMalformed::kMostFields);
    malformed.column = fields > 4 ? fifth_column : empty_column;
  } else {
    malformed.column = text.size() + 1;
  }
}

namespace {

// A separator shows where a link that shows follows it in its category; links show while slots
// are left (the tasks take none).
void MarkShown(std::vector<RecordedItem>& items, std::size_t& slots_left, bool counts_slots) {
  for (RecordedItem& item : items) {
    if (item.separator || !counts_slots) continue;
    item.shown = slots_left > 0 ? Shown::kYes : Shown::kCut;
    if (slots_left > 0) --slots_left;
  }
  bool link_follows = false;
  bool shown_follows = false;
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    if (!item->separator) {
      link_follows = true;
      shown_follows = shown_follows || item->shown == Shown::kYes;
    } else if (!shown_follows) {
      item->shown = link_follows ? Shown::kCut : Shown::kNothingFollows;
    }
  }
}

}  // namespace

RecordedList ListRecorder::TakeList(std::size_t slots) {
  // The C library's sort, on pointers (names are unique, so its order is the only one), costs the
  // exe no sorting code of its own.
  std::vector<RecordedCategory*> order(list_.categories.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = &list_.categories[i];
  // An empty vector may have no data, which qsort must not be given.
  if (!order.empty()) {
    std::qsort(order.data(), order.size(), sizeof(RecordedCategory*),
               [](const void* a, const void* b) {
                 const std::string_view x = (*static_cast<RecordedCategory* const*>(a))->name;
                 const std::string_view y = (*static_cast<RecordedCategory* const*>(b))->name;
                 return CodeUnitLess()(x, y) ? -1 : CodeUnitLess()(y, x) ? 1 : 0;
               });
  }
  RecordedList list;
  list.text = std::move(list_.text);
  list.categories.reserve(order.size());
  for (RecordedCategory* category : order) list.categories.push_back(std::move(*category));
  list.tasks = std::move(list_.tasks);
  list.malformed = std::move(list_.malformed);
  std::size_t slots_left = slots;
  for (RecordedCategory& category : list.categories) MarkShown(category.items, slots_left, true);
  MarkShown(list.tasks, slots_left, false);
  return list;
}

}  // namespace corvane
