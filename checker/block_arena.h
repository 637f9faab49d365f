// Keeps things in a few large blocks, so that a list of a million lines costs a few allocations
// rather than several for each line, and what it handed out stays where it is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace corvane {

template <typename T, std::size_t kBlockSize>
class BlockArena {
 public:
  // Room for `count` things in one piece, which the next Reserve hands out again unless Commit
  // takes them.
  T* Reserve(std::size_t count) {
    own_block_ = false;
    if (count <= room_) return next_;
    return ReserveBlock(count);
  }
  void Commit(std::size_t count) {
    if (own_block_) return;
    next_ += count;
    room_ -= count;
  }
  // A copy of `count` things, or null for none.
  const T* Keep(const T* things, std::size_t count) {
    if (count == 0) return nullptr;
    T* kept = Reserve(count);
    std::copy(things, things + count, kept);
    Commit(count);
    return kept;
  }

 private:
  // Out of line, so that what every line takes stays small enough to be inlined.
  [[gnu::noinline]] T* ReserveBlock(std::size_t count) {
    if (count > kBlockSize) {
      // More than a block gets one of its own; the current block keeps its room.
      blocks_.push_back(std::unique_ptr<T[]>(new T[count]));
      own_block_ = true;
      return blocks_.back().get();
    }
    blocks_.push_back(std::unique_ptr<T[]>(new T[kBlockSize]));
    next_ = blocks_.back().get();
    room_ = kBlockSize;
    return next_;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  T* next_ = nullptr;
  std::size_t room_ = 0;
  // Whether the last Reserve gave a block of its own, which Commit leaves alone.
  bool own_block_ = false;
};

}  // namespace corvane
