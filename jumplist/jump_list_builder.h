// The jump-list builder: one destination list and one entry collection per category for a run.
// Construction opens the application's list and Commit commits it; destruction aborts a list that
// was opened and not committed, and releases everything.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interpreter/categories.h"
#include "interpreter/entry_sink.h"
#include "platform/com_ptr.h"

namespace corvane {

// Categories by name, each with its collection of entries; a category whose collection could not
// be created keeps an empty reference. Found by hash: the order by name is needed only once, when
// the list is committed.
struct CategoryNameHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view name) const {
    return std::hash<std::wstring_view>()(name);
  }
};
using CategoryTable =
    std::unordered_map<std::wstring, ComPtr<IObjectCollection>, CategoryNameHash, std::equal_to<>>;

// Implements the command loop's sink: each entry is created through the Shell as it arrives, and
// a line whose entry cannot be created is dropped without a word. A Shell call that answers
// E_OUTOFMEMORY throws std::bad_alloc instead, from construction, filing and Commit alike: memory
// that runs out inside the Shell means, as in the tool's own work, that the list cannot be held
// whole, so it must not replace the stored one.
class JumpListBuilder final : public EntrySink {
 public:
  explicit JumpListBuilder(const std::wstring& app_id);
  JumpListBuilder(const JumpListBuilder&) = delete;
  JumpListBuilder& operator=(const JumpListBuilder&) = delete;
  ~JumpListBuilder();

  void FileLink(LineNumber line, std::wstring_view category, const std::wstring& path,
                const std::wstring& arguments, const std::wstring& title,
                const FieldColumns& columns) override;
  void FileSeparator(LineNumber line, std::wstring_view category) override;
  // The loop has already answered the line; the Shell hears nothing of it.
  void Malformed(LineNumber, MalformedLine, std::wstring_view) override {}

  // Hands the categories, in the order of their names, and the user tasks to the Shell, and
  // commits the list. Called at most once, and only for input that was read whole.
  void Commit();

 private:
  // Files a borrowed entry under the category; the collection takes a reference of its own.
  void AddToCategory(std::wstring_view category, IShellLinkW* entry);

  ComPtr<ICustomDestinationList> destination_list_;
  bool list_begun_ = false;
  bool committed_ = false;
  CategoryTable categories_;
  // Every category of the table, in the order of first appearance until the commit sorts them.
  std::vector<CategoryTable::value_type*> order_;
};

}  // namespace corvane
