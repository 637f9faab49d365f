// Finds, among the things seen so far, the one equal to a new one, for the checker's tables of
// categories and links. The caller keeps the things in its own array, hashes each (HashText) and
// orders two of them; the index keeps only their positions. One small table serves every kind of
// thing, where a hash map for each would add its own copy of the same code to the exe.
//
// The table probes linearly, but never further than kMaxProbes slots from a key's home slot: a
// key that finds no room there goes to an ordered overflow (a red-black tree by hash, then by the
// caller's order), so that no set of keys, whatever their hashes, makes the index quadratic.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvane {

// The steps of HashText, for a caller that goes over the bytes for another reason as well: a
// multiply and rotation for each word, since text of a list is mostly long runs of plain
// characters. Words of the machine's size: 64 bits natively, 32 in the 32-bit exe, whose code
// stays small. The multiplier's bits are spread, so that every byte of a word reaches the bits a
// table takes.
using HashWord = std::size_t;

class TextHasher {
 public:
  explicit TextHasher(HashWord seed = 2166136261u) : state_(seed) {}
  void AddWord(HashWord word) {
    const HashWord product = (state_ ^ word) * kMultiplier;
    // The rotation brings the high bits, which the product mixed, down to where the next word's
    // product reaches them.
    state_ = (product << 27) | (product >> (kBits - 27));
  }
  // The last bytes of a text (`last`, fewer than a word or a word the text already gave), and its
  // length, which ends it, so that "ab","c" and "a","bc" differ.
  void EndText(HashWord last, std::size_t size) {
    AddWord(last);
    AddWord(size);
  }
  // The word that ends a text: its last word, over bytes that a text of a word or more gave
  // already, or the bytes of a shorter one.
  static HashWord LastWord(const char* bytes, std::size_t size) {
    HashWord last = 0;
    if (size >= sizeof last) {
      std::memcpy(&last, bytes + size - sizeof last, sizeof last);
    } else {
      for (std::size_t at = 0; at < size; ++at) {
        last |= static_cast<HashWord>(static_cast<unsigned char>(bytes[at])) << (8 * at);
      }
    }
    return last;
  }
  std::size_t Value() const {
    HashWord state = state_;
    state ^= state >> (kBits / 2);
    state *= kMultiplier;
    state ^= state >> (kBits / 2 - 3);
    return state;
  }

 private:
  static constexpr unsigned kBits = 8 * sizeof(HashWord);
  static constexpr HashWord kMultiplier = static_cast<HashWord>(0x9E3779B97F4A7C15u);
  HashWord state_;
};

// A hash of the bytes.
std::size_t HashText(std::string_view text);

class HashIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr unsigned kMaxProbes = 8;

  // The position of a thing seen before for which `order(position)` is 0; if none, records
  // `position` under `hash` and returns kNone. `order(seen)` is below 0 if the thing at `seen`
  // comes before the new one, above 0 if after, in any order the caller keeps to.
  template <class Order>
  std::size_t FindOrAdd(std::size_t hash, std::size_t position, const Order& order) {
    // An equality test would read as an order that calls every unequal thing the one sought.
    static_assert(!std::is_same_v<decltype(order(position)), bool>, "order, not equality");
    // Where the answer is in the key's home slot, which it nearly always is in a table at most
    // half full, it is given here, without the call; the rest is the one copy below.
    if (2 * (count_ + 1) <= slots_.size()) {
      Slot& home = slots_[hash & (slots_.size() - 1)];
      if (home.position == kNone && home.reach == 0 && !home.overflowed) {
        // No key lies here, and none has its home here: the key is new.
        ++probes_;
        home.hash = hash;
        home.position = position;
        home.reach = 1;
        ++count_;
        return kNone;
      }
      if (home.position != kNone && home.hash == hash && order(home.position) == 0) {
        ++probes_;
        return home.position;
      }
    }
    const OrderRef ref{&order, [](const void* context, std::size_t seen) {
                         return static_cast<int>((*static_cast<const Order*>(context))(seen));
                       }};
    return FindOrAddOrdered(hash, position, ref);
  }

  // Room for `keys` keys at once, taken before they come, so that the table need not grow for them.
  void Reserve(std::size_t keys);

  // Slots and overflow nodes looked at so far, for the tests of the bound.
  std::size_t probes() const { return probes_; }

 private:
  // The caller's order, called through one pointer so that the index's code is in the exe once.
  struct OrderRef {
    const void* context;
    int (*call)(const void* context, std::size_t seen);
  };
  struct Slot {
    std::size_t hash = 0;
    std::size_t position = kNone;
    // How far past this slot the keys whose home it is lie (at most kMaxProbes), and whether one
    // of them went to the overflow, which the others then need not search.
    unsigned char reach = 0;
    bool overflowed = false;
  };
  struct Node {
    std::size_t hash;
    std::size_t position;
    std::size_t left;
    std::size_t right;
    bool red;
  };

  std::size_t FindOrAddOrdered(std::size_t hash, std::size_t position, const OrderRef& order);
  // Doubles the table (a power of two), at most half full, each key at its old distance from home.
  void Grow();
  // Below 0 if the node comes before the key, 0 if it is the key.
  int Compare(const Node& node, std::size_t hash, const OrderRef& order);
  std::size_t FindInOverflow(std::size_t hash, const OrderRef& order);
  std::size_t Insert(std::size_t at, std::size_t hash, std::size_t position, const OrderRef& order);
  bool IsRed(std::size_t at) const { return at != kNone && nodes_[at].red; }
  std::size_t RotateLeft(std::size_t at);
  std::size_t RotateRight(std::size_t at);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::vector<Node> nodes_;
  std::size_t root_ = kNone;
  std::size_t probes_ = 0;
};

}  // namespace corvane
