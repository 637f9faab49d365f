// Owners for COM references, PROPVARIANT values and the COM apartment. Each releases what it holds
// exactly once; there is deliberately no operator& and no implicit conversion to the raw pointer,
// so handing out an address always goes through put(), which says that the old value is dropped.
#pragma once

#include <string>
#include <utility>

#include "platform/com.h"

namespace corvane {

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }

  // Borrows: the caller gets no reference of its own.
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // Releases the current reference and hands out the slot for a call that returns a new one.
  Interface** put() {
    reset();
    return &pointer_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }

  void reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }

 private:
  Interface* pointer_ = nullptr;
};

// A PROPVARIANT that starts out VT_EMPTY and is cleared when it goes away.
class PropVariantValue {
 public:
  PropVariantValue() { PropVariantInit(&value_); }
  PropVariantValue(const PropVariantValue&) = delete;
  PropVariantValue& operator=(const PropVariantValue&) = delete;
  ~PropVariantValue() { PropVariantClear(&value_); }

  const PROPVARIANT& get() const { return value_; }

  // A VT_LPWSTR holding a task-memory copy of text; on failure the value stays VT_EMPTY.
  HRESULT SetString(const std::wstring& text) {
    PropVariantClear(&value_);
    LPWSTR copy = nullptr;
    const HRESULT hr = SHStrDupW(text.c_str(), &copy);
    if (FAILED(hr)) return hr;
    value_.vt = VT_LPWSTR;
    value_.pwszVal = copy;
    return hr;
  }

  void SetBool(bool flag) {
    PropVariantClear(&value_);
    value_.vt = VT_BOOL;
    value_.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
  }

 private:
  PROPVARIANT value_;
};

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

 private:
  HRESULT result_;
};

}  // namespace corvane
