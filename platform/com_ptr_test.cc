#include "platform/com_ptr.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvane {

// The header only declares the primary template, so put_typed() and query_to() on ComPtr<IUnknown>
// would not compile without this. It stands outside the unnamed namespace because a specialisation
// must belong to the template's own.
template <>
struct InterfaceIdOf<IUnknown> {
  static constexpr const IID& value = IID_IUnknown;
};

namespace {

// An object that only counts its references, and hands out IUnknown alone.
class Counted final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown)) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  ULONG references = 1;
};

// Fills the owner's slot as a call that returns a new reference does.
void Receive(ComPtr<IUnknown>& owner, Counted& object) { *owner.put() = &object; }

TEST(ComPtr, EachWayInOrOutKeepsTheCountRight) {
  Counted object;
  {
    ComPtr<IUnknown> owner;
    Receive(owner, object);
    EXPECT_EQ(object.references, 1u);
    IUnknown* handed = owner.detach();
    EXPECT_EQ(handed, &object);
    EXPECT_FALSE(owner);
    *owner.put() = handed;
  }
  EXPECT_EQ(object.references, 0u);

  object.references = 1;
  {
    ComPtr<IUnknown> owner;
    owner.copy_from(&object);
    EXPECT_EQ(object.references, 2u);
    // Copying from what it already holds must not release the object first.
    owner.copy_from(owner.get());
    EXPECT_EQ(object.references, 2u);
    ComPtr<IUnknown> moved(std::move(owner));
    EXPECT_EQ(object.references, 2u);
    moved.put();
    EXPECT_EQ(object.references, 1u);
  }
  EXPECT_EQ(object.references, 1u);
}

TEST(ComPtr, QueryToAsksForTheInterfaceOfItsTarget) {
  Counted object;
  {
    ComPtr<IUnknown> owner;
    Receive(owner, object);
    ComPtr<IUnknown> queried;
    Receive(queried, object);
    object.references = 2;
    // The reference it held goes first; the new one comes from QueryInterface.
    EXPECT_EQ(owner.query_to(queried), S_OK);
    EXPECT_EQ(queried.get(), &object);
    EXPECT_EQ(object.references, 2u);
    const auto [iid, slot] = queried.put_typed();
    EXPECT_TRUE(IsEqualIID(iid, IID_IUnknown));
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(object.references, 1u);
  }
  EXPECT_EQ(object.references, 0u);
}

TEST(ComPtr, AnEmptyOwnerStaysEmpty) {
  ComPtr<IUnknown> empty;
  EXPECT_EQ(empty.detach(), nullptr);
  empty.copy_from(nullptr);
  EXPECT_FALSE(empty);
}

}  // namespace
}  // namespace corvane
