// The owner of a PROPVARIANT value.
#pragma once

#include <string>

#include "platform/com.h"

namespace corvane {

// A PROPVARIANT that starts out VT_EMPTY and is cleared when it goes away.
class PropVariantValue {
 public:
  PropVariantValue() { PropVariantInit(&value_); }
  PropVariantValue(const PropVariantValue&) = delete;
  PropVariantValue& operator=(const PropVariantValue&) = delete;
  ~PropVariantValue() { PropVariantClear(&value_); }

  const PROPVARIANT& get() const { return value_; }

  // For a call that fills the value: what it held is cleared first.
  PROPVARIANT* put() {
    PropVariantClear(&value_);
    return &value_;
  }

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

}  // namespace corvane
