#include "checker/hash_index.h"

#include <cstdint>
#include <cstring>

namespace corvane {

// FNV-1a's step taken a 64-bit word at a time rather than a byte at a time: every line of a large
// list passes here, and text of the list is mostly long runs of plain characters.
std::size_t HashText(std::wstring_view text, std::size_t hash) {
  constexpr std::uint64_t kPrime = 0x100000001B3u;
  const char* bytes = reinterpret_cast<const char*>(text.data());
  std::size_t size = text.size() * sizeof(wchar_t);
  std::uint64_t state = hash;
  for (; size >= sizeof(std::uint64_t); bytes += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    state = (state ^ word) * kPrime;
    size -= sizeof word;
  }
  std::uint64_t last = 0;
  // An empty view may have no data at all.
  if (size != 0) std::memcpy(&last, bytes, size);
  // The length ends the field, so that "ab","c" and "a","bc" differ.
  state = (state ^ last ^ (static_cast<std::uint64_t>(text.size()) << 40)) * kPrime;
  // The table takes the low bits, which the multiplications leave depending on little.
  state ^= state >> 29;
  return static_cast<std::size_t>(state ^ (state >> 32));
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
