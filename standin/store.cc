#include "standin/store.h"

#include <fstream>
#include <iterator>

#include "platform/unicode.h"
#include "standin/fault_plan.h"
#include "standin/objects.h"

namespace corvane::standin {

namespace {

// What every document begins with; the id's string and a comma follow.
constexpr std::string_view kDocumentHead = "{\"appid\": ";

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
  std::string out(kDocumentHead);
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

bool MemoryStore::Replace(const StoredList& list) {
  if (FAILED(PlannedResult(Operation::StoreReplace))) return false;
  Put(list);
  return true;
}

const StoredList* MemoryStore::Find(std::wstring_view app_id) const {
  const auto found = lists_.find(app_id);
  return found == lists_.end() ? nullptr : &found->second;
}

std::filesystem::path FileStore::ListPath() const {
  const std::filesystem::path folder = folder_.empty() ? FolderFromEnvironment() : folder_;
  return folder.empty() ? folder : folder / kListFileName;
}

bool FileStore::Replace(const StoredList& list) {
  const std::filesystem::path target = ListPath();
  if (target.empty()) return false;
  const std::string document = JumpListDocument(list);
  // Named after the process and its count of commits, so that no other commit writes it.
  static unsigned long commits = 0;
  std::filesystem::path temporary = target;
  temporary += "." + std::to_string(ProcessId()) + "-" + std::to_string(++commits) + ".tmp";
  std::ofstream file(temporary, std::ios::binary);
  if (!file.is_open()) {
    // A missing folder is made with its parents (or by another commit meanwhile).
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    file.open(temporary, std::ios::binary);
  }
  file.write(document.data(), static_cast<std::streamsize>(document.size()));
  file.close();
  std::error_code error;
  if (file && SUCCEEDED(PlannedResult(Operation::StoreReplace))) {
    std::filesystem::rename(temporary, target, error);
    if (!error) return true;
  }
  std::filesystem::remove(temporary, error);
  return false;
}

std::vector<StoredItem> FileStore::Removed() const {
  const std::filesystem::path list = ListPath();
  if (list.empty()) return {};
  std::ifstream file(list.parent_path() / kRemovedFileName, std::ios::binary);
  if (!file) return {};
  return ParseRemoved(std::string(std::istreambuf_iterator<char>(file), {}));
}

bool MemoryStore::Delete(std::wstring_view app_id) {
  const auto found = lists_.find(app_id);
  if (found != lists_.end()) lists_.erase(found);
  return true;
}

// The folder holds one list whatever its id, so the id at the head of its document decides.
bool FileStore::Delete(std::wstring_view app_id) {
  const std::filesystem::path list = ListPath();
  std::error_code error;
  if (list.empty() || !std::filesystem::exists(list, error)) return !error;
  std::string head(kDocumentHead);
  AppendString(app_id, head);
  head += ',';
  std::ifstream file(list, std::ios::binary);
  if (!file.is_open()) return false;
  std::string found(head.size(), '\0');
  file.read(found.data(), static_cast<std::streamsize>(found.size()));
  if (file.gcount() != static_cast<std::streamsize>(head.size()) || found != head) return true;
  file.close();
  return std::filesystem::remove(list, error) || !error;
}

std::vector<StoredItem> ParseRemoved(std::string_view text) {
  std::vector<StoredItem> removed;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
      Die("a removed link that is not path, arguments and title between tabs");
    }
    removed.push_back(StoredItem{false, WideFromUtf8(line.substr(0, first)),
                                 WideFromUtf8(line.substr(first + 1, second - first - 1)),
                                 WideFromUtf8(line.substr(second + 1))});
  }
  return removed;
}

}  // namespace corvane::standin
