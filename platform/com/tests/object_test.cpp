#include <gtest/gtest.h>

#include "com/object.h"
#include "com/ptr.h"
#include "com/stream.h"

struct IAlpha : IUnknown {
  FOLIO_IID("11111111-0000-0000-0000-000000000001");
  virtual int Alpha() = 0;
};
struct IBeta : IUnknown {
  FOLIO_IID("11111111-0000-0000-0000-000000000002");
  virtual int Beta() = 0;
};
struct IBetaMore : IBeta {
  FOLIO_IID("11111111-0000-0000-0000-000000000003");
  virtual int More() = 0;
};
FOLIO_INTERFACE_BASE(IBetaMore, IBeta);

namespace {

using folio::com::ComPtr;
using folio::com::Make;
using folio::com::Object;

int g_destroyed = 0;

class Thing final : public Object<IAlpha, IBetaMore> {
 public:
  ~Thing() override { ++g_destroyed; }
  int Alpha() override { return 1; }
  int Beta() override { return 2; }
  int More() override { return 3; }
  ULONG Refs() const { return RefCount(); }
};

TEST(Object, AnswersListedInterfacesAndTheirBasesWithOneIdentity) {
  g_destroyed = 0;
  {
    ComPtr<Thing> thing = Make<Thing>();
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->Refs(), 1u);
    auto alpha = thing.As<IAlpha>();
    auto beta = thing.As<IBeta>();
    auto more = thing.As<IBetaMore>();
    ASSERT_TRUE(alpha && beta && more);
    EXPECT_EQ(alpha->Alpha(), 1);
    EXPECT_EQ(beta->Beta(), 2);
    EXPECT_EQ(more->More(), 3);
    EXPECT_TRUE(folio::com::IsSameObject(alpha.get(), beta.get()));
    EXPECT_FALSE(thing.As<IStream>());
    EXPECT_EQ(thing->Refs(), 4u);
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST(Object, CountsLiveObjectsOfTheLibrary) {
  long before = folio::com::ModuleLockCount();
  {
    auto thing = Make<Thing>();
    EXPECT_EQ(folio::com::ModuleLockCount(), before + 1);
  }
  EXPECT_EQ(folio::com::ModuleLockCount(), before);
}

// An outer object that aggregates a Thing and hands out its IAlpha.
class Outer final : public Object<IBeta> {
 public:
  HRESULT FinalConstruct() override {
    return Thing::CreateInstance<Thing>(GetUnknown(), IID_IUnknown, m_inner.put_void());
  }
  int Beta() override { return 20; }
  ULONG Refs() const { return RefCount(); }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid == IAlpha::iid) return m_inner->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }

 private:
  ComPtr<IUnknown> m_inner;
};

TEST(Object, AggregatedObjectDelegatesToItsOuterObject) {
  g_destroyed = 0;
  {
    auto outer = Make<Outer>();
    ASSERT_TRUE(outer);
    auto alpha = outer.As<IAlpha>();
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->Alpha(), 1);
    // The inner object's interfaces belong to the outer identity.
    EXPECT_TRUE(folio::com::IsSameObject(alpha.get(), static_cast<IBeta*>(outer.get())));
    auto beta = alpha.As<IBeta>();
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->Beta(), 20);
    EXPECT_EQ(outer->Refs(), 3u);
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST(Object, AggregationAsksForIUnknownOnly) {
  auto outer = Make<Outer>();
  void* p = nullptr;
  EXPECT_EQ(Thing::CreateInstance<Thing>(outer->GetUnknown(), IAlpha::iid, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
}

TEST(ComPtr, KeepsReferenceCountsBalanced) {
  auto thing = Make<Thing>();
  {
    ComPtr<IAlpha> a = thing.As<IAlpha>();
    ComPtr<IAlpha> b = a;
    ComPtr<IAlpha> c = std::move(b);
    EXPECT_FALSE(b);
    ComPtr<IUnknown> base = c;
    EXPECT_EQ(thing->Refs(), 4u);
    c = nullptr;
    IAlpha* raw = nullptr;
    EXPECT_EQ(a.CopyTo(&raw), S_OK);
    ComPtr<IAlpha> adopted = ComPtr<IAlpha>::Adopt(raw);
    EXPECT_EQ(thing->Refs(), 4u);
  }
  EXPECT_EQ(thing->Refs(), 1u);
}

}  // namespace
