// What a page may reach: everything for pages of this machine and trusted
// sites; for any other page its own origin, files of this machine only by
// its user's choice, and other origins only from the intranet. A transfer
// made for a page holds to that rule, redirections included.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/wtext.h"
#include "net/page_reach.h"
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
