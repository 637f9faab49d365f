/*
 * Turns a stored list into JSON text by appending every piece to one string, in a fixed order of
 * keys. Strings are escaped as they are written, so the result is plain ASCII whatever the names
 * and paths contain. Categories and tasks share one item writer and differ only in indentation.
 */
#include "standin/document.h"

namespace corvane::standin {

namespace {

void AppendString(std::wstring_view text, std::string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (const wchar_t c : text) {
    const auto unit = static_cast<unsigned>(static_cast<char16_t>(c));
    if (unit == '"' || unit == '\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
  }
  out += '"';
}

void AppendItems(const std::vector<StoredItem>& items, const char* indent, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    const StoredItem& item = items[i];
    // The comma goes before each item but the first, as JSON allows none after the last; an empty
    // vector gives [].
    out += i == 0 ? "\n" : ",\n";
    out += indent;
    if (item.separator) {
      out += "{\"separator\": true}";
      continue;
    }
    out += "{\"path\": ";
    AppendString(item.path, out);
    out += ", \"arguments\": ";
    AppendString(item.arguments, out);
    out += ", \"title\": ";
    AppendString(item.title, out);
    out += '}';
  }
  out += ']';
}

}  // namespace

std::string JumpListDocument(const StoredList& list) {
  std::string out = "{\"appid\": ";
  AppendString(list.app_id, out);
  out += ",\n \"categories\": [";
  for (std::size_t i = 0; i < list.categories.size(); ++i) {
    out += i == 0 ? "\n  {\"name\": " : ",\n  {\"name\": ";
    AppendString(list.categories[i].name, out);
    out += ", \"items\": ";
    AppendItems(list.categories[i].items, "    ", out);
    out += '}';
  }
  out += "],\n \"tasks\": ";
  AppendItems(list.tasks, "  ", out);
  out += "}\n";
  return out;
}

}  // namespace corvane::standin
