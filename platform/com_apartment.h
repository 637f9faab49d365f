// The COM apartment of the thread, entered and left by scope.
#pragma once

#include "platform/com.h"

namespace corvane {

// A single-threaded apartment for the lifetime of the object. Leaves it only if entering worked;
// S_FALSE (already entered on this thread) counts as entered and must be balanced too.
class ComApartment {
 public:
  ComApartment() : result_(CoInitialize(nullptr)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

  bool entered() const { return SUCCEEDED(result_); }
  // What CoInitialize answered.
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace corvane
