// The jump-list builder: one destination list and one entry collection per category for a run.
// Construction opens the application's list; destruction commits it and releases everything.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/com_ptr.h"

namespace corvane {

// The category whose entries become the application's user tasks.
inline const std::wstring UserTasksCategory = L"-";

// Orders names by their UTF-16 code units taken as unsigned numbers, the shorter name first where
// one is a prefix of the other: no case folding, no locale.
struct CodeUnitLess {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const;
};

// A category whose collection could not be created keeps an empty reference.
using CategoryTable = std::map<std::wstring, ComPtr<IObjectCollection>, CodeUnitLess>;

class JumpListBuilder {
 public:
  explicit JumpListBuilder(const std::wstring& app_id);
  JumpListBuilder(const JumpListBuilder&) = delete;
  JumpListBuilder& operator=(const JumpListBuilder&) = delete;
  ~JumpListBuilder();

  // Files a borrowed entry under the category; the collection takes a reference of its own.
  void AddToCategory(const std::wstring& category, IShellLinkW* entry);

 private:
  void CommitJumpList();

  ComPtr<ICustomDestinationList> destination_list_;
  CategoryTable categories_;
};

}  // namespace corvane
