// The broker's reading of requests: the request line's parameters, the
// Referer rule that sends a document's own requests to its server, the
// limits, the Host check, and the wrapper page it writes.
#include "dochost/broker/broker_request.h"

#include <gtest/gtest.h>

#include <string>

#include "dochost/broker/broker_pages.h"

using namespace folio::dochost;

namespace {

const BrokerAddress kBroker{u"127.0.0.1", 50001};

std::string Request(const std::string& line, const std::string& referer = "", const std::string& more = "") {
  std::string text = line + "\r\nHost: 127.0.0.1:50001\r\n";
  if (!referer.empty()) text += "Referer: " + referer + "\r\n";
  return text + more + "\r\n";
}

}  // namespace

TEST(BrokerRequestTest, ParametersRefererAndRebuiltUrls) {
  struct Case {
    const char* what;
    std::string text;
    int result, command;
    long long wnd;
    bool parameters;
    std::string url;
  };
  const std::string wrapper = "http://127.0.0.1:50001/?cmd=FOLIO;wnd=77;url=http://srv/app/a.fol";
  const Case cases[] = {
      {"the wrapper page", Request("GET /?cmd=FOLIO;wnd=77;url=http://srv/app/a.fol HTTP/1.1"), 0, 1, 77, true,
       "http://srv/app/a.fol"},
      {"a key that begins cmd, a value that begins FOLIO", Request("GET /?cmd=HTML;c=FO;w=5;u=x HTTP/1.1"), 0, 1, 5,
       true, "x"},
      {"command values keep their case", Request("GET /?cmd=folio;wnd=5;url=/x HTTP/1.1"), 0, 0, 5, false, "x"},
      {"an unknown key hides the rest", Request("GET /?cmd=FOLIO;x=1;wnd=5;url=y HTTP/1.1"), HTTP_NO_URL, 1, 0, false,
       ""},
      {"without ?cmd= the target is the url", Request("GET /?x=1;cmd=FOLIO;wnd=5;url=y HTTP/1.1"), 0, 0, 0, false,
       "?x=1;cmd=FOLIO;wnd=5;url=y"},
      {"the url runs on over semicolons", Request("GET /?cmd=NOCTRL;wnd=3;url=http://a/b;c=d HTTP/1.1"), 0, 4, 3, true,
       "http://a/b;c=d"},
      {"keys in any case; the script", Request("GET /?CMD=DEFAULT_SCRIPT HTTP/1.1"), HTTP_NO_URL, 5, 0, false, ""},
      {"the marker anywhere in the target", Request("GET /a/b?x?Cmd=HTML;wnd=2;url=z HTTP/1.1"), 0, 3, 2, true, "z"},
      {"the document of a wrapper page", Request("GET /http://srv/app/a.fol HTTP/1.1", wrapper), 0, 3, 77, false,
       "http://srv/app/a.fol"},
      {"a picture of a relayed document", Request("GET /img/b.gif HTTP/1.1", "http://127.0.0.1:50001/http://srv/app/a.fol"),
       0, 0, 0, false, "http://srv/img/b.gif"},
      {"a relative name against the document's folder",
       Request("GET pic.gif HTTP/1.1", "http://127.0.0.1:50001/http://srv:8080/app/a.fol"), 0, 0, 0, false,
       "http://srv:8080/app/pic.gif"},
      {"a document elsewhere, port 80 left out", Request("GET /s.css HTTP/1.1", "http://srv:80/app/page.html"), 0, 0, 0,
       false, "http://srv/s.css"},
      {"the Referer's last value is a base",
       Request("GET /img/b.gif HTTP/1.1", "http://127.0.0.1:50001/?cmd=FOLIO;wnd=77;url=http://srv/app/"), 0, 3, 77,
       false, "http://srv/app/img/b.gif"},
      {"the Referer's keys keep their case",
       Request("GET /http://srv/a.fol HTTP/1.1", "http://127.0.0.1:50001/?CMD=FOLIO;wnd=9"), 0, 0, 0, false,
       "http://srv/a.fol"},
      {"only a header named exactly Referer",
       Request("GET /http://srv/a.fol HTTP/1.1", "", "referer: http://x/?cmd=1;wnd=4\r\n"), 0, 0, 0, false,
       "http://srv/a.fol"},
      {"a local file", Request("GET /file:///d/a.fol HTTP/1.1"), 0, 0, 0, false, "file:///d/a.fol"},
      {"no url at all", Request("GET / HTTP/1.1"), HTTP_NO_URL, 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    HttpRequest request;
    EXPECT_EQ(ParseRequest(c.text, kBroker, &request), c.result) << c.what;
    EXPECT_EQ(request.command, c.command) << c.what;
    EXPECT_EQ(static_cast<long long>(request.wnd), c.wnd) << c.what;
    EXPECT_EQ(request.parameters, c.parameters) << c.what;
    EXPECT_EQ(request.url, c.url) << c.what;
  }
}

// What the broker serves at a target, which makes the zone and origin of
// the page there: the address it relays, as the agent will fetch it,
// whatever the Referer would find for it.
TEST(BrokerRequestTest, TheAddressServedAtATarget) {
  const struct {
    const char* target;
    std::optional<std::string> served;
  } cases[] = {
      {"/http://srv/app/a.fol", "http://srv/app/a.fol"},
      {"/HTTP://Srv:8080/a.fol?x=1;y", "http://Srv:8080/a.fol?x=1;y"},
      {"/http://2130706433/a", "http://2130706433/a"},
      {"/file:///home/me/app/a.fol", "file:///home/me/app/a.fol"},
      // The wrapper page is of the document it frames.
      {"/?cmd=FOLIO;wnd=7;url=http://srv/app/a.fol", "http://srv/app/a.fol"},
      {"/?cmd=NOCTRL;w=7;u=http://srv/app/a.fol", "http://srv/app/a.fol"},
      // A command that is none: the url is relayed.
      {"/?cmd=folio;url=http://srv/a", "http://srv/a"},
      {"/x?cmd=HTML;wnd=0;url=http://srv/a", "http://srv/a"},
      // The broker's own answers, and addresses it relays to nothing.
      {"/?cmd=DEFAULT_SCRIPT", std::nullopt},
      {"/?cmd=FOLIO;wnd=7;url=a.fol", std::nullopt},
      {"/img/b.gif", std::nullopt},
      {"/", std::nullopt},
      {"//http://srv/a", std::nullopt},
      {"/https://srv/a", std::nullopt},
      {"/?cmd=x;url=gopher://srv/a", std::nullopt},
      // A host every reader of the address would not read alike.
      {"/http://srv@intranet/a", std::nullopt},
      {"/http://srv\\@intranet/a", std::nullopt},
      {"/http://srv%2eintranet/a", std::nullopt},
      {"/http://[::1]:8080/a", std::nullopt},
      {"/http:///a", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RelayedAt(c.target, kBroker), c.served) << c.target;
}

TEST(BrokerRequestTest, LineFieldsAndTheBody) {
  HttpRequest request;
  ASSERT_EQ(ParseRequest("POST /http://srv/post HTTP/1.0\r\nHost: h\r\nContent-Length: 5\r\n\r\nhelloXYZ", kBroker,
                         &request),
            0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.version, "HTTP/1.0");
  EXPECT_EQ(request.url, "http://srv/post");
  EXPECT_EQ(request.body, "hello");
  ASSERT_EQ(request.headers.size(), 2u);
  EXPECT_EQ(request.headers[1].value, "5");
}

TEST(BrokerRequestTest, RequestsBeyondTheLimitsAreRefusedWhole) {
  const std::string refused[] = {
      "VERYLONGMETHOD /x HTTP/1.1\r\n\r\n",
      "GET /x HTTP/1.1.1.1.1\r\n\r\n",
      "GET\r\n\r\n",
      "GET /?cmd=FOLIO;wnd=12345678901234567890;url=x HTTP/1.1\r\n\r\n",
      "GET /?cmd=FOLIO;wnd=9999999999999999999;url=x HTTP/1.1\r\n\r\n",
      "GET /x HTTP/1.1\r\nReferer: http://a/?wnd=99999999999999999999\r\n\r\n",
      "POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nshort",
      "GET /x HTTP/1.1\r\nX: " + std::string(kMaxHeadLine + 1, 'a') + "\r\n\r\n",
  };
  for (const std::string& text : refused) {
    HttpRequest request;
    EXPECT_EQ(ParseRequest(text, kBroker, &request), BROKER_REFUSED) << text.substr(0, 60);
  }
}

TEST(BrokerRequestTest, RequestLengthWhileItArrives) {
  EXPECT_EQ(CompleteRequestLength("GET / HTTP/1.1\r\nHost: a"), 0);
  EXPECT_EQ(CompleteRequestLength("GET / HTTP/1.1\r\n\r\nmore"), 18);
  EXPECT_EQ(CompleteRequestLength("POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nab"), 0);
  EXPECT_EQ(CompleteRequestLength("POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd"), 42);
  EXPECT_EQ(CompleteRequestLength("POST / HTTP/1.1\r\nContent-Length: 9000\r\n\r\n"), -1);
  EXPECT_EQ(CompleteRequestLength(std::string(kMaxBrokerRequest + 1, 'a')), -1);
  EXPECT_EQ(CompleteRequestLength(std::string(kMaxBrokerRequest, 'a')), 0);
}

TEST(BrokerRequestTest, OnlyTheBrokersOwnHostIsAnswered) {
  const std::pair<const char*, bool> cases[] = {
      {"Host: 127.0.0.1:50001", true},  {"host: 127.0.0.1:50001", true},  {"Host: 127.0.0.1:50002", false},
      {"Host: localhost:50001", false}, {"Host: evil.example:50001", false}, {"Accept: */*", false},
  };
  for (const auto& [header, answered] : cases) {
    HttpRequest request;
    ASSERT_EQ(ParseRequest(std::string("GET /x HTTP/1.1\r\n") + header + "\r\n\r\n", kBroker, &request), 0);
    EXPECT_EQ(HostIsBroker(request, kBroker), answered) << header;
  }
}

TEST(BrokerRequestTest, TheWrapperPageWritesTheUrlEscaped) {
  HttpRequest request;
  ASSERT_EQ(ParseRequest(Request("GET /?cmd=NOCTRL;wnd=4;url=http://a/'><script>alert(1)</script>&x HTTP/1.1"),
                         kBroker, &request),
            0);
  const std::string page = FrameWrapperPage(request, kBroker);
  EXPECT_NE(page.find("<iframe src='http://a/&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;x' width=100% "
                      "height=100%>\r\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);

  const std::pair<const char*, bool> sources[] = {
      {"http://srv/a.fol", true}, {"HTTPS://srv/a", true},        {"file:///d/a.fol", true},
      {"a.fol", true},            {"/x/y:z", true},               {"javascript:alert(1)", false},
      {"JavaScript:x", false},    {"data:text/html,<b>", false}, {"vbscript:msgbox", false},
  };
  for (const auto& [url, allowed] : sources) EXPECT_EQ(MayFrame(url), allowed) << url;
}
