// The security plug-in sink: finding the tests' plug-in (a server registered
// into a FOLIO_HOME of the test's own) on a page document, through an item
// container and among embedded objects; registering with it and leaving it;
// and calling its cipher.
#include "common/security_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "com/snapshot_enum.h"
#include "core/wtext.h"
#include "plugin_page.h"
#include "security_plugin.h"
#include "test_support.h"

namespace folio::common {
namespace {

using com::ComPtr;
using core::Bstr;

using security_plugin::PluginPage;

// Elements by id, found by GetObject (ASCII case ignored) or only among the
// container's objects.
template <class I>
class Container : public com::Object<I> {
 public:
  void Add(std::u16string id, IUnknown* object) { m_elements.emplace_back(std::move(id), object); }
  void Clear() { m_elements.clear(); }
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT EnumObjects(DWORD, IEnumUnknown** out) override {
    std::vector<IUnknown*> objects;
    for (auto& e : m_elements) {
      e.second->AddRef();
      objects.push_back(e.second.get());
    }
    *out = com::Make<com::SnapshotEnum<IEnumUnknown, IUnknown*, com::InterfaceItemTraits<IUnknown>>>(std::move(objects))
               .Detach();
    return S_OK;
  }

 protected:
  IUnknown* Find(std::u16string_view id) {
    for (auto& e : m_elements)
      if (core::WcsIEqualAscii(e.first, id)) return e.second.get();
    return nullptr;
  }

 private:
  std::vector<std::pair<std::u16string, ComPtr<IUnknown>>> m_elements;
};

class ItemContainer final : public Container<IOleItemContainer> {
 public:
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    IUnknown* object = Find(item ? item : u"");
    return object ? object->QueryInterface(riid, ppv) : E_FAIL;
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR item) override { return Find(item ? item : u"") ? S_OK : S_FALSE; }
};

class PlainContainer final : public Container<IOleContainer> {};

class Site final : public com::Object<IOleClientSite> {
 public:
  explicit Site(IOleContainer* container) : m_container(container) {}
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override {
    *m = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IOleContainer** c) override {
    *c = nullptr;
    return m_container ? m_container.CopyTo(c) : E_NOINTERFACE;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

 private:
  ComPtr<IOleContainer> m_container;
};

class Owner final : public CPaxelSecurityNotifyImpl {
 public:
  HRESULT OnSecurityNotify(LONG code) override {
    heard.push_back(code);
    return S_OK;
  }
  IOleClientSite* NotifySite() override { return site.get(); }
  ComPtr<IOleClientSite> site;
  std::vector<LONG> heard;
};

class SecuritySinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(com::RegisterServerLibrary(security_plugin::LibraryPath()), S_OK); }
  void TearDown() override {
    m_items->Clear();
    m_plain->Clear();
    m_page.reset();
    com::PumpMessages();
    EXPECT_EQ(com::UnregisterServerLibrary(security_plugin::LibraryPath()), S_OK);
  }

  ComPtr<IQvSecurityTestPlugin> NewPlugin(std::u16string_view name = u"") {
    ComPtr<IQvSecurityTestPlugin> plugin;
    EXPECT_EQ(com::CreateInstance(security_plugin::kClsid, &plugin), S_OK);
    if (plugin && !name.empty()) plugin->put_Name(Bstr(name).get());
    return plugin;
  }

  // A page document of the elements given, in order.
  IOleContainer* Page(const std::vector<PluginPage::Placed>& elements) {
    m_page = std::make_unique<PluginPage>(elements);
    return m_page->Container();
  }

  static LONG Sinks(IQvSecurityTestPlugin* plugin) {
    LONG n = -1;
    plugin->get_Sinks(&n);
    return n;
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  std::unique_ptr<PluginPage> m_page;
  ComPtr<ItemContainer> m_items = com::Make<ItemContainer>();
  ComPtr<PlainContainer> m_plain = com::Make<PlainContainer>();
};

TEST_F(SecuritySinkTest, OnThePagesDocumentTheFirstElementOfTheNameGivesModuleAndCrypto) {
  auto plugin = NewPlugin(u"unused");
  auto other = NewPlugin(u"other");
  Owner owner;
  owner.site = com::Make<Site>(
      Page({{u"object", u"Other", other.get()}, {u"div", u"text", nullptr}, {u"object", u"SecPlug", plugin.get()}}));
  auto sink = com::Make<CPaxelSecurity>();
  // ASCII letter case is ignored; the element's id counts, not the plug-in's name.
  EXPECT_EQ(sink->Connect(&owner, u"SECPLUG", 0), S_OK);
  ASSERT_TRUE(sink->Module());
  ASSERT_TRUE(sink->Crypto());
  EXPECT_EQ(Sinks(plugin.get()), 1);
  EXPECT_EQ(Sinks(other.get()), 0);
  VARIANT_BOOL ready = VARIANT_FALSE;
  EXPECT_EQ(sink->Crypto()->get_Ready(&ready), S_OK);
  EXPECT_EQ(ready, VARIANT_TRUE);

  // The plug-in's notification reaches the owner.
  LONG answered = 0;
  EXPECT_EQ(plugin->Notify(7, &answered), S_OK);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(owner.heard, std::vector<LONG>{7});

  // Another name: the first plug-in is left, crypto interface and all.
  EXPECT_EQ(sink->Connect(&owner, u"other", 0), S_OK);
  EXPECT_EQ(Sinks(plugin.get()), 0);
  EXPECT_EQ(Sinks(other.get()), 1);
  // A name no element has, or none: nothing is held, and that is no failure.
  for (LPCWSTR name : {u"missing", u"", static_cast<LPCWSTR>(nullptr)}) {
    EXPECT_EQ(sink->Connect(&owner, name, 0), S_OK);
    EXPECT_FALSE(sink->Module());
    EXPECT_FALSE(sink->Crypto());
    EXPECT_EQ(Sinks(other.get()), 0);
  }
  // The first element of the name is taken even when it is not a plug-in.
  EXPECT_EQ(sink->Connect(&owner, u"TEXT", 0), S_OK);
  EXPECT_FALSE(sink->Module());

  EXPECT_EQ(sink->Connect(&owner, u"secplug", 0), S_OK);
  EXPECT_EQ(Sinks(plugin.get()), 1);
  sink->AddRef();  // the reference Disconnect drops, as the owner's would be
  EXPECT_EQ(sink->Disconnect(), 1u);
  EXPECT_EQ(Sinks(plugin.get()), 0);
  EXPECT_FALSE(sink->Module());
  EXPECT_FALSE(sink->Crypto());
  EXPECT_EQ(sink->OnSecurityNotify(1), E_NOTIMPL);
}

TEST_F(SecuritySinkTest, AnItemContainerGivesTheModuleOnly) {
  auto plugin = NewPlugin(u"whatever");
  m_items->Add(u"Guard", plugin.get());
  Owner owner;
  owner.site = com::Make<Site>(m_items.get());
  auto sink = com::Make<CPaxelSecurity>();
  EXPECT_EQ(sink->Connect(&owner, u"guard", 3), S_OK);
  EXPECT_EQ(sink->Number(), 3);
  EXPECT_TRUE(sink->Module());
  EXPECT_FALSE(sink->Crypto());
  EXPECT_EQ(Sinks(plugin.get()), 1);
  EXPECT_EQ(sink->Connect(&owner, u"nobody", 3), S_OK);
  EXPECT_FALSE(sink->Module());
  EXPECT_EQ(Sinks(plugin.get()), 0);
}

TEST_F(SecuritySinkTest, AmongEmbeddedObjectsThePluginsOwnNameCounts) {
  auto first = NewPlugin(u"First");
  auto second = NewPlugin(u"Second");
  // Element ids do not count here: only what each module answers.
  m_plain->Add(u"Second", first.get());
  m_plain->Add(u"x", com::Make<Site>(nullptr).get());  // not an embedded object
  m_plain->Add(u"First", second.get());
  Owner owner;
  owner.site = com::Make<Site>(m_plain.get());
  auto sink = com::Make<CPaxelSecurity>();
  EXPECT_EQ(sink->Connect(&owner, u"SECOND", 0), S_OK);
  EXPECT_TRUE(sink->Module());
  EXPECT_FALSE(sink->Crypto());
  EXPECT_EQ(Sinks(first.get()), 0);
  EXPECT_EQ(Sinks(second.get()), 1);
  // Without an owner the sink only leaves.
  EXPECT_EQ(sink->Connect(nullptr, u"Second", 0), S_OK);
  EXPECT_FALSE(sink->Module());
  EXPECT_EQ(Sinks(second.get()), 0);
}

TEST_F(SecuritySinkTest, CipherCallsUseModeTwoAndHandBackThePluginsBytes) {
  auto plugin = NewPlugin();
  auto crypto = plugin.As<IQvSecurityCrypto>();
  std::string text, bytes;
  ASSERT_TRUE(SecurityEncrypt(crypto.get(), std::string("a\0\xff", 3), text));
  EXPECT_EQ(text, "HEX:6100FF");
  ASSERT_TRUE(SecurityDecrypt(crypto.get(), text, bytes));
  EXPECT_EQ(bytes, std::string("a\0\xff", 3));
  ASSERT_TRUE(SecurityEncrypt(crypto.get(), "", text));
  EXPECT_EQ(text, "HEX:");
  // A refusal leaves nothing behind.
  bytes = "stale";
  EXPECT_FALSE(SecurityDecrypt(crypto.get(), "not the plug-in's", bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(SecurityEncrypt(nullptr, "x", text));
  Bstr calls;
  plugin->get_Calls(&calls);
  EXPECT_EQ(core::Utf16ToUtf8(calls.view()), "enc 3 2,dec 10 2,enc 0 2,dec 17 2");
}

}  // namespace
}  // namespace folio::common
