// What a category name means once the input is read: "-" is the application's user tasks, and
// every other category is committed in the order of its name. Both the jump-list builder and the
// checker follow these rules, so they live beside the language.
#pragma once

#include <string_view>

namespace corvane {

// The category whose entries become the application's user tasks.
inline constexpr std::wstring_view UserTasksCategory = L"-";

// Whether `name`, in a line of either kind, is that category.
template <typename Char>
bool IsUserTasks(std::basic_string_view<Char> name) {
  return name.size() == UserTasksCategory.size() &&
         name[0] == static_cast<Char>(UserTasksCategory[0]);
}

// Orders names by their UTF-16 code units taken as unsigned numbers, the shorter name first where
// one is a prefix of the other: no case folding, no locale.
struct CodeUnitLess {
  bool operator()(std::wstring_view a, std::wstring_view b) const;
  // The same for names kept as the bytes they came from, one code unit each: the standard
  // compares chars as unsigned, as the units are.
  bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

}  // namespace corvane
