// The owner of one COM reference. It releases what it holds exactly once; there is deliberately no
// operator& and no implicit conversion to the raw pointer, so every way in or out says what happens
// to the reference: put() drops the old one for a call that returns a new one, copy_from() adds one
// to a borrowed pointer, detach() hands it over.
#pragma once

#include <utility>

#include "platform/com.h"

namespace corvane {

// The interface id of `Interface`: each interface the code asks for is given its id once, by a
// specialisation beside the ids themselves, so that an id and the pointer it fills cannot disagree.
template <class Interface>
struct InterfaceIdOf;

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
  Interface** put() noexcept {
    reset();
    return &pointer_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  // The slot and its interface's id together, for a call that takes both.
  struct TypedSlot {
    const IID& iid;
    void** slot;
  };
  TypedSlot put_typed() noexcept { return {InterfaceIdOf<Interface>::value, put_void()}; }

  // QueryInterface for the interface of `out`, into `out`.
  template <class Other>
  HRESULT query_to(ComPtr<Other>& out) const noexcept {
    const auto [iid, slot] = out.put_typed();
    return pointer_->QueryInterface(iid, slot);
  }

  void reset() noexcept {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }

  // Holds a reference of its own to a borrowed pointer.
  void copy_from(Interface* borrowed) noexcept {
    if (borrowed) borrowed->AddRef();
    reset();
    pointer_ = borrowed;
  }

  // Hands the reference over to the caller, who must release it.
  [[nodiscard]] Interface* detach() noexcept { return std::exchange(pointer_, nullptr); }

 private:
  Interface* pointer_ = nullptr;
};

// CoCreateInstance with no outer object, for the interface of `out`.
template <class Interface>
HRESULT CreateInstanceOf(REFCLSID clsid, DWORD context, ComPtr<Interface>& out) noexcept {
  const auto [iid, slot] = out.put_typed();
  return CoCreateInstance(clsid, nullptr, context, iid, slot);
}

}  // namespace corvane
