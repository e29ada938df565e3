// The cookie jar as components reach it: a cookie a component sets goes
// with the process's transfers to its host and path, one a server sets is
// there to read, and a date in the past removes it.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/wtext.h"
#include "net/local_service.h"
#include "net/wininet.h"
#include "net_testserver/test_server.h"

using namespace folio;
using net::testing::Reply;
using net::testing::TestServer;

namespace {

std::optional<std::string> CookieSent(TestServer& server, const std::string& path) {
  HINTERNET session = InternetOpen(u"CookieTest", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET request = InternetOpenUrl(session, server.WUrl(path).c_str(), nullptr, 0, 0, 0);
  EXPECT_NE(request, nullptr) << GetLastError();
  InternetCloseHandle(session);
  const auto requests = server.Requests();
  return requests.empty() ? std::nullopt : requests.back().HeaderValue("Cookie");
}

// The cookies for the URL, or the last error as "error N".
std::string Cookies(const std::u16string& url, DWORD flags = 0, LPCWSTR name = nullptr) {
  WCHAR text[256];
  DWORD size = std::size(text);
  if (!InternetGetCookieExW(url.c_str(), name, text, &size, flags, nullptr))
    return "error " + std::to_string(GetLastError());
  EXPECT_EQ(size, core::WcsLen(text) + 1);
  return core::Utf16ToUtf8(text);
}

}  // namespace

TEST(Cookies, ACookieSetHereGoesWithTheProcesssTransfersToItsHostAndPath) {
  TestServer server;
  server.Answer("/app/page", Reply::Text("page"));
  server.Answer("/other", Reply::Text("other"));
  const std::u16string page = server.WUrl("/app/page");
  ASSERT_EQ(InternetSetCookieExW(page.c_str(), u"ticket", u"t1", INTERNET_COOKIE_HTTPONLY, 0), COOKIE_STATE_ACCEPT);
  ASSERT_EQ(InternetSetCookieExW(page.c_str(), nullptr, u"seen=yes; path=/", 0, 0), COOKIE_STATE_ACCEPT);

  EXPECT_EQ(CookieSent(server, "/app/page"), "ticket=t1; seen=yes");
  EXPECT_EQ(CookieSent(server, "/other"), "seen=yes");  // outside /app, the folder of the URL it was set for
  // A script's view leaves out what is kept from scripts.
  EXPECT_EQ(Cookies(page), "seen=yes");
  EXPECT_EQ(Cookies(page, INTERNET_COOKIE_HTTPONLY), "ticket=t1; seen=yes");
  EXPECT_EQ(Cookies(page, INTERNET_COOKIE_HTTPONLY, u"ticket"), "ticket=t1");
  // Another host of the same machine is another host.
  EXPECT_EQ(Cookies(u"http://localhost:" + core::Utf8ToUtf16(std::to_string(server.Port())) + u"/app/page"),
            "error " + std::to_string(ERROR_NO_MORE_ITEMS));

  WCHAR small[4];
  DWORD size = std::size(small);
  EXPECT_FALSE(InternetGetCookieExW(page.c_str(), nullptr, small, &size, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 9u);  // "seen=yes" and its terminator

  // A date in the past removes a cookie.
  for (const char16_t* gone :
       {u"ticket=; expires=Thu, 01 Jan 1970 00:00:01 GMT", u"seen=; path=/; expires=Thu, 01 Jan 1970 00:00:01 GMT"})
    ASSERT_EQ(InternetSetCookieExW(page.c_str(), nullptr, gone, INTERNET_COOKIE_HTTPONLY, 0), COOKIE_STATE_ACCEPT);
  EXPECT_EQ(CookieSent(server, "/app/page"), std::nullopt);
  EXPECT_EQ(Cookies(page, INTERNET_COOKIE_HTTPONLY), "error " + std::to_string(ERROR_NO_MORE_ITEMS));
}

TEST(Cookies, OneAServerSetsIsThereToRead) {
  TestServer server;
  Reply login = Reply::Text("welcome");
  login.headers.push_back({"Set-Cookie", "served=s1; Path=/login"});
  server.Answer("/login", login);
  EXPECT_EQ(CookieSent(server, "/login"), std::nullopt);
  const std::u16string url = server.WUrl("/login");
  EXPECT_EQ(Cookies(url), "served=s1");
  ASSERT_EQ(InternetSetCookieExW(url.c_str(), u"served", u"; path=/login; expires=Thu, 01 Jan 1970 00:00:01 GMT", 0, 0),
            COOKIE_STATE_ACCEPT);
  EXPECT_EQ(Cookies(url), "error " + std::to_string(ERROR_NO_MORE_ITEMS));
}

TEST(Cookies, WhatTheJarCannotKeepIsRefused) {
  struct Case {
    const char16_t* url;
    const char16_t* name;
    const char16_t* data;
    DWORD flags;
    DWORD error;
  };
  for (const Case& c : {
           Case{u"file:///tmp/a", u"n", u"v", 0, ERROR_INTERNET_INVALID_URL},
           Case{u"page.html", u"n", u"v", 0, ERROR_INTERNET_INVALID_URL},
           // A tab in the host or the path would end a field of the jar's
           // line: the rest of it would be a cookie of another host.
           Case{u"http://h\tTRUE\t/\tFALSE\t0\tsid\tx/", u"n", u"v", 0, ERROR_INTERNET_INVALID_URL},
           Case{u"http://h/a\tb/c", u"n", u"v", 0, ERROR_INTERNET_INVALID_URL},
           Case{u"http://h/a\nb/c", u"n", u"v", 0, ERROR_INTERNET_INVALID_URL},
           Case{u"http://h/", u"n", u"v; domain=h", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"n", u"v; max-age=5", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"n", u"v; expires=soon", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"n", u"v; path=rel", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"a=b", u"v", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"", u"v", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", nullptr, u"novalue", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"n", u"line\tbreak", 0, ERROR_INVALID_PARAMETER},
           Case{u"http://h/", u"n", u"v", 0x1, ERROR_INVALID_PARAMETER},
       }) {
    SCOPED_TRACE(core::Utf16ToUtf8(std::u16string(c.url) + u" " + (c.name ? c.name : u"-") + u" " + c.data));
    EXPECT_EQ(InternetSetCookieExW(c.url, c.name, c.data, c.flags, 0), COOKIE_STATE_UNKNOWN);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(Cookies(u"http://h/"), "error " + std::to_string(ERROR_NO_MORE_ITEMS));
}

namespace {

// The cookies of a Cookie header (or of the jar's answer), in any order.
std::set<std::string> CookieSet(const std::optional<std::string>& header) {
  std::set<std::string> cookies;
  std::string_view rest = header ? std::string_view(*header) : std::string_view();
  while (!rest.empty()) {
    const size_t end = rest.find("; ");
    cookies.emplace(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  return cookies;
}

// A relaying service of this process while the test runs: what it serves
// at "/http://..." is that address's; any other target ("/", "/own") is
// its own answer. Its port stays reserved for the process's life: after
// the test it relays nothing.
std::atomic<bool> g_relaying = false;
std::optional<std::u16string> RelayForCookies(std::string_view target) {
  if (!g_relaying || !target.starts_with("/http://")) return std::nullopt;
  return core::Utf8ToUtf16(target.substr(1));
}

}  // namespace

// At the addresses a service of this process relays, each relayed site
// keeps its own cookies, as its pages would at the site: what a relayed
// answer sets is that site's, a request to a relayed address carries
// that site's cookies and the service's key alone, and a page's script
// there sees that site's cookies and never the key.
TEST(Cookies, EachSiteARelayServesKeepsItsOwnCookies) {
  TestServer service;  // answers as the relaying service would
  const int port = service.Port();
  g_relaying = true;
  net::ReserveLocalServicePort(u"127.0.0.1", port, &RelayForCookies, u"relaykey");
  net::ListeningOnLocalServicePort(port, u"127.0.0.1", true);
  const std::string relay = service.Url("/");
  const auto at = [&](const std::string& address) { return core::Utf8ToUtf16(relay + address); };
  // The service hands its pages' browser its key, for its own address; it
  // takes it back at the end (the jar is the process's).
  ASSERT_EQ(InternetSetCookieExW(at("").c_str(), u"relaykey", u"k1", INTERNET_COOKIE_HTTPONLY, 0), COOKIE_STATE_ACCEPT);
  struct End {
    std::u16string url;
    ~End() {
      InternetSetCookieExW(url.c_str(), u"relaykey", u"; expires=Thu, 01 Jan 1970 00:00:01 GMT", INTERNET_COOKIE_HTTPONLY,
                           0);
      g_relaying = false;
    }
  } end{at("")};

  Reply login = Reply::Text("welcome");
  for (const char* set : {"a=1; Path=/", "hidden=2; Path=/; HttpOnly", "wide=3; Domain=.Site-A.test; Path=/",
                          "scoped=4; Path=/app", "gone=5; Max-Age=0; Path=/",
                          // Not kept: the service's key, a domain of another
                          // site or one many sites share, a secure cookie
                          // over http, a pair without "=".
                          "relaykey=stolen; Path=/", "other=6; Domain=site-b.test; Path=/", "shared=7; Domain=test",
                          "sec=8; Secure; Path=/", "novalue"})
    login.headers.push_back({"Set-Cookie", set});
  service.Answer("/http://www.site-a.test/app/login", login);
  // A redirection's cookies are kept as well.
  Reply moved = Reply::Redirect(302, relay + "http://www.site-a.test/app/data");
  moved.headers.push_back({"Set-Cookie", "moved=9; Path=/"});
  service.Answer("/http://www.site-a.test/app/moved", moved);
  for (const char* path : {"/http://www.site-a.test/app/data", "/http://www.site-a.test/top",
                           "/http://sub.www.site-a.test/", "/http://site-b.test/page", "/own"})
    service.Answer(path, Reply::Text("ok"));

  const auto sent = [&](const std::string& address) {
    HINTERNET session = InternetOpen(u"CookieTest", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrl(session, at(address).c_str(), nullptr, 0, 0, 0);
    EXPECT_NE(request, nullptr) << address << " " << GetLastError();
    InternetCloseHandle(session);
    const auto requests = service.Requests();
    return requests.empty() ? std::set<std::string>{} : CookieSet(requests.back().HeaderValue("Cookie"));
  };
  using Cookies = std::set<std::string>;
  EXPECT_EQ(sent("http://www.site-a.test/app/login"), Cookies{"relaykey=k1"});
  const Cookies siteA{"a=1", "hidden=2", "wide=3", "scoped=4", "relaykey=k1"};
  EXPECT_EQ(sent("http://www.site-a.test/app/moved"), (Cookies{"a=1", "hidden=2", "wide=3", "scoped=4", "moved=9", "relaykey=k1"}));
  const auto requests = service.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests.back().target, "/http://www.site-a.test/app/data");
  EXPECT_EQ(CookieSet(requests[requests.size() - 2].HeaderValue("Cookie")), siteA);
  EXPECT_EQ(sent("http://www.site-a.test/top"), (Cookies{"a=1", "hidden=2", "wide=3", "moved=9", "relaykey=k1"}));
  EXPECT_EQ(sent("http://sub.www.site-a.test/"), (Cookies{"wide=3", "relaykey=k1"}));
  // Another relayed site has none of them, nor does the service's own
  // address: the site's cookies are not this computer's.
  EXPECT_EQ(sent("http://site-b.test/page"), Cookies{"relaykey=k1"});
  const Cookies own = sent("own");
  EXPECT_TRUE(own.contains("relaykey=k1"));
  for (const char* cookie : {"a=1", "hidden=2", "wide=3", "moved=9", "relaykey=stolen"})
    EXPECT_FALSE(own.contains(cookie)) << cookie;

  // What a script sees at each address: its site's cookies, never the key.
  const auto seen = [&](const std::u16string& url, DWORD flags = 0, LPCWSTR name = nullptr) {
    WCHAR text[512];
    DWORD size = std::size(text);
    if (!InternetGetCookieExW(url.c_str(), name, text, &size, flags, nullptr)) return Cookies{};
    return CookieSet(core::Utf16ToUtf8(text));
  };
  EXPECT_EQ(seen(at("http://www.site-a.test/app/page")), (Cookies{"a=1", "wide=3", "scoped=4", "moved=9"}));
  EXPECT_EQ(seen(at("http://site-b.test/page")), Cookies{});
  EXPECT_EQ(seen(at("own"), INTERNET_COOKIE_HTTPONLY, u"relaykey"), Cookies{"relaykey=k1"});
  // They are the site's own, as if its pages had been at the site.
  EXPECT_EQ(seen(u"http://www.site-a.test/app/page", INTERNET_COOKIE_HTTPONLY),
            (Cookies{"a=1", "hidden=2", "wide=3", "scoped=4", "moved=9"}));
  // A cookie a component sets for a relayed page is its site's too.
  ASSERT_EQ(InternetSetCookieExW(at("http://site-b.test/page").c_str(), u"b", u"10; path=/", 0, 0), COOKIE_STATE_ACCEPT);
  EXPECT_EQ(seen(u"http://site-b.test/"), Cookies{"b=10"});
  EXPECT_EQ(sent("http://site-b.test/page"), (Cookies{"b=10", "relaykey=k1"}));
  EXPECT_EQ(sent("http://www.site-a.test/top"), (Cookies{"a=1", "hidden=2", "wide=3", "moved=9", "relaykey=k1"}));
}
