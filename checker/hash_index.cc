#include "checker/hash_index.h"

namespace corvane {

std::size_t HashText(std::wstring_view text, std::size_t hash) {
  for (const wchar_t unit : text) hash = (hash ^ static_cast<std::size_t>(unit)) * 16777619u;
  // A mark between fields, so that "ab","c" and "a","bc" differ.
  return (hash ^ 0x10000u) * 16777619u;
}

void HashIndex::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(old.empty() ? 16 : 2 * old.size());
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position == kNone) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].position != kNone) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace corvane
