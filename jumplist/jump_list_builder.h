// The jump-list builder: one destination list and one entry collection per category for a run.
// Construction opens the application's list; destruction commits it and releases everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

class JumpListBuilder {
 public:
  explicit JumpListBuilder(const std::wstring& app_id);
  JumpListBuilder(const JumpListBuilder&) = delete;
  JumpListBuilder& operator=(const JumpListBuilder&) = delete;
  ~JumpListBuilder();

  // Files a borrowed entry under the category; the collection takes a reference of its own.
  void AddToCategory(std::wstring_view category, IShellLinkW* entry);

 private:
  // A category whose collection could not be created keeps an empty reference.
  struct Category {
    std::wstring name;
    std::size_t hash;
    ComPtr<IObjectCollection> collection;
  };

  Category& Lookup(std::wstring_view name);
  void Place(std::size_t index);
  void Rehash(std::size_t slot_count);
  void CommitJumpList();

  ComPtr<ICustomDestinationList> destination_list_;
  // In order of first appearance, found through an open-addressed table of indices plus one (0 is
  // a free slot), names equal under CodeUnitLess being one category; sorted only for the commit.
  std::vector<Category> categories_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace corvane
