// Test support for code that runs against the shell stand-in: a private store per test, a clean
// fault plan, a check that every reference was released, and a reader for the stored lists.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace corvane::testing {

struct StoredItem {
  bool separator = false;
  std::wstring path;
  std::wstring arguments;
  std::wstring title;
  bool operator==(const StoredItem&) const = default;
};

struct StoredCategory {
  std::wstring name;
  std::vector<StoredItem> items;
  bool operator==(const StoredCategory&) const = default;
};

struct StoredList {
  std::wstring app_id;
  std::vector<StoredCategory> categories;
  std::vector<StoredItem> tasks;
  bool operator==(const StoredList&) const = default;
};

// Names a parameterised case after its `name` field, as GoogleTest wants it: letters and digits.
struct NameOfCase {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.name;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

inline StoredItem Link(std::wstring path, std::wstring arguments, std::wstring title) {
  return StoredItem{false, std::move(path), std::move(arguments), std::move(title)};
}
inline StoredItem Separator() { return StoredItem{true, {}, {}, {}}; }

void PrintTo(const StoredItem& item, std::ostream* out);
void PrintTo(const StoredCategory& category, std::ostream* out);
void PrintTo(const StoredList& list, std::ostream* out);

// Parses the stand-in's document; nullopt (and a test failure) if it is not one.
std::optional<StoredList> ParseStoredList(std::string_view json);

// Input from memory, handed out in blocks of at most `block` bytes.
class MemoryInput : public ByteInput {
 public:
  explicit MemoryInput(std::string bytes, std::size_t block = 1 << 16)
      : bytes_(std::move(bytes)), block_(block) {}
  long Read(unsigned char* buffer, std::size_t capacity) override;

 private:
  std::string bytes_;
  std::size_t block_;
  std::size_t offset_ = 0;
};

// Output into memory, with a mark wherever a flush happened.
class MemoryOutput : public TextOutput {
 public:
  void Write(std::string_view bytes) override { text_ += bytes; }
  void Flush() override { flushes_.push_back(text_.size()); }
  const std::string& text() const { return text_; }
  const std::vector<std::size_t>& flushes() const { return flushes_; }

 private:
  std::string text_;
  std::vector<std::size_t> flushes_;
};

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The list stored for `app_id`, or nullopt if none was stored.
  std::optional<StoredList> Stored(std::wstring_view app_id) const;
  // How many files the store holds (temporary files included).
  std::size_t StoreFileCount() const;
  // Sets the fault plan for the rest of the test.
  void FailCalls(std::string_view plan);

  std::string store_;
};

}  // namespace corvane::testing
