// Memory for the links and their text, given back all at once when the apartment ends with
// nothing referenced: a list can hold a million links, and freeing them one at a time, in the
// scattered order in which the categories let go of them, costs more than making them.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane::standin {

class Arena {
 public:
  static constexpr std::size_t kAlignment = 8;

  // Null when memory runs out.
  void* Allocate(std::size_t size) noexcept {
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (size > left_ && !Grow(size)) return nullptr;
    void* block = next_;
    next_ += size;
    left_ -= size;
    return block;
  }

  void FreeAll() noexcept;

 private:
  struct alignas(kAlignment) Chunk {
    Chunk* previous;
  };
  // Chunks grow from small, so that an apartment with a few links costs no fresh mapping, to a
  // size at which a million links take few chunks.
  static constexpr std::size_t kFirstChunkSize = 16 << 10;
  static constexpr std::size_t kLargestChunkSize = 1 << 20;

  bool Grow(std::size_t size) noexcept;

  Chunk* chunks_ = nullptr;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_chunk_size_ = kFirstChunkSize;
};

// The one arena of the links.
extern Arena g_link_arena;

// A zero-terminated copy in the link arena; `data` is null for no text at all.
struct ArenaText {
  const wchar_t* data = nullptr;
  std::size_t size = 0;

  std::wstring_view view() const noexcept {
    return data ? std::wstring_view(data, size) : std::wstring_view();
  }

  // False, and unchanged, when memory runs out.
  bool Assign(const wchar_t* text) noexcept;
};

}  // namespace corvane::standin
