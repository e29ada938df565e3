// What a page may reach: everything for pages of this machine and trusted
// sites; for any other page its own origin, files of this machine only by
// its user's choice, and other origins only from the intranet. A transfer
// made for a page holds to that rule, redirections included.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/wtext.h"
#include "net/local_service.h"
#include "net/page_reach.h"
#include "net/security_id.h"
#include "net/scripted_source.h"
#include "net/url_zone.h"
#include "recording_sink.h"
#include "test_support.h"

using namespace folio;
using net::PageReach;

namespace {

TEST(PageReachTest, EachZoneReachesWhatItMay) {
  com::testing::TempHome home;
  ASSERT_EQ(net::SetZoneMapping(URLZONE_TRUSTED, u"http://trusted.test", SZM_CREATE), S_OK);
  constexpr PageReach kAllowed = PageReach::kAllowed, kFile = PageReach::kLocalFile, kRefused = PageReach::kRefused;
  const struct {
    const char16_t* page;
    const char16_t* url;
    PageReach reach;
  } cases[] = {
      // This machine's pages and trusted sites reach anything.
      {u"file:///home/a/page.html", u"file:///etc/passwd", kAllowed},
      {u"file:///home/a/page.html", u"http://other.test/data", kAllowed},
      {u"http://trusted.test/app/page.html", u"file:///etc/passwd", kAllowed},
      {u"http://trusted.test/app/page.html", u"http://other.test/data", kAllowed},
      // A site of the internet: its own origin only, the port and scheme included.
      {u"http://site.test/app/page.html", u"http://SITE.test:80/data?x=1", kAllowed},
      {u"http://site.test/app/page.html", u"http://site.test:8080/data", kRefused},
      {u"http://site.test/app/page.html", u"https://site.test/data", kRefused},
      {u"http://site.test/app/page.html", u"http://other.test/data", kRefused},
      {u"http://site.test/app/page.html", u"http://127.0.0.1/data", kRefused},
      {u"http://site.test/app/page.html", u"file:///etc/passwd", kFile},
      {u"http://site.test/app/page.html", u"/etc/passwd", kFile},
      {u"http://site.test/app/page.html", u"C:\\data\\orders.xml", kFile},
      // Odd spellings name the origin they lead to, no other.
      {u"http://site.test/app/page.html", u"HTTP://user:pw@Site.Test./data", kAllowed},
      {u"http://site.test/app/page.html", u"http://site.test@other.test/data", kRefused},
      {u"http://site.test/app/page.html", u"http://site.test:80@other.test/data", kRefused},
      {u"http://site.test/app/page.html", u"http://other.test\\@site.test/data", kAllowed},
      {u"http://site.test/app/page.html", u"http://site.test:0/data", kRefused},
      {u"http://site.test/app/page.html", u"http://site.test:65616/data", kRefused},
      {u"http://site.test/app/page.html", u"http://sit%65.test/data", kRefused},
      {u"http://site.test/app/page.html", u"http://xn--site-9na.test/data", kRefused},
      {u"http://site.test/app/page.html", u"http://s\u00EDte.test/data", kRefused},
      {u"http://site.test/app/page.html", u"FILE:///etc/passwd", kFile},
      {u"http://site.test/app/page.html", u"file://localhost/etc/passwd", kFile},
      {u"http://site.test/app/page.html", u"javascript:alert(1)", kRefused},
      {u"http://site.test/app/page.html", u"about:blank", kRefused},
      {u"http://site.test/app/page.html", u"//other.test/data", kRefused},
      // The intranet reaches its other sites, not this machine's files.
      {u"http://127.0.0.1:8080/page.html", u"http://other.test/data", kAllowed},
      {u"http://127.0.0.1:8080/page.html", u"file:///etc/passwd", kFile},
      // A page whose address is not known is no origin.
      {u"", u"http://site.test/data", kRefused},
      {u"about:blank", u"http://site.test/data", kRefused},
      {u"", u"file:///etc/passwd", kFile},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net::PageReachOf(c.page, c.url), c.reach)
        << core::Utf16ToUtf8(c.page) << " -> " << core::Utf16ToUtf8(c.url);
  EXPECT_TRUE(net::PageReachesAll(u"file:///home/a/page.html"));
  EXPECT_TRUE(net::PageReachesAll(u"http://trusted.test/"));
  EXPECT_FALSE(net::PageReachesAll(u"http://127.0.0.1/"));
  EXPECT_FALSE(net::PageReachesAll(u""));
}

// The scripts of two pages reach each other where they are of one origin,
// or one is a blank page (its writer's).
TEST(PageReachTest, ScriptsReachAPageOfTheirOriginOrABlankOne) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool reach;
  } cases[] = {
      {u"http://site.test/app/a.html", u"http://SITE.test:80/b.html", true},
      {u"http://site.test/app/a.html", u"http://site.test:8080/b.html", false},
      {u"http://site.test/app/a.html", u"https://site.test/b.html", false},
      {u"http://site.test/app/a.html", u"http://other.test/b.html", false},
      {u"http://site.test/app/a.html", u"file:///home/a/b.html", false},
      {u"file:///home/a/a.html", u"file:///tmp/b.html", true},
      {u"http://site.test/app/a.html", u"about:blank", true},
      {u"about:blank", u"file:///home/a/b.html", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net::ScriptsReachEachOther(c.a, c.b), c.reach) << core::Utf16ToUtf8(c.a) << " / " << core::Utf16ToUtf8(c.b);
}

// A port kept for a service of this process is reached only where the
// process listens on it, whichever way a page spells this computer: the
// host is read as the resolver reads it.
TEST(PageReachTest, EverySpellingOfThisComputerLeadsToAKeptPortOnlyWhereItIsHeld) {
  constexpr int kPort = 47311;  // kept by this test alone
  net::ReserveLocalServicePort(u"127.0.0.1", kPort);
  const std::u16string page = u"file:///home/a/page.html";
  auto reach = [&](const std::u16string& host) {
    return net::PageReachOf(page, u"http://" + host + u":" + core::FormatInt(kPort) + u"/?cmd=DEFAULT_SCRIPT");
  };
  const std::u16string loopback[] = {u"127.0.0.1", u"127.1",        u"127.0.1",          u"2130706433",
                                     u"0x7f000001", u"0x7F.0.0.1",  u"0177.0.0.1",       u"127.0.0.1.",
                                     u"127.0.0.2",  u"127.255.255.254", u"[::1]",        u"[0:0:0:0:0:0:0:1]",
                                     u"[::ffff:127.0.0.1]", u"[::ffff:7f00:1]", u"0.0.0.0", u"0",
                                     u"[::]",       u"localhost",  u"LOCALHOST.",       u"app.localhost"};
  // Nothing listens: every one of them is refused.
  for (const std::u16string& host : loopback)
    EXPECT_EQ(reach(host), PageReach::kRefused) << core::Utf16ToUtf8(host);
  // The process listens at 127.0.0.1: the spellings of that address reach
  // it; another address of the loopback, or a name that may lead to one,
  // is still whoever holds the port there.
  net::ListeningOnLocalServicePort(kPort, u"127.0.0.1", true);
  for (const std::u16string& host : loopback) {
    const bool there = host == u"127.0.0.1" || host == u"127.1" || host == u"127.0.1" || host == u"2130706433" ||
                       host == u"0x7f000001" || host == u"0x7F.0.0.1" || host == u"0177.0.0.1" ||
                       host == u"127.0.0.1." || host == u"[::ffff:127.0.0.1]" || host == u"[::ffff:7f00:1]";
    EXPECT_EQ(reach(host), there ? PageReach::kAllowed : PageReach::kRefused) << core::Utf16ToUtf8(host);
  }
  // Other computers, and names that are no address, are not this one.
  for (const std::u16string host : {u"10.0.0.1", u"128.0.0.1", u"127.example.com", u"0x7f000001.test", u"[::2]",
                                    u"4294967296", u"127.0.0.0.1"})
    EXPECT_EQ(reach(host), PageReach::kAllowed) << core::Utf16ToUtf8(host);
  net::ListeningOnLocalServicePort(kPort, u"127.0.0.1", false);
  EXPECT_EQ(reach(u"2130706433"), PageReach::kRefused);
}

// What a relaying service of this process says it serves at a target: the
// address after the first "/", or nothing for "/own".
std::optional<std::u16string> RelayAfterSlash(std::string_view target) {
  if (target == "/own") return std::nullopt;
  return core::Utf8ToUtf16(target.substr(1));
}

// A page a service of this process relayed is of the site it came from:
// its zone and origin are that site's, whatever spelling of this computer
// or of its path the page's address takes; it reaches the service's own
// answers besides.
TEST(PageReachTest, APageARelayServedIsOfTheSiteItCameFrom) {
  com::testing::TempHome home;
  constexpr int kPort = 47312;  // kept by this test alone
  net::ReserveLocalServicePort(u"127.0.0.1", kPort, &RelayAfterSlash);
  net::ListeningOnLocalServicePort(kPort, u"127.0.0.1", true);
  ASSERT_EQ(net::SetZoneMapping(URLZONE_TRUSTED, u"http://trusted.test", SZM_CREATE), S_OK);
  const std::u16string relay = u"http://127.0.0.1:" + core::FormatInt(kPort);
  const struct {
    std::u16string url;
    DWORD zone;
    std::optional<std::string> origin;
  } cases[] = {
      {relay + u"/http://site.test/app/page.html", URLZONE_INTERNET, "http:site.test"},
      {u"http://2130706433:" + core::FormatInt(kPort) + u"/http://site.test/a", URLZONE_INTERNET, "http:site.test"},
      {u"http://user@[::ffff:127.0.0.1]:" + core::FormatInt(kPort) + u"/http://site.test/a", URLZONE_INTERNET,
       "http:site.test"},
      {relay + u"/http://trusted.test/a", URLZONE_TRUSTED, "http:trusted.test"},
      {relay + u"/file:///home/a/page.html", URLZONE_LOCAL_MACHINE, "file:"},
      // The path as the request sends it: dot segments gone, the fragment kept back.
      {relay + u"/http://intranet.test/../site.test/a", URLZONE_INTERNET, "http:site.test"},
      {relay + u"/http://site.test#@127.0.0.1/", URLZONE_INTERNET, "http:site.test"},
      // A relay of a relay, and the service's own answers.
      {relay + u"/" + relay + u"/http://site.test/a", URLZONE_INTERNET, "http:site.test"},
      {relay + u"/own", URLZONE_INTRANET, "http:127.0.0.1:47312"},
      // Another port of this computer relays nothing.
      {u"http://127.0.0.1:47313/http://site.test/a", URLZONE_INTRANET, "http:127.0.0.1:47313"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(net::UrlZone(c.url), c.zone) << core::Utf16ToUtf8(c.url);
    EXPECT_EQ(net::SecurityId(c.url), c.origin) << core::Utf16ToUtf8(c.url);
  }
  // Its domain, which the lists of allowed hosts compare, is its site's.
  EXPECT_EQ(net::UrlDomain(relay + u"/http://www.site.test/a"), u"site.test");
  EXPECT_EQ(net::UrlDomain(relay + u"/own"), u"127.0.0.1");
  const std::u16string page = relay + u"/http://site.test/app/page.html";
  EXPECT_FALSE(net::PageReachesAll(page));
  EXPECT_EQ(net::PageReachOf(page, u"http://site.test/data"), PageReach::kAllowed);
  EXPECT_EQ(net::PageReachOf(page, relay + u"/http://site.test/data"), PageReach::kAllowed);
  EXPECT_EQ(net::PageReachOf(page, relay + u"/own"), PageReach::kAllowed);
  EXPECT_EQ(net::PageReachOf(page, relay + u"/http://intranet.test/secret"), PageReach::kRefused);
  EXPECT_EQ(net::PageReachOf(page, relay + u"/file:///etc/passwd"), PageReach::kLocalFile);
  EXPECT_EQ(net::PageReachOf(page, u"http://127.0.0.1:47313/"), PageReach::kRefused);
  EXPECT_FALSE(net::ScriptsReachEachOther(page, relay + u"/http://other.test/b.html"));
  EXPECT_TRUE(net::ScriptsReachEachOther(page, relay + u"/http://site.test/b.html"));
  // The pages outlive the service: gone, it still says what it served.
  net::ListeningOnLocalServicePort(kPort, u"127.0.0.1", false);
  EXPECT_EQ(net::UrlZone(page), URLZONE_INTERNET);
}

class PageTransferTest : public ::testing::Test {
 protected:
  PageTransferTest()
      : m_clock(std::make_shared<core::VirtualClock>()),
        m_scope(m_clock),
        m_source(std::make_shared<net::ScriptedSource>(m_clock)),
        m_installed(m_source) {}

  std::shared_ptr<net::testing::RecordingSink> Fetch(const std::u16string& url, const std::u16string& page) {
    auto sink = std::make_shared<net::testing::RecordingSink>();
    net::Request request;
    request.url = url;
    request.page = page;
    net::StartTransfer(request, sink);
    m_clock->Advance(std::chrono::seconds(1));
    return sink;
  }

  com::testing::TempHome home;
  std::shared_ptr<core::VirtualClock> m_clock;
  core::ScopedClock m_scope;
  std::shared_ptr<net::ScriptedSource> m_source;
  net::ScopedSource m_installed;
};

TEST_F(PageTransferTest, APagesTransferAndItsRedirectionsStayWithinItsReach) {
  const std::u16string page = u"http://site.test/app/page.html";
  m_source->On(u"http://site.test/own", net::Script::Ok("own"));
  m_source->On(u"http://site.test/moved", net::Script().Redirect(u"/own"));
  m_source->On(u"http://site.test/away", net::Script().Redirect(u"http://other.test/secret"));
  m_source->On(u"http://other.test/secret", net::Script::Ok("secret"));

  auto own = Fetch(u"http://site.test/moved", page);
  EXPECT_EQ(own->Result(), S_OK);
  EXPECT_EQ(own->Data(), "own");

  auto other = Fetch(u"http://other.test/secret", page);
  auto away = Fetch(u"http://site.test/away", page);
  auto file = Fetch(u"file:///etc/passwd", page);
  for (const auto& refused : {other, away, file}) {
    EXPECT_EQ(refused->Result(), E_ACCESSDENIED);
    EXPECT_EQ(refused->Data(), "");
  }
  // The other site was never asked; the same transfer without a page reaches it.
  for (const net::Request& request : m_source->Requests()) EXPECT_NE(request.url, u"http://other.test/secret");
  auto programs = Fetch(u"http://site.test/away", u"");
  EXPECT_EQ(programs->Data(), "secret");
}

}  // namespace
