// The download callback over the scripted source on a virtual clock: chunks
// and the end reach the owner, a redirection and failures reach its status
// routine once, a URL over 2083 characters is refused before binding, the
// time-out aborts with "TimeOut" while data that keeps coming holds it off,
// and the cross-domain rule over the first chunk.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "com/message_queue.h"
#include "common/bind_status_callback.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "callback_owner.h"
#include "test_support.h"

namespace folio::common {
namespace {

using namespace std::chrono_literals;
using net::Script;

class Owner : public testing::CallbackOwner<CPaxelBindStatusCallback> {
 public:
  HRESULT Start(std::u16string url, DWORD flags, UINT timeOut = 120000, IOleClientSite* site = nullptr) {
    Prepare(timeOut, true);
    return current->StartAsyncDownload(this, 949, &Owner::OnData, &Owner::OnStatus, url.c_str(), site, flags,
                                       true, false);
  }
};

constexpr DWORD kAsync = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;

class BindStatusCallbackTest : public ::testing::Test {
 protected:
  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  Owner owner;
};

TEST_F(BindStatusCallbackTest, ChunksAndTheEndReachTheOwnerSynchronouslyAndAsynchronously) {
  source->On(u"http://server.test/list*", Script().Respond().Data("first,").Data("second").Finish());
  EXPECT_EQ(owner.Start(u"http://server.test/list?x=1", 0), S_OK);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"data first,", "data second", "end"}));
  EXPECT_FALSE(owner.timer.IsRunning());
  EXPECT_EQ(owner.current->Url(), u"http://server.test/list?x=1");

  owner.log.clear();
  EXPECT_EQ(owner.Start(u"http://server.test/list", kAsync | BINDF_PRAGMA_NO_CACHE), MK_S_ASYNCHRONOUS);
  EXPECT_TRUE(owner.log.empty());
  DWORD flags = 0;
  BINDINFO info{};
  info.cbSize = sizeof info;
  info.dwBindVerb = BINDVERB_POST;
  ASSERT_EQ(owner.current->GetBindInfo(&flags, &info), S_OK);
  EXPECT_EQ(flags, kAsync | BINDF_PRAGMA_NO_CACHE);
  EXPECT_EQ(info.dwBindVerb, BINDVERB_GET);
  EXPECT_EQ(info.cbSize, sizeof info);
  info.cbSize = 0;
  EXPECT_EQ(owner.current->GetBindInfo(&flags, &info), E_INVALIDARG);
  owner.Finish();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"data first,", "data second", "end"}));
}

// Counts what reaches it, for bodies too long to keep.
class CountingOwner {
 public:
  using Callback = CPaxelBindStatusCallback<CountingOwner>;
  CThreadTimer& DownloadTimer() { return timer; }
  void OnData(Callback*, const char* bytes, DWORD count) {
    if (bytes) received += count;
    else ended = true;
  }
  void OnStatus(Callback*, LONG code, LPCWSTR) { status = code; }

  ULONGLONG received = 0;
  bool ended = false;
  LONG status = 0;
  CThreadTimer timer;
};

TEST_F(BindStatusCallbackTest, ABodyPastFourGibibytesReachesTheOwnerWhole) {
  // 4 GiB and a little more in pieces of 64 KiB, all due at once. Another
  // thread advances the clock and so delivers them; the binding's queue
  // holds it back while this thread takes what came, and the download's
  // stream lets go of what was read: little is held at any time.
  constexpr size_t kPiece = 64u << 10;
  constexpr size_t kPieces = (size_t{4} << 30) / kPiece + 1;
  source->On(u"http://server.test/huge", Script()
                                             .Respond(200, u"application/octet-stream")
                                             .At(1ms)
                                             .Data(std::string(kPiece, 'x'), kPieces, 0ms)
                                             .Data("tail")
                                             .Finish());
  CountingOwner counter;
  com::ComPtr<CountingOwner::Callback> callback;
  ASSERT_EQ(CountingOwner::Callback::CreateInstance(std::addressof(callback)), S_OK);
  counter.timer.Start(&counter, 50001, 600000, [](void*, UINT) {}, true);
  ASSERT_EQ(callback->StartAsyncDownload(&counter, 949, &CountingOwner::OnData, &CountingOwner::OnStatus,
                                         u"http://server.test/huge", nullptr, kAsync, true, false),
            MK_S_ASYNCHRONOUS);
  std::thread deliverer([this] { clock->Advance(1ms); });
  for (;;) {
    com::PumpMessages();
    if (callback->Stopped()) break;
    com::MessageQueue::Current()->Wait();
  }
  deliverer.join();
  EXPECT_TRUE(counter.ended);
  EXPECT_EQ(counter.status, 0);
  EXPECT_EQ(counter.received, ULONGLONG{kPiece} * kPieces + 4);
}

TEST_F(BindStatusCallbackTest, ARedirectionAndAFailureReachTheStatusRoutine) {
  source->On(u"http://server.test/old", Script().Redirect(u"http://server.test/new"));
  source->On(u"http://server.test/new", Script::Ok("moved"));
  source->On(u"http://server.test/broken", Script().Respond().Data("part").Fail(E_FAIL, u"connection reset"));
  owner.Start(u"http://server.test/old", kAsync);
  owner.Finish();
  ASSERT_FALSE(owner.log.empty());
  EXPECT_EQ(owner.log[0], "status 3 http://server.test/new");
  EXPECT_EQ(owner.current->Url(), u"http://server.test/new");

  owner.log.clear();
  owner.Start(u"http://server.test/broken", kAsync);
  owner.Finish();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"data part", "status -2147467259 connection reset"}));
}

TEST_F(BindStatusCallbackTest, AUrlOverTheLimitIsRefusedBeforeBinding) {
  const std::u16string base = u"http://server.test/x?";
  source->On(u"http://server.test/x*", Script::Ok("x"));
  EXPECT_EQ(owner.Start(base + std::u16string(kMaxBindUrl - base.size() + 1, u'a'), kAsync), E_UNEXPECTED);
  EXPECT_TRUE(owner.current->UrlTooLong());
  EXPECT_TRUE(source->Requests().empty());
  EXPECT_EQ(owner.Start(base + std::u16string(kMaxBindUrl - base.size(), u'a'), 0), S_OK);
  EXPECT_FALSE(owner.current->UrlTooLong());
  EXPECT_EQ(source->Requests().size(), 1u);
}

TEST_F(BindStatusCallbackTest, TheTimeOutAbortsASilentServerButNotOneThatHasBegun) {
  // Nothing after the response: the wait runs out.
  source->On(u"http://server.test/silent", Script().Respond());
  owner.Start(u"http://server.test/silent", kAsync, 1000);
  com::PumpMessages();
  clock->Advance(999ms);
  com::PumpMessages();
  EXPECT_TRUE(owner.log.empty());
  clock->Advance(1ms);
  owner.Finish();
  ASSERT_EQ(owner.log.size(), 1u);
  EXPECT_EQ(owner.log[0].substr(owner.log[0].rfind(' ')), " TimeOut");

  // The first byte after 900 ms, the rest long after: the wait covered only
  // the time until data began to come.
  owner.log.clear();
  source->On(u"http://server.test/slow", Script().Respond().At(900ms).Data("a").At(300s).Data("b").Finish());
  owner.Start(u"http://server.test/slow", kAsync, 1000);
  clock->Advance(900ms);
  com::PumpMessages();
  clock->Advance(300s);
  owner.Finish();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"data a", "data b", "end"}));
}

TEST_F(BindStatusCallbackTest, ASynchronousDownloadTimesOutToo) {
  source->On(u"http://server.test/silent", Script().Respond());
  // The clock moves on another thread while the page's thread waits in the
  // download; the time-out reaches it there.
  std::thread mover([&] {
    while (source->Running() == 0) std::this_thread::yield();
    clock->Advance(1000ms);
  });
  EXPECT_EQ(owner.Start(u"http://server.test/silent", 0, 1000), E_ABORT);
  mover.join();
  ASSERT_EQ(owner.log.size(), 1u);
  EXPECT_NE(owner.log[0].find("TimeOut"), std::string::npos);
}

// The page's side of the cross-domain rule: its URL (the container's
// moniker), its services (bind host and security manager) and a container
// that is a page document.
class PageSite final : public com::Object<IOleClientSite, IServiceProvider> {
 public:
  explicit PageSite(std::u16string url) : m_url(std::move(url)), m_host(net::CreatePageBindHost(m_url)) {}
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override { return CreateURLMoniker(nullptr, m_url.c_str(), m); }
  HRESULT GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override {
    return m_host.As<IServiceProvider>()->QueryService(service, riid, ppv);
  }

 private:
  std::u16string m_url;
  com::ComPtr<IBindHost> m_host;
};

TEST(CrossDomainRule, DomainListsSchemesAndSecurityIds) {
  com::testing::StaThread sta;
  auto site = com::Make<PageSite>(u"http://www.server.test/page.html");
  struct Case {
    const char* chunk;
    const char16_t* dataUrl;
    HRESULT result;
    const char16_t* message;
    bool drop;
  } cases[] = {
      // The page's domain is on the list: only the schemes must agree.
      {"@!allow.domains = a.test; SERVER.test\r\nrows", u"http://other.test/d", S_OK, u"", true},
      {"@!allow.domains\nrows", u"http://other.test/d", S_OK, u"", true},
      {"@!ALLOW.DOMAINS=\nrows", u"http://other.test/d", S_OK, u"", true},
      {"@!allow.domains\nrows", u"https://other.test/d", E_FAIL,
       u"RQ_COM-1110 : Not allowed Protocal. Host Protocal = (http:), Data Protocal = (https:)", false},
      // Not on the list, or no list: the same origin, or the refusal.
      {"@!allow.domains=a.test\nrows", u"http://other.test/d", E_FAIL,
       u"RQ_COM-1100 : Security Check Failed. : Security ID Host http:www.server.test, Security ID URL "
       u"http:other.test",
       false},
      {"rows", u"http://www.server.test/d", S_OK, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    CrossDomainVerdict v = CheckCrossDomain(site.get(), c.chunk, c.dataUrl, 949);
    EXPECT_EQ(v.result, c.result);
    EXPECT_EQ(core::Utf16ToUtf8(v.message), core::Utf16ToUtf8(c.message));
    EXPECT_EQ(v.dropFirstLine, c.drop);
  }
  // Without the page's services nothing can be compared.
  CrossDomainVerdict v = CheckCrossDomain(nullptr, "rows", u"http://www.server.test/d", 949);
  EXPECT_EQ(v.result, E_FAIL);
  EXPECT_EQ(v.message, u"RQ_COM-1100 : Security Check Failed. : System Error (IServiceProvider)");
  EXPECT_EQ(AfterFirstLine("line\r\nrest"), "rest");
  EXPECT_EQ(AfterFirstLine("line\rrest"), "rest");
  EXPECT_EQ(AfterFirstLine("only"), "");
}

// A control's download on a page is the page's fetch: its own origin, the
// address relative to the page; no other site, no file of this machine, no
// redirection out of its origin; the other site never hears of it.
TEST_F(BindStatusCallbackTest, APagesDownloadReachesOnlyWhatThePageMayReach) {
  auto site = com::Make<PageSite>(u"http://server.test/app/page.html");
  source->On(u"http://server.test/app/own.txt", Script::Ok("own"));
  source->On(u"http://server.test/app/away", Script().Redirect(u"http://other.test/data"));
  source->On(u"http://other.test/data", Script::Ok("other"));
  source->On(u"http://server.test:8080/data", Script::Ok("other port"));
  const struct {
    const char16_t* url;
    const char* data;
  } cases[] = {
      {u"own.txt", "own"},
      {u"http://other.test/data", nullptr},
      {u"http://server.test:8080/data", nullptr},
      {u"away", nullptr},
      {u"file:///etc/passwd", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.url));
    owner.log.clear();
    owner.Start(c.url, kAsync, 120000, site.get());
    owner.Finish();
    if (c.data) {
      EXPECT_EQ(owner.log, (std::vector<std::string>{std::string("data ") + c.data, "end"}));
    } else {
      ASSERT_FALSE(owner.log.empty());
      EXPECT_EQ(owner.log.back().rfind("status " + std::to_string(E_ACCESSDENIED), 0), 0u) << owner.log.back();
      for (const std::string& line : owner.log) EXPECT_NE(line.rfind("data", 0), 0u) << line;
    }
  }
  for (const net::Request& request : source->Requests())
    EXPECT_EQ(request.url.rfind(u"http://server.test/", 0), 0u) << core::Utf16ToUtf8(request.url);
}

}  // namespace
}  // namespace folio::common
