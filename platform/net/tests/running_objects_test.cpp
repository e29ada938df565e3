// The running object table: registration under file and item monikers,
// lookup by an equal name, enumeration, revocation and the active objects
// of classes, also from other threads.
#include <gtest/gtest.h>

#include <thread>

#include "com/object.h"
#include "com/ptr.h"
#include "core/taskmem.h"
#include "net/running_objects.h"

using folio::com::ComPtr;

namespace {

struct IThing : IUnknown {
  FOLIO_IID("5B0C1D8E-7A61-4C3E-9E21-3F6A7C2D9B10");
  virtual int Number() = 0;
};

class Thing final : public folio::com::Object<IThing> {
 public:
  explicit Thing(int n) : m_n(n) {}
  int Number() override { return m_n; }

 private:
  int m_n;
};

ComPtr<IMoniker> File(const char16_t* path) {
  ComPtr<IMoniker> m;
  EXPECT_EQ(CreateFileMoniker(path, m.put()), S_OK);
  return m;
}

std::u16string Name(IMoniker* m) {
  LPOLESTR text = nullptr;
  EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &text), S_OK);
  std::u16string name = text;
  CoTaskMemFree(text);
  return name;
}

int NumberOf(IUnknown* object) {
  ComPtr<IThing> thing;
  EXPECT_EQ(object->QueryInterface(IThing::iid, reinterpret_cast<void**>(thing.put())), S_OK);
  return thing ? thing->Number() : -1;
}

}  // namespace

TEST(RunningObjects, FileMonikersFindWhatIsRegisteredUnderAnEqualPath) {
  ComPtr<IRunningObjectTable> rot;
  ASSERT_EQ(GetRunningObjectTable(0, rot.put()), S_OK);
  ComPtr<Thing> book = folio::com::Make<Thing>(7);
  DWORD cookie = 0;
  ASSERT_EQ(rot->Register(0, book.get(), File(u"/tmp/Sales.XLSX").get(), &cookie), S_OK);
  EXPECT_NE(cookie, 0u);

  // Paths compare without regard to ASCII case, as file names do there.
  ComPtr<IUnknown> found;
  EXPECT_EQ(rot->GetObject(File(u"/TMP/sales.xlsx").get(), found.put()), S_OK);
  EXPECT_EQ(NumberOf(found.get()), 7);
  EXPECT_EQ(rot->IsRunning(File(u"/tmp/other.xlsx").get()), S_FALSE);
  ComPtr<IUnknown> none;
  EXPECT_EQ(rot->GetObject(File(u"/tmp/other.xlsx").get(), none.put()), MK_E_UNAVAILABLE);
  EXPECT_EQ(File(u"/tmp/Sales.XLSX")->IsRunning(nullptr, nullptr, nullptr), S_OK);
  ComPtr<IThing> bound;
  EXPECT_EQ(File(u"/tmp/sales.xlsx")->BindToObject(nullptr, nullptr, IThing::iid, reinterpret_cast<void**>(bound.put())),
            S_OK);
  EXPECT_EQ(bound.get(), static_cast<IThing*>(book.get()));
  bound = nullptr;

  // A second registration under the same name is made and told.
  ComPtr<Thing> second = folio::com::Make<Thing>(8);
  DWORD cookie2 = 0;
  EXPECT_EQ(rot->Register(0, second.get(), File(u"/tmp/sales.xlsx").get(), &cookie2), MK_S_MONIKERALREADYREGISTERED);

  // The enumeration lists the names in the order of registration, and the
  // classes of the objects tell them apart.
  ComPtr<IEnumMoniker> list;
  ASSERT_EQ(rot->EnumRunning(list.put()), S_OK);
  std::vector<std::u16string> names;
  for (IMoniker* m = nullptr; list->Next(1, &m, nullptr) == S_OK;) {
    names.push_back(Name(m));
    CLSID clsid{};
    EXPECT_EQ(static_cast<IPersist*>(m)->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_FileMoniker);
    m->Release();
  }
  EXPECT_NE(std::find(names.begin(), names.end(), u"/tmp/Sales.XLSX"), names.end());

  EXPECT_EQ(rot->Revoke(cookie), S_OK);
  EXPECT_EQ(rot->Revoke(cookie), E_INVALIDARG);
  found = nullptr;
  EXPECT_EQ(rot->GetObject(File(u"/tmp/sales.xlsx").get(), found.put()), S_OK);
  EXPECT_EQ(NumberOf(found.get()), 8);
  EXPECT_EQ(rot->Revoke(cookie2), S_OK);
  EXPECT_EQ(rot->IsRunning(File(u"/tmp/sales.xlsx").get()), S_FALSE);
  // The table holds its objects only while they are registered.
  EXPECT_EQ(book->AddRef(), 2u);
  book->Release();
}

TEST(RunningObjects, ItemMonikersJoinTheirDelimiterAndItem) {
  ComPtr<IMoniker> item;
  ASSERT_EQ(CreateItemMoniker(u"!", u"HVirozaObject.1", item.put()), S_OK);
  EXPECT_EQ(Name(item.get()), u"!HVirozaObject.1");
  DWORD kind = 0;
  EXPECT_EQ(item->IsSystemMoniker(&kind), S_OK);
  EXPECT_EQ(kind, MKSYS_ITEMMONIKER);
  // A file moniker of the same text is another name.
  EXPECT_EQ(item->IsEqual(File(u"!HVirozaObject.1").get()), S_FALSE);
}

TEST(RunningObjects, ActiveObjectsAreFoundByClassFromAnyThread) {
  const CLSID clsid = folio::core::MakeGuid("5B0C1D8E-7A61-4C3E-9E21-3F6A7C2D9B11");
  ComPtr<IUnknown> none;
  EXPECT_EQ(GetActiveObject(clsid, nullptr, none.put()), MK_E_UNAVAILABLE);
  ComPtr<Thing> first = folio::com::Make<Thing>(1), second = folio::com::Make<Thing>(2);
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(RegisterActiveObject(first.get(), clsid, ACTIVEOBJECT_STRONG, &c1), S_OK);
  ASSERT_EQ(RegisterActiveObject(second.get(), clsid, ACTIVEOBJECT_STRONG, &c2), S_OK);
  int seen = 0;
  std::thread([&] {
    ComPtr<IUnknown> active;
    if (GetActiveObject(clsid, nullptr, active.put()) == S_OK) seen = NumberOf(active.get());
  }).join();
  EXPECT_EQ(seen, 1);  // the first registered
  EXPECT_EQ(RevokeActiveObject(c1, nullptr), S_OK);
  ComPtr<IUnknown> active;
  ASSERT_EQ(GetActiveObject(clsid, nullptr, active.put()), S_OK);
  EXPECT_EQ(NumberOf(active.get()), 2);
  EXPECT_EQ(RevokeActiveObject(c2, nullptr), S_OK);
  active = nullptr;
  EXPECT_EQ(GetActiveObject(clsid, nullptr, active.put()), MK_E_UNAVAILABLE);
}
