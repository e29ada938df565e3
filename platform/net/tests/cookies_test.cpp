// The cookie jar as components reach it: a cookie a component sets goes
// with the process's transfers to its host and path, one a server sets is
// there to read, and a date in the past removes it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/wtext.h"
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
