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
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvane {

// A hash of the bytes, continuing from `hash` so that several fields hash as one.
std::size_t HashText(std::string_view text, std::size_t hash = 2166136261u);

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
    const OrderRef ref{&order, [](const void* context, std::size_t seen) {
                         return static_cast<int>((*static_cast<const Order*>(context))(seen));
                       }};
    return FindOrAddOrdered(hash, position, ref);
  }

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
