// Finds, among the things seen so far, the one equal to a new one, for the checker's tables of
// categories and links. The caller keeps the things in its own array, hashes each (HashText) and
// says when two are equal; the index keeps only their positions. One small table serves every
// kind of thing, where a hash map for each would add its own copy of the same code to the exe.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corvane {

// A hash of the code units, continuing from `hash` so that several fields hash as one.
std::size_t HashText(std::wstring_view text, std::size_t hash = 2166136261u);

class HashIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The position of a thing seen before for which `equal(position)` holds; if none, records
  // `position` under `hash` and returns kNone.
  template <class Equal>
  std::size_t FindOrAdd(std::size_t hash, std::size_t position, const Equal& equal) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.position == kNone) {
        slot = Slot{hash, position};
        ++count_;
        return kNone;
      }
      if (slot.hash == hash && equal(slot.position)) return slot.position;
    }
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t position = kNone;
  };
  // Doubles the table (a power of two), at most half full.
  void Grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace corvane
