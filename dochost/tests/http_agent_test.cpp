// The HTTP agent against the loopback test server and a raw server that
// sends exactly the bytes a test gives; file: answers; the head writers.
#include "dochost/net/http_agent.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "com/registry.h"
#include "dochost/net/broker_address.h"
#include "net_testserver/test_server.h"
#include "test_support.h"

using namespace folio::dochost;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

// What a callback saw.
struct Seen {
  std::vector<int> kinds;
  std::vector<std::string> pieces;  // kinds 2-4
  std::string body;
  HttpResponse head;
  bool hadHead = false;

  HttpDataCallback Callback() {
    return [this](int, const void* data, size_t length, int kind) {
      kinds.push_back(kind);
      if (kind == HTTP_HEAD) {
        head = *static_cast<const HttpResponse*>(data);
        hadHead = true;
      } else if (kind >= HTTP_BODY && length) {
        pieces.emplace_back(static_cast<const char*>(data), length);
        body.append(static_cast<const char*>(data), length);
      }
      return 1;
    };
  }
};

// Accepts one connection on an ephemeral port, reads the request head, then
// sends the given bytes and closes.
class RawServer {
 public:
  explicit RawServer(std::string answer) : m_answer(std::move(answer)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    ::listen(m_listen, 1);
    m_thread = std::thread([this] {
      const int c = ::accept(m_listen, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buffer[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      ::send(c, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
      ::shutdown(c, SHUT_WR);
      while (::recv(c, buffer, sizeof buffer, 0) > 0) {
      }
      ::close(c);
    });
  }
  ~RawServer() {
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

 private:
  std::string m_answer;
  int m_listen = -1;
  int m_port = 0;
  std::thread m_thread;
};

}  // namespace

TEST(HttpAgent, RelativeUrlsResolveAgainstTheBase) {
  CHttpAgent agent;
  ASSERT_EQ(agent.SetBaseUrl("http://srv:8080/app/main.fol"), 0);
  EXPECT_EQ(agent.BaseUrl()->path, "/app");
  const struct {
    const char* text;
    const char* host;
    int port;
    const char* path;
    const char* query;
  } cases[] = {
      {"page.fol", "srv", 8080, "/app/page.fol", nullptr},
      {"/root.fol", "srv", 8080, "/root.fol", nullptr},
      {"http://other/app/", "other", 0, "/app", nullptr},
      {"http://other", "other", 0, "/", nullptr},
      {"http://other/a?b=1", "other", 0, "/a", "b=1"},
      {"file://C:/dir/a.fol", "C", 0, "/dir/a.fol", nullptr},
      {"file:///home/a/doc.fol", "", 0, "/home/a/doc.fol", nullptr},
  };
  for (const auto& c : cases) {
    HttpUrl url;
    ASSERT_EQ(agent.ParseUrl(c.text, &url), 0) << c.text;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
    EXPECT_EQ(url.path, c.path) << c.text;
    EXPECT_EQ(url.query.has_value(), c.query != nullptr) << c.text;
    if (c.query) EXPECT_EQ(*url.query, c.query);
  }
  ASSERT_EQ(agent.SetBaseUrl("http://srv/app/sub"), 0);  // no dot in the last part: no file name
  HttpUrl url;
  ASSERT_EQ(agent.ParseUrl("../img/a.gif", &url), 0);
  EXPECT_EQ(url.path, "/app/img/a.gif");
  ASSERT_EQ(agent.ParseUrl("./x", &url), 0);
  EXPECT_EQ(url.path, "/app/sub/x");
  EXPECT_EQ(agent.ParseUrl(nullptr, &url), HTTP_NO_TEXT);
  EXPECT_EQ(agent.ParseUrl(("http://h/" + std::string(kMaxUrlText, 'a')).c_str(), &url), HTTP_URL_TOO_LONG);
  EXPECT_EQ(agent.ParseUrl(("http://" + std::string(300, 'h') + "/").c_str(), &url), HTTP_URL_TOO_LONG);
  EXPECT_EQ(DropFileName("C:\\app\\page.fol"), "C:/app");
  EXPECT_EQ(PercentDecode("a%20b%ED%95%9C%2"), "a b\xC7\xD1%2");  // UTF-8 escapes land in the ANSI code page (949)
}

TEST(HttpAgent, RequestsCarryTheirHeadersInOrderAndNoContentCoding) {
  folio::com::testing::TempHome home;
  TestServer server;
  server.Answer("/doc.fol", Reply::Text("<folio/>", "application/x-folios-xml"));
  CHttpAgent agent;
  Seen seen;
  EXPECT_EQ(agent.Get("GET", server.Url("/doc.fol?x=1"), seen.Callback()), 200);
  EXPECT_EQ(seen.body, "<folio/>");
  EXPECT_TRUE(seen.head.screenDocument);
  EXPECT_EQ(seen.kinds.front(), HTTP_HEAD);
  EXPECT_EQ(seen.kinds.back(), HTTP_END);
  EXPECT_EQ(seen.kinds.at(1), HTTP_SCREEN);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/doc.fol?x=1");
  std::vector<std::string> names;
  for (const auto& h : requests[0].headers) names.push_back(h.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Host", "Connection", "User-Agent"}));
  EXPECT_EQ(requests[0].HeaderValue("Host"), "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(agent.LastUrl(), server.Url("/doc.fol"));

  // An explicit port 80 stays in the Host header and in lastUrl.
  HttpRequest request;
  request.method = "GET";
  request.version = "HTTP/1.1";
  ASSERT_EQ(agent.ParseUrl("http://example.test:80/a", &request.target), 0);
  request.headers = {{"Host", "ignored"}};
  EXPECT_EQ(CHttpAgent::FormatRequest(request), "GET /a HTTP/1.1\r\nHost: example.test:80\r\n\r\n");
  CHttpAgent unreachable;
  EXPECT_EQ(unreachable.Get("GET", "http://127.0.0.1:1/x", nullptr), HTTP_NOT_REACHED);
  EXPECT_EQ(unreachable.LastUrl(), "http://127.0.0.1:1/x");
}

TEST(HttpAgent, AnswersAsTheyCome) {
  const struct {
    const char* name;
    std::string answer;
    int status;
    std::string body;
    std::vector<std::string> pieces;
  } cases[] = {
      {"error status, reason without blanks, no body",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nnope!", 404, "", {}},
      {"chunked, size line 1A", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n3\r\nend\r\n0\r\n\r\n",
       200, "abcdefghijklmnopqrstuvwxyzend", {"abcdefghijklmnopqrstuvwxyz", "end"}},
      {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Type: text/pla", 0, "", {}},
      {"bounded by its length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", 200, "abc", {"abc"}},
      {"a size of nine digits fails the body",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n000000001\r\nx\r\n0\r\n\r\n", 200, "ok", {"ok"}},
      {"an over-long header line is refused",
       "HTTP/1.1 200 OK\r\nX-Long: " + std::string(kMaxHeadLine + 10, 'x') + "\r\n\r\nbody", 0, "", {}},
  };
  for (const auto& c : cases) {
    RawServer server(c.answer);
    CHttpAgent agent;
    Seen seen;
    EXPECT_EQ(agent.Get("GET", server.Url("/a"), seen.Callback()), c.status) << c.name;
    EXPECT_EQ(seen.body, c.body) << c.name;
    EXPECT_EQ(seen.pieces, c.pieces) << c.name;
    EXPECT_EQ(seen.kinds.back(), HTTP_END) << c.name;
    if (c.status == 404) EXPECT_EQ(seen.head.reason, "NotFound");
  }
}

// A received head keeps each value exactly as it followed the colon and
// is written back so; its length sets contentLength and stays out of the
// list.
TEST(HttpAgent, AReceivedHeadIsRelayedAsItCame) {
  RawServer server(
      "HTTP/1.1 200 OK\r\nServer:  two\r\nContent-Length: 2\r\nContent-Type: application/x-folios-xml\r\n"
      "\r\nok");
  CHttpAgent agent;
  Seen seen;
  EXPECT_EQ(agent.Get("GET", server.Url("/a"), seen.Callback()), 200);
  std::vector<std::pair<std::string, std::string>> headers;
  for (const HttpHeader& h : seen.head.headers) headers.emplace_back(h.name, h.value);
  EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{{"Server", "  two"},
                                                                       {"Content-Type", " application/x-folios-xml"}}));
  EXPECT_EQ(seen.head.contentLength, 2u);
  EXPECT_TRUE(seen.head.screenDocument);
  seen.head.screenDocument = false;
  std::string relayed;
  CHttpAgent::FormatRelayHead(seen.head, relayed);
  EXPECT_EQ(relayed, "HTTP/1.1 200 OK\r\nServer:   two\r\nContent-Type:  application/x-folios-xml\r\n\r\n");
}

TEST(HttpAgent, FilesAnswerWithAHeadOfTheirOwn) {
  folio::com::testing::TempHome home;
  const std::string dir = home.dir();
  std::ofstream(dir + "/doc.fol", std::ios::binary) << "<folio/>";
  std::ofstream(dir + "/note.xyz", std::ios::binary) << "text";
  ASSERT_EQ(folio::com::RegSetString(HKEY_CLASSES_ROOT, u".fol", u"Content Type", u"application/x-folios-xml"),
            ERROR_SUCCESS);

  CHttpAgent agent;
  Seen seen;
  EXPECT_EQ(agent.Get("GET", "file://" + dir + "/doc.fol", seen.Callback()), 200);
  EXPECT_EQ(seen.body, "<folio/>");
  EXPECT_EQ(seen.kinds, (std::vector<int>{HTTP_HEAD, HTTP_SCREEN, HTTP_END}));
  std::vector<std::string> names;
  for (const auto& h : seen.head.headers) names.push_back(h.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Server", "Date", "Last-Modified", "Cache-Control", "Connection",
                                             "Accept-Ranges", "Location", "Content-Type"}));
  EXPECT_EQ(seen.head.headers[0].value, "Duduro-Rudevu/1.0");
  EXPECT_EQ(seen.head.headers[6].value, kBrokerPlaceholderUrl);
  EXPECT_EQ(seen.head.headers[7].value, "application/x-folios-xml");
  EXPECT_EQ(seen.head.contentLength, 8u);

  Seen plain;
  EXPECT_EQ(agent.Get("GET", "file://" + dir + "/note.xyz", plain.Callback()), 200);
  EXPECT_EQ(plain.head.headers.back().value, "text/plain");

  Seen missing;
  EXPECT_EQ(agent.Get("GET", "file://" + dir + "/absent.fol", missing.Callback()), HTTP_NOT_REACHED);
  EXPECT_TRUE(missing.kinds.empty());

  // A drive letter is a folder of the home.
  std::filesystem::create_directories(dir + "/drive_c/app");
  std::ofstream(dir + "/drive_c/app/a.fol", std::ios::binary) << "drive";
  Seen drive;
  EXPECT_EQ(agent.Get("GET", "file://C:/app/a.fol", drive.Callback()), 200);
  EXPECT_EQ(drive.body, "drive");
}

TEST(HttpAgent, HeadsDatesAndChunksTheBrokerWrites) {
  EXPECT_EQ(CHttpAgent::HttpDate(784111777), "Sun, 6 Nov 1994 08:49:37 GMT");

  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(CHttpAgent::WriteChunk(pair[0], nullptr, 0, 1), 7u);
  EXPECT_EQ(CHttpAgent::WriteChunk(pair[0], "abcdefghijklmnopqrstuvwxyz", 26, 1), 6u + 26u);
  ::shutdown(pair[0], SHUT_WR);
  char buffer[128];
  std::string sent;
  for (ssize_t n; (n = ::recv(pair[1], buffer, sizeof buffer, 0)) > 0;) sent.append(buffer, static_cast<size_t>(n));
  EXPECT_EQ(sent, "\r\n0\r\n\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz");
  ::close(pair[0]);
  ::close(pair[1]);

  HttpResponse response;
  response.version = "HTTP/1.1";
  response.status = 200;
  response.reason = "OK";
  response.contentLength = 12;
  response.headers = {{"Server", "Duduro-Rudevu/1.0"}, {"Content-Type", "application/x-folios-xml"}};
  std::string own;
  CHttpAgent::FormatResponse(response, own);
  EXPECT_EQ(own, "HTTP/1.1 200 OK\r\nServer: Duduro-Rudevu/1.0\r\nContent-Type: application/x-folios-xml\r\n"
                 "Content-Length: 12\r\n\r\n");
  response.screenDocument = true;
  std::string relay;
  CHttpAgent::FormatRelayHead(response, relay);
  EXPECT_EQ(relay, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nServer: Duduro-Rudevu/1.0\r\n"
                   "Content-Type: text/html\r\n");

  std::vector<HttpHeader> headers;
  unsigned long long length = 0;
  std::string_view cursor = "A: 1\r\nContent-Length: 42\r\nEmpty:\r\n\r\nbody";
  ASSERT_TRUE(CHttpAgent::ParseHeaders(cursor, headers, &length));
  EXPECT_EQ(length, 42u);
  EXPECT_EQ(headers.size(), 2u);
  EXPECT_EQ(cursor, "body");
}
