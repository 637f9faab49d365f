/*
 * Turns the JSON text of a stored list back into a StoredList. ParseStoredList follows the grammar
 * as one chain of && steps over a JsonReader, and hands the nested arrays to ReadArray, with
 * ReadCategory or ReadItem for their elements. The steps share one reading position, and the first
 * that fails ends the chain. Keys are accepted in one fixed order, with none missing or extra.
 */
#include "tests/support/stored_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/unicode.h"

namespace corvane::testing {

namespace {

// Just enough JSON for the stand-in's documents: objects, arrays, strings, true, false.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool Done() {
    SkipBlanks();
    return position_ == text_.size();
  }
  bool Take(char c) {
    SkipBlanks();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    SkipBlanks();
    if (text_.substr(position_, word.size()) != word) return false;
    position_ += word.size();
    return true;
  }
  // Reads a quoted string and decodes its escapes. On failure the position stays where reading
  // stopped, so a caller that wants to try something else needs a copy of the reader.
  bool String(std::wstring& out) {
    out.clear();
    if (!Take('"')) return false;
    while (position_ < text_.size()) {
      const char c = text_[position_++];
      if (c == '"') return true;
      if (c != '\\') {
        // The unsigned cast keeps a byte such as 0xE9 at 0x00E9 where a signed char would be
        // sign-extended.
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        continue;
      }
      if (position_ >= text_.size()) return false;
      const char escaped = text_[position_++];
      if (escaped == 'u') {
        if (position_ + 4 > text_.size()) return false;
        // Four hex digits give one UTF-16 unit: 00e9 becomes 0xE9, and a character beyond the
        // first 65536 takes two escapes.
        out.push_back(
            static_cast<wchar_t>(std::stoul(std::string(text_.substr(position_, 4)), nullptr, 16)));
        position_ += 4;
      } else if (escaped == '"' || escaped == '\\' || escaped == '/') {
        out.push_back(static_cast<wchar_t>(escaped));
      } else {
        return false;
      }
    }
    return false;
  }
  bool Key(std::string_view name) {
    std::wstring key;
    return String(key) && key == std::wstring(name.begin(), name.end()) && Take(':');
  }

 private:
  void SkipBlanks() {
    while (position_ < text_.size() && std::strchr(" \n\r\t", text_[position_])) ++position_;
  }
  std::string_view text_;
  std::size_t position_ = 0;
};

bool ReadItem(JsonReader& json, StoredItem& item) {
  if (!json.Take('{')) return false;
  // Key consumes text even when the name does not match, so the attempt runs on a copy, and json
  // moves only if the item is a separator.
  if (JsonReader probe = json; probe.Key("separator")) {
    json = probe;
    item = Separator();
    return json.Word("true") && json.Take('}');
  }
  return json.Key("path") && json.String(item.path) && json.Take(',') && json.Key("arguments") &&
         json.String(item.arguments) && json.Take(',') && json.Key("title") &&
         json.String(item.title) && json.Take('}');
}

template <class Element, class ReadElement>
bool ReadArray(JsonReader& json, std::vector<Element>& out, ReadElement read) {
  if (!json.Take('[')) return false;
  // The empty array needs its own test because the loop reads an element first. For the same
  // reason a trailing comma is an error: another element must follow it.
  if (json.Take(']')) return true;
  do {
    out.emplace_back();
    if (!read(json, out.back())) return false;
  } while (json.Take(','));
  return json.Take(']');
}

bool ReadCategory(JsonReader& json, StoredCategory& category) {
  return json.Take('{') && json.Key("name") && json.String(category.name) && json.Take(',') &&
         json.Key("items") && ReadArray(json, category.items, ReadItem) && json.Take('}');
}

std::string Narrow(const std::wstring& text) { return Utf8FromWide(text); }

}  // namespace

void PrintTo(const StoredItem& item, std::ostream* out) {
  if (item.separator) {
    *out << "separator";
  } else {
    *out << "link(" << Narrow(item.path) << " | " << Narrow(item.arguments) << " | "
         << Narrow(item.title) << ")";
  }
}

void PrintTo(const StoredCategory& category, std::ostream* out) {
  *out << "[" << Narrow(category.name) << "]";
  for (const StoredItem& item : category.items) {
    *out << ' ';
    PrintTo(item, out);
  }
}

void PrintTo(const StoredList& list, std::ostream* out) {
  *out << "appid " << Narrow(list.app_id);
  for (const StoredCategory& category : list.categories) {
    *out << "; ";
    PrintTo(category, out);
  }
  *out << "; tasks";
  for (const StoredItem& item : list.tasks) {
    *out << ' ';
    PrintTo(item, out);
  }
}

std::optional<StoredList> ParseStoredList(std::string_view text) {
  JsonReader json(text);
  StoredList list;
  const bool ok =
      json.Take('{') && json.Key("appid") && json.String(list.app_id) && json.Take(',') &&
      json.Key("categories") && ReadArray(json, list.categories, ReadCategory) && json.Take(',') &&
      json.Key("tasks") && ReadArray(json, list.tasks, ReadItem) && json.Take('}') && json.Done();
  // A bad document marks the test as failed without stopping it, so the caller still has to handle
  // nullopt. Done, at the end of the chain, also rejects text after the closing brace.
  EXPECT_TRUE(ok) << "not a stored list:\n" << text;
  if (!ok) return std::nullopt;
  return list;
}

}  // namespace corvane::testing
