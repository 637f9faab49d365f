/*
 * Builds the JSON text of a jump list and the name of its file. JumpListDocument writes the fixed
 * layout by hand and passes the strings it is given through AppendJsonString, so the result is
 * plain ASCII. AppendItems serves both the categories and the tasks, at different indents.
 */
#include "platform/standin/document.h"

#include "platform/unicode.h"

namespace corvane::standin {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Everything outside printable ASCII goes out as \uXXXX of its UTF-16 code unit.
void AppendJsonString(std::wstring_view text, std::string& out) {
  out.push_back('"');
  for (const wchar_t c : text) {
    const auto unit = static_cast<unsigned>(static_cast<char16_t>(c));
    if (unit == '"' || unit == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(unit));
    } else if (unit >= 0x20 && unit < 0x7F) {
      out.push_back(static_cast<char>(unit));
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
    }
  }
  out.push_back('"');
}

void AppendItems(const std::vector<ItemView>& items, const char* indent, std::string& out) {
  if (items.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemView& item = items[i];
    out += indent;
    if (item.separator) {
      out += "{\"separator\": true}";
    } else {
      out += "{\"path\": ";
      AppendJsonString(item.path, out);
      out += ", \"arguments\": ";
      AppendJsonString(item.arguments, out);
      out += ", \"title\": ";
      AppendJsonString(item.title, out);
      out += "}";
    }
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  // The closing bracket sits two spaces left of the items, so indent needs at least two
  // characters.
  out.append(indent, std::char_traits<char>::length(indent) - 2);
  out += "]";
}

}  // namespace

std::string JumpListDocument(std::wstring_view app_id, const std::vector<CategoryView>& categories,
                             const std::vector<ItemView>& tasks) {
  std::string out = "{\n  \"appid\": ";
  AppendJsonString(app_id, out);
  out += ",\n  \"categories\": [";
  for (std::size_t i = 0; i < categories.size(); ++i) {
    // The comma goes in front of each category but the first, so none trails the last.
    out += i == 0 ? "\n    {\"name\": " : ",\n    {\"name\": ";
    AppendJsonString(categories[i].name, out);
    out += ", \"items\": ";
    AppendItems(categories[i].items, "        ", out);
    out += "}";
  }
  out += categories.empty() ? "],\n" : "\n  ],\n";
  out += "  \"tasks\": ";
  AppendItems(tasks, "    ", out);
  out += "\n}\n";
  return out;
}

// Percent-encodes the UTF-8 bytes outside a small plain set. The percent sign is not in that set
// and becomes %25, so different byte strings give different names; "a b" gives a%20b.json.
std::string StoreFileName(std::wstring_view app_id) {
  std::string name;
  for (const char byte : Utf8FromWide(app_id)) {
    // A plain char may be signed, and a negative value would index outside kHex.
    const auto c = static_cast<unsigned char>(byte);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (plain) {
      name.push_back(static_cast<char>(c));
    } else {
      name.push_back('%');
      name.push_back(kHex[c >> 4]);
      name.push_back(kHex[c & 0xF]);
    }
  }
  return name + ".json";
}

}  // namespace corvane::standin
