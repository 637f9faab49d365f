#include "standin/document.h"

#include <algorithm>
#include <array>

#include "platform/unicode.h"
#include "standin/sha256.h"

namespace corvane::standin {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The characters that go out as they are: printable ASCII but for the two that JSON quotes.
constexpr auto kPlain = [] {
  std::array<bool, 0x80> plain{};
  for (unsigned unit = 0x20; unit < 0x7F; ++unit) plain[unit] = unit != '"' && unit != '\\';
  return plain;
}();

// Everything outside printable ASCII goes out as \uXXXX of its UTF-16 code unit.
void AppendJsonString(std::wstring_view text, std::string& out) {
  // Sized for the text as it is; at the first escape, for all the rest escaped as well.
  std::size_t at = out.size();
  out.resize(at + text.size() + 2);
  char* next = out.data() + at;
  *next++ = '"';
  bool escapes = false;
  for (const wchar_t* in = text.data(); in != text.data() + text.size(); ++in) {
    const auto unit = static_cast<unsigned>(static_cast<char16_t>(*in));
    if (unit < 0x80 && kPlain[unit]) {
      *next++ = static_cast<char>(unit);
      continue;
    }
    if (!escapes) {
      escapes = true;
      at = static_cast<std::size_t>(next - out.data());
      out.resize(at + 6 * static_cast<std::size_t>(text.data() + text.size() - in) + 1);
      next = out.data() + at;
    }
    *next++ = '\\';
    if (unit == '"' || unit == '\\') {
      *next++ = static_cast<char>(unit);
    } else {
      *next++ = 'u';
      for (int shift = 12; shift >= 0; shift -= 4) *next++ = kHex[(unit >> shift) & 0xF];
    }
  }
  *next++ = '"';
  if (escapes) out.resize(static_cast<std::size_t>(next - out.data()));
}

// Bytes of the fixed text around an item, and around a category with its items.
constexpr std::size_t kLinkFrame =
    sizeof "{\"path\": \"\", \"arguments\": \"\", \"title\": \"\"},\n" - 1;
constexpr std::size_t kSeparatorFrame = sizeof "{\"separator\": true},\n" - 1;
constexpr std::size_t kCategoryFrame = sizeof ",\n    {\"name\": \"\", \"items\": [\n      ]}" - 1;

// The document's size if no character needed escaping. Twice that is reserved up front, which
// escapes seldom exceed: the string of the whole list is then not grown step by step, and what
// is reserved but never written costs address space only.
std::size_t UnescapedItemsSize(const std::vector<ItemView>& items, std::size_t indent) {
  std::size_t size = 0;
  for (const ItemView& item : items) {
    size += indent + (item.separator ? kSeparatorFrame
                                     : kLinkFrame + item.path.size() + item.arguments.size() +
                                           item.title.size());
  }
  return size;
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
  out.append(indent, std::char_traits<char>::length(indent) - 2);
  out += "]";
}

void AppendEscaped(unsigned char c, std::string& name) {
  name.push_back('%');
  name.push_back(kHex[c >> 4]);
  name.push_back(kHex[c & 0xF]);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any letter case.
bool IsDeviceName(std::string_view stem) {
  std::string upper;
  for (const char c : stem) upper.push_back(Upper(c));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

std::string JumpListDocument(std::wstring_view app_id, const std::vector<CategoryView>& categories,
                             const std::vector<ItemView>& tasks) {
  std::size_t size = 64 + app_id.size() + UnescapedItemsSize(tasks, 4);
  for (const CategoryView& category : categories) {
    size += kCategoryFrame + category.name.size() + UnescapedItemsSize(category.items, 8);
  }
  std::string out;
  out.reserve(2 * size);
  out += "{\n  \"appid\": ";
  AppendJsonString(app_id, out);
  out += ",\n  \"categories\": [";
  for (std::size_t i = 0; i < categories.size(); ++i) {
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

std::string StoreFileName(std::wstring_view app_id, std::size_t limit, DeviceNames device_names) {
  const std::string id = Utf8FromWide(app_id);
  std::string name;
  for (const char byte : id) {
    const auto c = static_cast<unsigned char>(byte);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (plain) {
      name.push_back(static_cast<char>(c));
    } else {
      AppendEscaped(c, name);
    }
  }
  if (device_names == DeviceNames::kAreReserved && IsDeviceName(name.substr(0, name.find('.')))) {
    std::string escaped;
    AppendEscaped(static_cast<unsigned char>(name[0]), escaped);
    name.replace(0, 1, escaped);
  }
  constexpr std::string_view kSuffix = ".json";
  if (name.size() + kSuffix.size() <= limit) return name + std::string(kSuffix);

  const std::string hash = Sha256Hex(id);
  const std::size_t fixed = 1 + hash.size() + kSuffix.size();
  std::size_t keep = limit > fixed ? std::min(limit - fixed, name.size()) : 0;
  if (keep >= 1 && name[keep - 1] == '%') {
    keep -= 1;
  } else if (keep >= 2 && name[keep - 2] == '%') {
    keep -= 2;
  }
  name.resize(keep);
  return name + "~" + hash + std::string(kSuffix);
}

std::string TemporaryFileName(std::size_t length, std::uint64_t seed) {
  // splitmix64's finaliser, so that close seeds give unrelated names.
  std::uint64_t bits = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
  bits ^= bits >> 31;
  // Lowercase only: on Windows two names that differ in letter case are one.
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string name = "%~";
  // At most 12 digits: 60 bits, as many as are worth drawing.
  for (std::size_t i = 0; i < length - 2 && i < 12; ++i, bits >>= 5) {
    name.push_back(kDigits[bits & 31]);
  }
  return name;
}

}  // namespace corvane::standin
