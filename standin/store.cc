#include "standin/store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "platform/files_open.h"
#include "platform/unicode.h"
#include "standin/fault_plan.h"
#include "standin/objects.h"
#include "standin/state.h"

namespace corvane::standin {

namespace {

// How many bytes each ASCII unit takes in the document: printable ASCII itself, but for the two
// characters escaped with a backslash; any other unit takes six, as \uXXXX. A table, since every
// unit of the list passes here twice.
constexpr auto kAsciiBytes = [] {
  std::array<unsigned char, 128> bytes{};
  for (unsigned unit = 0; unit < 128; ++unit) {
    bytes[unit] = unit == '"' || unit == '\\' ? 2 : unit >= 0x20 && unit < 0x7F ? 1 : 6;
  }
  return bytes;
}();

unsigned DocumentBytes(wchar_t c) {
  const auto unit = static_cast<std::uint32_t>(static_cast<char16_t>(c));
  return unit < 128 ? kAsciiBytes[unit] : 6;
}

// The document is built in two passes over the list by the same code: the first only counts its
// bytes, so that the second writes them into a string allocated once.
class Counter {
 public:
  void Put(char) { ++size_; }
  void Put(std::string_view text) { size_ += text.size(); }
  void PutString(std::wstring_view text) {
    size_ += 2;
    for (const wchar_t c : text) size_ += DocumentBytes(c);
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

class Writer {
 public:
  explicit Writer(char* out) : out_(out) {}
  void Put(char c) { *out_++ = c; }
  void Put(std::string_view text) { out_ = std::copy(text.begin(), text.end(), out_); }
  void PutString(std::wstring_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    char* out = out_;
    *out++ = '"';
    for (const wchar_t c : text) {
      const unsigned bytes = DocumentBytes(c);
      const auto unit = static_cast<unsigned>(static_cast<char16_t>(c));
      if (bytes == 1) {
        *out++ = static_cast<char>(unit);
      } else if (bytes == 2) {
        *out++ = '\\';
        *out++ = static_cast<char>(unit);
      } else {
        *out++ = '\\';
        *out++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHex[(unit >> shift) & 0xF];
      }
    }
    *out++ = '"';
    out_ = out;
  }

 private:
  char* out_;
};

template <class Out>
void PutItems(const std::vector<StoredItem>& items, std::string_view indent, Out& out) {
  out.Put('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    const StoredItem& item = items[i];
    out.Put(i == 0 ? "\n" : ",\n");
    out.Put(indent);
    if (item.separator) {
      out.Put("{\"separator\": true}");
      continue;
    }
    out.Put("{\"path\": ");
    out.PutString(item.path);
    out.Put(", \"arguments\": ");
    out.PutString(item.arguments);
    out.Put(", \"title\": ");
    out.PutString(item.title);
    out.Put('}');
  }
  out.Put(']');
}

template <class Out>
void PutDocument(const StoredList& list, Out& out) {
  out.Put("{\"appid\": ");
  out.PutString(list.app_id);
  out.Put(",\n \"categories\": [");
  for (std::size_t i = 0; i < list.categories.size(); ++i) {
    out.Put(i == 0 ? "\n  {\"name\": " : ",\n  {\"name\": ");
    out.PutString(list.categories[i].name);
    out.Put(", \"items\": ");
    PutItems(list.categories[i].items, "    ", out);
    out.Put('}');
  }
  out.Put("],\n \"tasks\": ");
  PutItems(list.tasks, "  ", out);
  out.Put("}\n");
}

// The list's path and ".PID-RANDOM.tmp", in the path's own characters: the commit names its file
// in the wide characters of the platform's file calls, straight from the wide path of the list.
template <class Char>
std::basic_string<Char> NameBeside(std::basic_string_view<Char> list_path,
                                   const TemporaryNameParts& parts) {
  constexpr char kHex[] = "0123456789abcdef";
  char suffix[48];
  char* end = suffix;
  *end++ = '.';
  end = std::to_chars(end, std::end(suffix), parts.process_id).ptr;
  *end++ = '-';
  for (int shift = 60; shift >= 0; shift -= 4) *end++ = kHex[(parts.random >> shift) & 0xF];
  end = std::copy_n(".tmp", 4, end);
  std::basic_string<Char> name;
  name.reserve(list_path.size() + static_cast<std::size_t>(end - suffix));
  name.append(list_path);
  name.append(suffix, end);
  return name;
}

}  // namespace

std::string JumpListDocument(const StoredList& list) {
  Counter counter;
  PutDocument(list, counter);
  std::string document(counter.size(), '\0');
  Writer writer(document.data());
  PutDocument(list, writer);
  return document;
}

std::string TemporaryFileName(const std::string& list_path, const TemporaryNameParts& parts) {
  return NameBeside(std::string_view(list_path), parts);
}

bool MemoryStore::Replace(const StoredList& list) {
  if (FAILED(PlannedResult(Operation::StoreReplace))) return false;
  Put(list);
  return true;
}

const StoredList* MemoryStore::Find(std::wstring_view app_id) const {
  // The map's transparent comparison looks up the view without building a wstring. The pointer
  // returned lasts until the entry is erased; a later Put under the same id changes the list it
  // points to.
  const auto found = lists_.find(app_id);
  return found == lists_.end() ? nullptr : &found->second;
}

std::string FileStore::Folder() const {
  return folder_.empty() ? FolderFromEnvironment() : folder_;
}

std::string FileStore::ListPath() const {
  const std::string folder = Folder();
  return folder.empty() ? folder : InFolder(folder, kListFileName);
}

bool FileStore::Replace(const StoredList& list) {
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const std::wstring target = WideFromUtf8(InFolder(folder, kListFileName));
  const std::string document = JumpListDocument(list);
  // Created exclusively under the process id and a random part, so that no other commit writes
  // it: not one of another process with the same id (in another pid namespace or Wine prefix),
  // nor one of this process killed earlier. A name that is taken makes a new one.
  const std::optional<TemporaryNameParts>& fixed = TheState().temporary_name_parts;
  TemporaryNameParts parts = fixed ? *fixed : TemporaryNameParts{ProcessId(), RandomBits()};
  constexpr int kNames = 32;
  bool folder_made = false;
  for (int attempt = 0; attempt < kNames; ++attempt) {
    const std::wstring temporary = NameBeside(std::wstring_view(target), parts);
    switch (WriteNewFile(temporary, document)) {
      case NewFileResult::kWritten:
        if (SUCCEEDED(PlannedResult(Operation::StoreReplace)) && RenameOver(temporary, target)) {
          return true;
        }
        RemoveNamedFile(temporary);
        return false;
      case NewFileResult::kNameTaken:
        parts.random = RandomBits();
        break;
      case NewFileResult::kNoFolder:
        // A missing folder is made with its parents (or by another commit meanwhile), once.
        if (folder_made) return false;
        MakeFolders(folder);
        folder_made = true;
        break;
      case NewFileResult::kFailed:
        return false;
    }
  }
  return false;
}

std::vector<StoredItem> FileStore::Removed() const {
  const std::string folder = Folder();
  if (folder.empty()) return {};
  const std::optional<std::string> text = ReadWholeFile(InFolder(folder, kRemovedFileName));
  return text ? ParseRemoved(*text) : std::vector<StoredItem>();
}

bool MemoryStore::Delete(std::wstring_view app_id) {
  const auto found = lists_.find(app_id);
  if (found != lists_.end()) lists_.erase(found);
  return true;
}

// The folder holds one list whatever its id, so the id at the head of its document decides.
bool FileStore::Delete(std::wstring_view app_id) {
  const std::string path = ListPath();
  if (path.empty()) return true;
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return true;
  // The id's string ends where the document's first line does: a line end inside it is escaped.
  const std::string document = JumpListDocument(StoredList{std::wstring(app_id), {}, {}});
  const std::string_view head = std::string_view(document).substr(0, document.find(",\n") + 1);
  if (!text->starts_with(head)) return true;
  RemoveNamedFile(WideFromUtf8(path));
  return true;
}

std::vector<StoredItem> ParseRemoved(std::string_view text) {
  std::vector<StoredItem> removed;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    const std::size_t first = line.find('\t');
    // Without a first tab, second is npos too, so the one check below catches lines with no tab or
    // one.
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
      Die("a removed link that is not path, arguments and title between tabs");
    }
    // For a, tab, bc, tab, d the tabs are at 1 and 4, so the middle field starts at 2 and has 4 -
    // 1 - 1 = 2 characters.
    removed.push_back(StoredItem{false, WideFromUtf8(line.substr(0, first)),
                                 WideFromUtf8(line.substr(first + 1, second - first - 1)),
                                 WideFromUtf8(line.substr(second + 1))});
  }
  return removed;
}

}  // namespace corvane::standin
