/*
 * Hashes text a machine word at a time and keeps positions in a probed table backed by a red-black
 * tree. A search goes through the slots within the home slot's reach, then the tree if that home
 * is marked overflowed, and only then adds the key. Keys are not removed, so reach and the
 * overflow mark can be relied on to end a search early. Growing rebuilds both for the new homes,
 * while the tree itself stays as it is.
 */
#include "checker/hash_index.h"

#include <cstdint>
#include <cstring>

namespace corvane {

// With 8-byte words, a text of 11 bytes adds bytes 0 to 7, then bytes 3 to 10 as its last word,
// then 11. Empty text adds two zero words.
std::size_t HashText(std::string_view text) {
  TextHasher hasher;
  const char* bytes = text.data();
  std::size_t size = text.size();
  for (; size >= sizeof(HashWord); bytes += sizeof(HashWord)) {
    HashWord word;
    std::memcpy(&word, bytes, sizeof word);
    hasher.AddWord(word);
    size -= sizeof word;
  }
  hasher.EndText(TextHasher::LastWord(text.data(), text.size()), text.size());
  return hasher.Value();
}

std::size_t HashIndex::FindOrAddOrdered(std::size_t hash, std::size_t position,
                                        const OrderRef& order) {
  // This comes before the mask is taken, since growing changes it. With 8 keys in 16 slots, 2 * 9
  // is over 16, so the table doubles even if the key turns out to be a known one.
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  const std::size_t home = hash & mask;
  const unsigned reach = slots_[home].reach;
  for (unsigned offset = 0; offset < reach; ++offset) {
    ++probes_;
    const Slot& slot = slots_[(home + offset) & mask];
    if (slot.position != kNone && slot.hash == hash &&
        order.call(order.context, slot.position) == 0) {
      return slot.position;
    }
  }
  if (slots_[home].overflowed) {
    const std::size_t found = FindInOverflow(hash, order);
    if (found != kNone) return found;
  }
  // The scan starts at home again, because growing splits the keys of one home over two and can
  // leave gaps inside the reach.
  for (unsigned offset = 0; offset < kMaxProbes; ++offset) {
    ++probes_;
    Slot& slot = slots_[(home + offset) & mask];
    if (slot.position == kNone) {
      slot.hash = hash;
      slot.position = position;
      if (offset >= reach) slots_[home].reach = static_cast<unsigned char>(offset + 1);
      ++count_;
      return kNone;
    }
  }
  // Without the mark, later searches would skip the tree and add the key twice. Keys in the tree
  // do not count in count_.
  slots_[home].overflowed = true;
  root_ = Insert(root_, hash, position, order);
  nodes_[root_].red = false;
  return kNone;
}

void HashIndex::Reserve(std::size_t keys) {
  if (count_ != 0) {
    while (2 * (count_ + keys) > slots_.size()) Grow();
    return;
  }
  // A count of 0 means that the tree is empty too, as a key goes there only past kMaxProbes taken
  // slots. For 20 keys, 2 * 21 is 42, which gives 64 slots.
  std::size_t size = 16;
  while (2 * (keys + 1) > size) size *= 2;
  if (size > slots_.size()) {
    slots_.clear();
    slots_.resize(size);
  }
}

// Each key keeps its distance from home: the slots of one old home map to the same distances from
// its two new homes, so no two keys meet and none moves out of reach. The keys in the overflow
// stay there, and mark their new homes.
void HashIndex::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  const std::size_t size = old.empty() ? 16 : 2 * old.size();
  slots_.resize(size);
  const std::size_t old_mask = old.size() - 1;
  const std::size_t mask = size - 1;
  for (std::size_t at = 0; at < old.size(); ++at) {
    const Slot& slot = old[at];
    if (slot.position == kNone) continue;
    // The mask undoes the wrap at the table's end: in 16 slots, a key with hash 30 has home 14,
    // and if it lies in slot 1 its offset is (1 - 30) & 15, or 3.
    const std::size_t offset = (at - slot.hash) & old_mask;
    const std::size_t home = slot.hash & mask;
    Slot& moved = slots_[(home + offset) & mask];
    moved.hash = slot.hash;
    moved.position = slot.position;
    if (offset >= slots_[home].reach) slots_[home].reach = static_cast<unsigned char>(offset + 1);
  }
  for (const Node& node : nodes_) slots_[node.hash & mask].overflowed = true;
}

// The sign is the node's side of the comparison, so below 0 sends the search right. The caller's
// order is asked only when the hashes are equal.
int HashIndex::Compare(const Node& node, std::size_t hash, const OrderRef& order) {
  ++probes_;
  if (node.hash != hash) return node.hash < hash ? -1 : 1;
  return order.call(order.context, node.position);
}

std::size_t HashIndex::FindInOverflow(std::size_t hash, const OrderRef& order) {
  std::size_t at = root_;
  while (at != kNone) {
    const int relation = Compare(nodes_[at], hash, order);
    if (relation == 0) return nodes_[at].position;
    at = relation < 0 ? nodes_[at].right : nodes_[at].left;
  }
  return kNone;
}

// A left-leaning red-black tree: at most 2 log2(n) nodes deep.
std::size_t HashIndex::Insert(std::size_t at, std::size_t hash, std::size_t position,
                              const OrderRef& order) {
  if (at == kNone) {
    nodes_.push_back(Node{hash, position, kNone, kNone, true});
    return nodes_.size() - 1;
  }
  // Indices, not references: the push above may move the nodes.
  if (Compare(nodes_[at], hash, order) < 0) {
    const std::size_t right = Insert(nodes_[at].right, hash, position, order);
    nodes_[at].right = right;
  } else {
    const std::size_t left = Insert(nodes_[at].left, hash, position, order);
    nodes_[at].left = left;
  }
  // The order of these three steps matters: the left rotation can leave two reds in a row on the
  // left, the right rotation turns those into two red children, and the last step passes the red
  // up to the parent.
  if (IsRed(nodes_[at].right) && !IsRed(nodes_[at].left)) at = RotateLeft(at);
  if (IsRed(nodes_[at].left) && IsRed(nodes_[nodes_[at].left].left)) at = RotateRight(at);
  if (IsRed(nodes_[at].left) && IsRed(nodes_[at].right)) {
    nodes_[at].red = true;
    nodes_[nodes_[at].left].red = false;
    nodes_[nodes_[at].right].red = false;
  }
  return at;
}

// The child takes over the place and colour of `at`, so the caller must store the returned index
// where `at` was linked.
std::size_t HashIndex::RotateLeft(std::size_t at) {
  const std::size_t right = nodes_[at].right;
  nodes_[at].right = nodes_[right].left;
  nodes_[right].left = at;
  nodes_[right].red = nodes_[at].red;
  nodes_[at].red = true;
  return right;
}

std::size_t HashIndex::RotateRight(std::size_t at) {
  const std::size_t left = nodes_[at].left;
  nodes_[at].left = nodes_[left].right;
  nodes_[left].right = at;
  nodes_[left].red = nodes_[at].red;
  nodes_[at].red = true;
  return left;
}

}  // namespace corvane
