/*
 * Hands out memory from a linked list of malloc chunks and copies link text into it. Allocate, in
 * the header, calls Grow when the current chunk is too full.
 */
#include "standin/arena.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace corvane::standin {

Arena g_link_arena;

void Arena::FreeAll() noexcept {
  while (chunks_) {
    Chunk* previous = chunks_->previous;
    std::free(chunks_);
    chunks_ = previous;
  }
  // Leaves the arena as new, so the next Allocate has to grow rather than reuse freed memory.
  next_ = nullptr;
  left_ = 0;
  next_chunk_size_ = kFirstChunkSize;
}

bool Arena::Grow(std::size_t size) noexcept {
  const std::size_t bytes = sizeof(Chunk) + (size > next_chunk_size_ ? size : next_chunk_size_);
  auto* chunk = static_cast<Chunk*>(std::malloc(bytes));
  if (!chunk) return false;
  if (next_chunk_size_ < kLargestChunkSize) next_chunk_size_ *= 2;
  chunk->previous = chunks_;
  chunks_ = chunk;
  // Whatever was left in the previous chunk goes unused until FreeAll.
  next_ = reinterpret_cast<char*>(chunk + 1);
  left_ = bytes - sizeof(Chunk);
  return true;
}

bool ArenaText::Assign(const wchar_t* text) noexcept {
  // `text` must not be null.
  const std::size_t length = std::wcslen(text);
  auto* copy = static_cast<wchar_t*>(g_link_arena.Allocate((length + 1) * sizeof(wchar_t)));
  if (!copy) return false;
  std::memcpy(copy, text, (length + 1) * sizeof(wchar_t));
  data = copy;
  size = length;
  return true;
}

}  // namespace corvane::standin
