#include <gtest/gtest.h>

#include <string>

#include "core/codepage.h"
#include "core/wtext.h"
#include "net/file_url.h"
#include "net/security_id.h"
#include "net/url.h"
#include "net/urlmon.h"

using namespace folio;

namespace {

std::string U8(const std::u16string& s) { return core::Utf16ToUtf8(s); }

struct Combined {
  HRESULT hr;
  std::u16string url;
};

Combined Combine(const std::u16string& base, const std::u16string& relative) {
  WCHAR buffer[2048];
  DWORD length = 0;
  HRESULT hr = CoInternetCombineUrl(base.c_str(), relative.c_str(), 0, buffer, 2048, &length, 0);
  return {hr, SUCCEEDED(hr) ? std::u16string(buffer, length) : std::u16string()};
}

Combined Parse(const std::u16string& url, PARSEACTION action) {
  WCHAR buffer[2048];
  DWORD length = 0;
  HRESULT hr = CoInternetParseUrl(url.c_str(), action, 0, buffer, 2048, &length, 0);
  return {hr, hr == S_OK ? std::u16string(buffer, length) : std::u16string()};
}

struct Case {
  const char16_t* input;
  const char16_t* expected;
};

}  // namespace

// The reference resolution examples of RFC 3986, section 5.4, normal and
// abnormal, against the base "http://a/b/c/d;p?q".
TEST(CombineUrl, ResolvesTheExamplesOfRfc3986) {
  const Case cases[] = {
      // normal examples
      {u"g:h", u"g:h"},
      {u"g", u"http://a/b/c/g"},
      {u"./g", u"http://a/b/c/g"},
      {u"g/", u"http://a/b/c/g/"},
      {u"/g", u"http://a/g"},
      {u"//g", u"http://g"},
      {u"?y", u"http://a/b/c/d;p?y"},
      {u"g?y", u"http://a/b/c/g?y"},
      {u"#s", u"http://a/b/c/d;p?q#s"},
      {u"g#s", u"http://a/b/c/g#s"},
      {u"g?y#s", u"http://a/b/c/g?y#s"},
      {u";x", u"http://a/b/c/;x"},
      {u"g;x", u"http://a/b/c/g;x"},
      {u"g;x?y#s", u"http://a/b/c/g;x?y#s"},
      {u"", u"http://a/b/c/d;p?q"},
      {u".", u"http://a/b/c/"},
      {u"./", u"http://a/b/c/"},
      {u"..", u"http://a/b/"},
      {u"../", u"http://a/b/"},
      {u"../g", u"http://a/b/g"},
      {u"../..", u"http://a/"},
      {u"../../", u"http://a/"},
      {u"../../g", u"http://a/g"},
      // abnormal examples
      {u"../../../g", u"http://a/g"},
      {u"../../../../g", u"http://a/g"},
      {u"/./g", u"http://a/g"},
      {u"/../g", u"http://a/g"},
      {u"g.", u"http://a/b/c/g."},
      {u".g", u"http://a/b/c/.g"},
      {u"g..", u"http://a/b/c/g.."},
      {u"..g", u"http://a/b/c/..g"},
      {u"./../g", u"http://a/b/g"},
      {u"./g/.", u"http://a/b/c/g/"},
      {u"g/./h", u"http://a/b/c/g/h"},
      {u"g/../h", u"http://a/b/c/h"},
      {u"g;x=1/./y", u"http://a/b/c/g;x=1/y"},
      {u"g;x=1/../y", u"http://a/b/c/y"},
      {u"g?y/./x", u"http://a/b/c/g?y/./x"},
      {u"g?y/../x", u"http://a/b/c/g?y/../x"},
      {u"g#s/./x", u"http://a/b/c/g#s/./x"},
      {u"g#s/../x", u"http://a/b/c/g#s/../x"},
      {u"http:g", u"http:g"},  // a strict parser
  };
  for (const auto& c : cases) {
    Combined r = Combine(u"http://a/b/c/d;p?q", c.input);
    EXPECT_EQ(r.hr, S_OK) << U8(c.input);
    EXPECT_EQ(U8(r.url), U8(c.expected)) << "reference " << U8(c.input);
  }
}

TEST(CombineUrl, ResolvesAgainstPagesWithoutAPathAndFileUrls) {
  EXPECT_EQ(U8(Combine(u"http://server", u"data/list.txt").url), "http://server/data/list.txt");
  EXPECT_EQ(U8(Combine(u"http://server:8080/app/page.htm", u"../data?id=1").url), "http://server:8080/data?id=1");
  EXPECT_EQ(U8(Combine(u"file:///home/user/pages/page.htm", u"img/a.png").url), "file:///home/user/pages/img/a.png");
}

TEST(CombineUrl, RefusesARelativeBaseAndReportsTheSizeNeeded) {
  EXPECT_EQ(Combine(u"pages/page.htm", u"a.txt").hr, INET_E_INVALID_URL);

  WCHAR small[8];
  DWORD length = 0;
  EXPECT_EQ(CoInternetCombineUrl(u"http://a/b", u"c/d", 0, small, 8, &length, 0), E_POINTER);
  EXPECT_EQ(length, std::u16string(u"http://a/c/d").size() + 1);
  EXPECT_EQ(CoInternetCombineUrl(u"http://a/b", u"c", 0x08000000, small, 8, &length, 0), E_NOTIMPL);
  EXPECT_EQ(CoInternetCombineUrl(nullptr, u"c", 0, small, 8, &length, 0), E_INVALIDARG);
}

TEST(ParseUrl, AnswersEachSupportedAction) {
  struct ParseCase {
    PARSEACTION action;
    const char16_t* url;
    HRESULT hr;
    const char16_t* expected;
  };
  const ParseCase cases[] = {
      {PARSE_CANONICALIZE, u"HTTP://www.Example.COM:80/a/./b/../c/%7euser%2fx?q#f", S_OK,
       u"http://www.example.com/a/c/~user%2Fx?q#f"},
      {PARSE_CANONICALIZE, u"http://example.com", S_OK, u"http://example.com/"},
      {PARSE_CANONICALIZE, u"https://host:443/x", S_OK, u"https://host/x"},
      {PARSE_CANONICALIZE, u"http://host:8080/x", S_OK, u"http://host:8080/x"},
      {PARSE_CANONICALIZE, u"http://host/a b/\u00e9?q=<1>", S_OK, u"http://host/a%20b/%C3%A9?q=%3C1%3E"},
      {PARSE_CANONICALIZE, u"http://host/100%/x", S_OK, u"http://host/100%25/x"},
      {PARSE_CANONICALIZE, u"mailto:Someone@Example.com", S_OK, u"mailto:Someone@Example.com"},
      {PARSE_SCHEMA, u"HTTP://host/x", S_OK, u"http"},
      {PARSE_SCHEMA, u"file:///tmp/a.txt", S_OK, u"file"},
      {PARSE_SCHEMA, u"pages/a.htm", E_FAIL, u""},
      {PARSE_ROOTDOCUMENT, u"http://www.example.com:8080/a/b.htm?c#d", S_OK, u"http://www.example.com:8080/"},
      {PARSE_ROOTDOCUMENT, u"HTTPS://host", S_OK, u"https://host/"},
      {PARSE_ROOTDOCUMENT, u"mailto:someone@example.com", E_FAIL, u""},
      {PARSE_DOMAIN, u"http://www.example.com/x", S_OK, u"example.com"},
      {PARSE_DOMAIN, u"http://WWW.Example.COM./x", S_OK, u"example.com"},
      {PARSE_DOMAIN, u"http://a.b.example.de/", S_OK, u"example.de"},
      {PARSE_DOMAIN, u"http://www.paxel.co.kr:8080/app", S_OK, u"paxel.co.kr"},
      {PARSE_DOMAIN, u"http://shop.example.ac.jp/", S_OK, u"example.ac.jp"},
      {PARSE_DOMAIN, u"http://example.com", S_OK, u"example.com"},
      {PARSE_DOMAIN, u"http://intranet/app", S_OK, u"intranet"},
      {PARSE_DOMAIN, u"http://192.168.10.20:8080/", S_OK, u"192.168.10.20"},
      {PARSE_DOMAIN, u"http://[::1]:8080/", S_OK, u"[::1]"},
      {PARSE_DOMAIN, u"http://user:pw@www.example.com/", S_OK, u"example.com"},
      {PARSE_DOMAIN, u"file:///tmp/a.htm", E_FAIL, u""},
      {PARSE_PATH_FROM_URL, u"file:///tmp/a%20b.txt", S_OK, u"/tmp/a b.txt"},
      {PARSE_URL_FROM_PATH, u"/tmp/a b.txt", S_OK, u"file:///tmp/a%20b.txt"},
      {PARSE_FRIENDLY, u"http://host/", E_NOTIMPL, u""},
  };
  for (const auto& c : cases) {
    Combined r = Parse(c.url, c.action);
    EXPECT_EQ(r.hr, c.hr) << U8(c.url) << " action " << c.action;
    EXPECT_EQ(U8(r.url), U8(c.expected)) << U8(c.url) << " action " << c.action;
  }
}

TEST(ParseUrl, ReportsTheSizeNeededWhenTheBufferIsTooSmall) {
  WCHAR small[4];
  DWORD length = 0;
  EXPECT_EQ(CoInternetParseUrl(u"http://www.example.com/", PARSE_DOMAIN, 0, small, 4, &length, 0), S_FALSE);
  EXPECT_EQ(length, 12u);  // "example.com" and its terminator
  WCHAR exact[12];
  EXPECT_EQ(CoInternetParseUrl(u"http://www.example.com/", PARSE_DOMAIN, 0, exact, 12, &length, 0), S_OK);
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(std::u16string(exact), u"example.com");
}

TEST(SecurityId, IsTheSameExactlyForTheSameSchemeHostAndPort) {
  struct IdCase {
    const char16_t* url;
    const char* id;  // null: none
  };
  const IdCase cases[] = {
      {u"http://www.example.com/app/page.htm", "http:www.example.com"},
      {u"HTTP://WWW.Example.com:80/data?x=1", "http:www.example.com"},
      {u"http://www.example.com:8080/", "http:www.example.com:8080"},
      {u"https://www.example.com/", "https:www.example.com"},
      {u"https://www.example.com:443/", "https:www.example.com"},
      {u"http://user@www.example.com/", "http:www.example.com"},
      {u"file:///home/user/page.htm", "file:"},
      {u"file://localhost/tmp/data.txt", "file:"},
      {u"/home/user/page.htm", "file:"},
      {u"pages/page.htm", nullptr},
      {u"http:///nohost", nullptr},
  };
  for (const auto& c : cases) {
    auto id = net::SecurityId(c.url);
    if (c.id) {
      ASSERT_TRUE(id.has_value()) << U8(c.url);
      EXPECT_EQ(*id, c.id) << U8(c.url);
    } else {
      EXPECT_FALSE(id.has_value()) << U8(c.url);
    }
  }
}

TEST(FileUrl, DecodesToTheLocalPathItNames) {
  const Case cases[] = {
      {u"file:///home/user/a%20b.txt", u"/home/user/a b.txt"},
      {u"file://localhost/tmp/x.csv", u"/tmp/x.csv"},
      {u"FILE:/tmp/x.csv", u"/tmp/x.csv"},
      {u"file:///tmp/x.csv?v=1#top", u"/tmp/x.csv"},
      {u"file:///tmp/%C3%A9t%C3%A9/%25.txt", u"/tmp/\u00e9t\u00e9/%.txt"},
      {u"file:///tmp/100%", u"/tmp/100%"},
  };
  for (const auto& c : cases) {
    auto path = net::FileUrlToPath(c.input);
    ASSERT_TRUE(path.has_value()) << U8(c.input);
    EXPECT_EQ(U8(*path), U8(c.expected));
  }
  for (const char16_t* refused : {u"file://server/share/x", u"file:///tmp/a%00b", u"http://host/x", u"file:relative"})
    EXPECT_FALSE(net::FileUrlToPath(refused).has_value()) << U8(refused);
}

TEST(FileUrl, EscapesWhatAPathMayHoldAndRoundTrips) {
  std::u16string path = u"/tmp/a b#1?%\u00e9.txt";
  auto url = net::PathToFileUrl(path);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(U8(*url), "file:///tmp/a%20b%231%3F%25%C3%A9.txt");
  EXPECT_EQ(net::FileUrlToPath(*url), path);
  EXPECT_FALSE(net::PathToFileUrl(u"relative/a.txt").has_value());
}

TEST(SplitUrl, KeepsAnEmptyComponentApartFromAMissingOne) {
  net::UrlParts withEmptyQuery = net::SplitUrl(u"http://a/b?");
  EXPECT_TRUE(withEmptyQuery.hasQuery);
  EXPECT_EQ(net::JoinUrl(withEmptyQuery), u"http://a/b?");
  net::UrlParts noScheme = net::SplitUrl(u"./a:b");
  EXPECT_FALSE(noScheme.hasScheme);
  net::Authority a = net::SplitAuthority(u"user:pw@[::1]:8080");
  EXPECT_EQ(a.userInfo, u"user:pw");
  EXPECT_EQ(a.host, u"[::1]");
  EXPECT_EQ(a.port, u"8080");
}

// A query's values as a server page reads them: the forms a page's script
// writes (escape, encodeURIComponent, a form's "+") all come back.
TEST(FormUrl, DecodesWhatPagesEncodeInTheirCodePage) {
  struct Case {
    const char16_t* query;
    UINT codePage;
    const char16_t* value;
  } const cases[] = {
      {u"Late%20del", 1252, u"Late del"},
      {u"A+%26+B", 1252, u"A & B"},
      {u"caf%E9", 1252, u"caf\u00E9"},
      {u"%B1%E8", 949, u"\uAE40"},                  // a Korean page's bytes
      {u"%EA%B9%80%EB%AF%BC", CP_UTF8, u"\uAE40\uBBFC"},  // encodeURIComponent on a UTF-8 page
      {u"%uAE40x", 1252, u"\uAE40x"},                // escape()
      {u"100%", 1252, u"100%"},
      {u"%zz%u12", 1252, u"%zz%u12"},
      {u"", 1252, u""},
      {u"\uAE40", 1252, u"\uAE40"},  // typed into the address as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.query));
    EXPECT_EQ(net::FormUrlDecode(c.query, c.codePage), c.value);
  }
  EXPECT_EQ(net::FormUrlDecode(net::FormUrlEncode(u"O'Brien & \uAE40", 949), 949), u"O'Brien & \uAE40");
}
