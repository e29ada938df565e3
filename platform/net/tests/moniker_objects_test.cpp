// The objects around a binding: URL monikers and their names, bind
// contexts, file: binds, the page's bind host, the security managers and
// the release of storage media.
#include <gtest/gtest.h>

#include "com/message_queue.h"
#include "net/file_url.h"
#include "net/scripted_source.h"
#include "com/ole.h"
#include "net_test_support.h"
#include "recording_callback.h"

using namespace folio;
using com::ComPtr;
using net::testing::BindUrl;
using net::testing::RecordingCallback;
using net::testing::TempDirectory;

namespace {

std::u16string DisplayName(IMoniker* moniker) {
  LPOLESTR name = nullptr;
  EXPECT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
  std::u16string out = name ? name : u"";
  CoTaskMemFree(name);
  return out;
}

ComPtr<IMoniker> UrlMoniker(const std::u16string& url, IMoniker* context = nullptr) {
  ComPtr<IMoniker> moniker;
  EXPECT_EQ(CreateURLMoniker(context, url.c_str(), moniker.put()), S_OK);
  return moniker;
}

ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

}  // namespace

TEST(UrlMoniker, ResolvesItsUrlAgainstTheContext) {
  struct Case {
    const char16_t* context;  // null: none
    const char16_t* url;
    HRESULT result;
    const char16_t* name;
  };
  const Case cases[] = {
      {nullptr, u"http://a/b/c/d;p?q", S_OK, u"http://a/b/c/d;p?q"},
      {u"http://a/b/c/d;p?q", u"../g", S_OK, u"http://a/b/g"},
      {u"http://a/b/c/d;p?q", u"//g/x", S_OK, u"http://g/x"},
      {u"http://a/b/c/d;p?q", u"/data/list.csv", S_OK, u"http://a/data/list.csv"},
      {u"http://a/b/c/d;p?q", u"https://other/x", S_OK, u"https://other/x"},
      {u"/home/user/my app/page.htm", u"data.csv", S_OK, u"file:///home/user/my%20app/data.csv"},
      {nullptr, u"/home/user/app/data.csv", S_OK, u"/home/user/app/data.csv"},
      {u"pages/page.htm", u"x.csv", INET_E_INVALID_URL, nullptr},
      {u"pages/page.htm", u"http://a/x.csv", S_OK, u"http://a/x.csv"},
      {nullptr, u"", E_INVALIDARG, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.url));
    ComPtr<IMoniker> context = c.context ? UrlMoniker(c.context) : nullptr;
    ComPtr<IMoniker> moniker;
    EXPECT_EQ(CreateURLMoniker(context.get(), c.url, moniker.put()), c.result);
    if (c.name) {
      ASSERT_TRUE(moniker);
      EXPECT_EQ(DisplayName(moniker.get()), c.name);
    } else {
      EXPECT_FALSE(moniker);
    }
  }
  IMoniker* untouched = nullptr;
  EXPECT_EQ(CreateURLMoniker(nullptr, nullptr, &untouched), E_INVALIDARG);
  EXPECT_EQ(CreateURLMoniker(nullptr, u"http://a/", nullptr), E_POINTER);
}

TEST(UrlMoniker, IsAUrlMonikerByEveryTest) {
  auto moniker = UrlMoniker(u"http://a/b");
  CLSID clsid{};
  EXPECT_EQ(moniker->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_StdURLMoniker);
  DWORD kind = 0;
  EXPECT_EQ(moniker->IsSystemMoniker(&kind), S_OK);
  EXPECT_EQ(kind, MKSYS_URLMONIKER);
  EXPECT_TRUE(moniker.As<IPersistStream>());
  EXPECT_TRUE(moniker.As<IPersist>());

  auto same = UrlMoniker(u"http://a/b");
  auto other = UrlMoniker(u"http://a/c");
  EXPECT_EQ(moniker->IsEqual(same.get()), S_OK);
  EXPECT_EQ(moniker->IsEqual(other.get()), S_FALSE);
  DWORD h1 = 0, h2 = 0;
  moniker->Hash(&h1);
  same->Hash(&h2);
  EXPECT_EQ(h1, h2);

  ComPtr<IMoniker> reduced;
  EXPECT_EQ(moniker->Reduce(nullptr, 0, nullptr, reduced.put()), MK_S_REDUCED_TO_SELF);
  EXPECT_EQ(reduced.get(), moniker.get());
  ComPtr<IUnknown> object;
  EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IUnknown, object.put_void()), E_NOTIMPL);
}

TEST(BindCtx, KeepsOneBindStatusCallbackAtATime) {
  ComPtr<IBindCtx> ctx;
  ASSERT_EQ(CreateBindCtx(0, ctx.put()), S_OK);
  auto first = com::Make<RecordingCallback>();
  auto second = com::Make<RecordingCallback>();
  ComPtr<IBindStatusCallback> previous;
  EXPECT_EQ(RegisterBindStatusCallback(ctx.get(), first.get(), previous.put(), 0), S_OK);
  EXPECT_FALSE(previous);
  EXPECT_EQ(RegisterBindStatusCallback(ctx.get(), second.get(), previous.put(), 0), S_OK);
  EXPECT_EQ(previous.get(), static_cast<IBindStatusCallback*>(first.get()));
  EXPECT_EQ(RevokeBindStatusCallback(ctx.get(), first.get()), E_INVALIDARG);  // not the one registered
  EXPECT_EQ(RevokeBindStatusCallback(ctx.get(), second.get()), S_OK);
  EXPECT_EQ(RevokeBindStatusCallback(ctx.get(), second.get()), E_INVALIDARG);
  // Nothing of the callbacks is kept once revoked.
  previous = nullptr;
  EXPECT_EQ(RefCount(first->GetUnknown()), 1u);
  EXPECT_EQ(RefCount(second->GetUnknown()), 1u);
  EXPECT_EQ(CreateBindCtx(1, ctx.put()), E_INVALIDARG);
}

TEST(FileMoniker, AFileBindsWithoutHttpNegotiationAndWithoutACallback) {
  TempDirectory dir;
  const std::string content = "id,name\n1,first\n2,second\n";
  std::u16string path = dir.Write("list.csv", content);
  for (const auto& url : {path, *net::PathToFileUrl(path)}) {
    SCOPED_TRACE(core::Utf16ToUtf8(url));
    auto callback = com::Make<RecordingCallback>();
    ComPtr<IStream> stream;
    EXPECT_EQ(BindUrl(url, callback.get(), &stream), S_OK);
    EXPECT_EQ(callback->Data(), content);
    EXPECT_EQ(callback->CallsOf("OnProgress 13"), (std::vector<std::string>{"OnProgress 13 0/0 text/csv"}));
    auto begin = callback->ProgressOf(BINDSTATUS_BEGINDOWNLOADDATA);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].maximum, content.size());
    EXPECT_TRUE(callback->CallsOf("BeginningTransaction").empty());
    EXPECT_TRUE(callback->CallsOf("OnResponse").empty());
    EXPECT_EQ(callback->StopResult(), S_OK);

    // Without a callback the bind is synchronous and answers the data.
    ComPtr<IStream> plain;
    EXPECT_EQ(BindUrl(url, nullptr, &plain), S_OK);
    ASSERT_TRUE(plain);
    std::string read(content.size() + 10, '\0');
    ULONG got = 0;
    EXPECT_EQ(plain->Read(read.data(), static_cast<ULONG>(read.size()), &got), S_FALSE);
    EXPECT_EQ(read.substr(0, got), content);
  }

  auto callback = com::Make<RecordingCallback>();
  EXPECT_EQ(BindUrl(path + u".missing", callback.get()), INET_E_RESOURCE_NOT_FOUND);
  EXPECT_EQ(callback->Stops(), 1);
  EXPECT_EQ(callback->StopResult(), INET_E_RESOURCE_NOT_FOUND);
}

TEST(PageBindHost, MakesMonikersRelativeToThePageAndBindsThem) {
  auto clock = std::make_shared<core::VirtualClock>();
  auto source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed(source);
  source->On(u"http://server.test/app/data/list.csv", net::Script::Ok("a,b", u"text/csv"));
  auto host = net::CreatePageBindHost(u"http://server.test/app/page.htm");

  // As a component finds it: through the site's service provider.
  auto services = host.As<IServiceProvider>();
  ASSERT_TRUE(services);
  ComPtr<IBindHost> found;
  ASSERT_EQ(services->QueryService(SID_SBindHost, IBindHost::iid, found.put_void()), S_OK);
  ComPtr<IUnknown> nothing;
  EXPECT_EQ(services->QueryService(IStream::iid, IID_IUnknown, nothing.put_void()), E_NOINTERFACE);

  ComPtr<IMoniker> moniker;
  ComPtr<IBindCtx> ctx;
  ASSERT_EQ(CreateBindCtx(0, ctx.put()), S_OK);
  ASSERT_EQ(found->CreateMoniker(const_cast<LPOLESTR>(u"data/list.csv"), ctx.get(), moniker.put(), 0), S_OK);
  EXPECT_EQ(DisplayName(moniker.get()), u"http://server.test/app/data/list.csv");

  auto callback = com::Make<RecordingCallback>();
  callback->bindFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
  ComPtr<IStream> stream;
  EXPECT_EQ(found->MonikerBindToStorage(moniker.get(), ctx.get(), callback.get(), IStream::iid, stream.put_void()),
            MK_S_ASYNCHRONOUS);
  com::PumpMessages();
  EXPECT_EQ(callback->Data(), "a,b");
  EXPECT_EQ(callback->StopResult(), S_OK);
}

TEST(SecurityManager, GivesTheSecurityIdOfAUrlAndThePageItsOwn) {
  ComPtr<IInternetSecurityManager> manager;
  ASSERT_EQ(CoInternetCreateSecurityManager(nullptr, manager.put(), 0), S_OK);
  auto id = [&](const char16_t* url, DWORD size = MAX_SIZE_SECURITY_ID) {
    std::string bytes(size, '\0');
    DWORD length = size;
    HRESULT hr = manager->GetSecurityId(url, reinterpret_cast<BYTE*>(bytes.data()), &length, 0);
    return std::make_pair(hr, SUCCEEDED(hr) ? bytes.substr(0, length) : std::to_string(length));
  };
  using Answer = std::pair<HRESULT, std::string>;
  EXPECT_EQ(id(u"HTTP://Server.Test:80/app/x"), (Answer{S_OK, "http:server.test"}));
  EXPECT_EQ(id(u"http://server.test:8080/"), (Answer{S_OK, "http:server.test:8080"}));
  EXPECT_EQ(id(u"/home/user/page.htm"), (Answer{S_OK, "file:"}));
  EXPECT_EQ(id(u"app/page.htm"), (Answer{E_INVALIDARG, std::to_string(MAX_SIZE_SECURITY_ID)}));
  EXPECT_EQ(id(u"http://server.test/", 5), (Answer{E_NOT_SUFFICIENT_BUFFER, "16"}));

  // The page's host security manager gives the page's id, equal to that of
  // a URL of the same origin.
  auto host = net::CreatePageBindHost(u"http://server.test/app/page.htm");
  ComPtr<IInternetHostSecurityManager> pageManager;
  ASSERT_EQ(host.As<IServiceProvider>()->QueryService(IInternetHostSecurityManager::iid,
                                                       IInternetHostSecurityManager::iid, pageManager.put_void()),
            S_OK);
  std::string page(MAX_SIZE_SECURITY_ID, '\0');
  DWORD length = MAX_SIZE_SECURITY_ID;
  ASSERT_EQ(pageManager->GetSecurityId(reinterpret_cast<BYTE*>(page.data()), &length, 0), S_OK);
  page.resize(length);
  EXPECT_EQ(page, id(u"http://server.test/data/list.csv").second);
  EXPECT_NE(page, id(u"http://server.test:81/data/list.csv").second);
}

TEST(StorageMedium, ReleasingFreesWhatTheMediumOwnsAndOnlyThat) {
  auto owner = com::Make<RecordingCallback>();
  HGLOBAL block = GlobalAlloc(GPTR, 8);
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = static_cast<IBindStatusCallback*>(owner.get());
  owner->AddRef();
  ReleaseStgMedium(&medium);
  EXPECT_EQ(medium.tymed, TYMED_NULL);
  EXPECT_EQ(GlobalSize(block), 8u);  // the owner's block stays
  EXPECT_EQ(RefCount(owner->GetUnknown()), 1u);

  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  ReleaseStgMedium(&medium);
  EXPECT_EQ(GlobalSize(block), 0u);  // no owner: freed

  auto stream = com::CreateMemoryStream("abc", 3);
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream.get();
  stream->AddRef();
  ReleaseStgMedium(&medium);
  EXPECT_EQ(RefCount(stream.get()), 1u);

  BINDINFO info{};
  info.cbSize = sizeof info;
  info.szExtraInfo = static_cast<LPWSTR>(CoTaskMemAlloc(4));
  info.szCustomVerb = static_cast<LPWSTR>(CoTaskMemAlloc(4));
  info.stgmedData.tymed = TYMED_HGLOBAL;
  info.stgmedData.hGlobal = GlobalAlloc(GPTR, 4);
  info.pUnk = owner->GetUnknown();
  owner->AddRef();
  ReleaseBindInfo(&info);
  EXPECT_EQ(info.cbSize, sizeof info);
  EXPECT_EQ(info.szExtraInfo, nullptr);
  EXPECT_EQ(info.stgmedData.tymed, TYMED_NULL);
  EXPECT_EQ(RefCount(owner->GetUnknown()), 1u);
}
