// A seam for memory running out in the tool's own code: the test program replaces the global
// operator new, and while a ToolAllocationFault is armed it counts the allocations that the tool
// makes and fails the chosen one with std::bad_alloc. Allocations made while the exemption says so
// (the Shell fixture sets it to the stand-in's work for a call) are neither counted nor failed:
// running out there is a Shell failure, which the fault plan covers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/console.h"

namespace corvane::testing {

// Output that never allocates, so that only the program's own allocations are counted.
class FixedOutput : public TextOutput {
 public:
  void Write(std::string_view bytes) override {
    ASSERT_LE(bytes.size(), text_.size() - size_) << "the test's output is too small";
    std::memcpy(text_.data() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void Flush() override {}
  std::string_view text() const { return std::string_view(text_.data(), size_); }

 private:
  std::array<char, 1 << 16> text_;
  std::size_t size_ = 0;
};

// Allocations made while `exempt` answers true are left alone; null exempts none.
void ExemptAllocationsWhile(bool (*exempt)() noexcept) noexcept;

class ToolAllocationFault {
 public:
  // Once armed, the `fail_at`-th (1-based) allocation of the tool throws; 0 fails none.
  explicit ToolAllocationFault(unsigned long fail_at = 0) noexcept;
  ~ToolAllocationFault();
  ToolAllocationFault(const ToolAllocationFault&) = delete;
  ToolAllocationFault& operator=(const ToolAllocationFault&) = delete;

  // Starts counting, if it has not yet; a test arms the seam from inside the run, at its first
  // read, so that only what the command loop does is counted.
  void Arm() noexcept;
  // The tool's allocations counted so far, and whether the chosen one was reached.
  unsigned long counted() const noexcept;
  bool fired() const noexcept;
};

}  // namespace corvane::testing
