#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

#include "core/wtext.h"
#include "net/http_status.h"
#include "net/local_service.h"
#include "net/transfer.h"
#include "net_testserver/test_server.h"
#include "net_test_support.h"
#include "recording_sink.h"

using namespace folio;
using net::testing::AnswerPaced;
using net::testing::Bytes;
using net::testing::ClosedPort;
using net::testing::Pacer;
using net::testing::RecordingSink;
using net::testing::Reply;
using net::testing::TestServer;
using Events = std::vector<std::string>;

namespace {

std::shared_ptr<RecordingSink> Fetch(net::Request request, std::shared_ptr<net::Transfer>* transfer = nullptr) {
  auto sink = std::make_shared<RecordingSink>();
  auto t = net::StartTransfer(std::move(request), sink);
  if (transfer) *transfer = t;
  return sink;
}

net::Request Get(const std::u16string& url, DWORD flags = 0) {
  net::Request r;
  r.url = url;
  r.flags = flags;
  return r;
}

}  // namespace

// A server's header block as the answer reports it: the status and its
// reason (the standard one when the line has none), the media type, the
// announced size (none for a chunked body or a size that is no number), and
// every byte of the block as the character of its value.
TEST(HttpTransfer, AHeaderBlockIsReadAsTheServerWroteIt) {
  struct Case {
    std::string block;
    DWORD status;
    std::u16string reason, mimeType;
    std::optional<ULONGLONG> size;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: Text/HTML; charset=euc-kr\r\nContent-Length: 42\r\n", 200, u"OK",
       u"text/html", 42},
      {"HTTP/1.0 404\r\nContent-Length: -1\r\n", 404, u"Not Found", u"", std::nullopt},
      {"HTTP/1.1 200 Fine\r\nTransfer-Encoding: chunked\r\nContent-Length: 9\r\n", 200, u"Fine", u"", std::nullopt},
      {"garbage\r\n", 0, u"", u"", std::nullopt},
      {"HTTP/1.1 302 Found\r\nLocation: http://h/\xE9\r\n", 302, u"Found", u"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const net::Response response = net::ReadResponseHead(c.block);
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.statusText, c.reason);
    EXPECT_EQ(response.mimeType, c.mimeType);
    EXPECT_EQ(response.totalSize, c.size);
    EXPECT_EQ(response.headers.size(), c.block.size());
  }
  EXPECT_EQ(net::ReadResponseHead("HTTP/1.1 302 Found\r\nLocation: http://h/\xE9\r\n").Header(u"location"),
            u"http://h/\u00E9");
}

TEST(HttpTransfer, GetDeliversTheBytesInOrderWithTheTotalSize) {
  TestServer server;
  Reply reply;
  reply.headers.push_back({"Content-Type", "application/x-packet; charset=x-binary"});
  reply.pieces = {Bytes(100000, 1), Bytes(150000, 2), Bytes(50001, 3)};
  server.Answer("/data.bin", reply);

  auto sink = Fetch(Get(server.WUrl("/data.bin?id=7")));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Data(), reply.pieces[0] + reply.pieces[1] + reply.pieces[2]);
  EXPECT_EQ(sink->Events(), (Events{"start", "response 200", "data", "complete"}));
  net::Response response = sink->GetResponse();
  EXPECT_EQ(response.totalSize, 300001u);
  EXPECT_EQ(response.mimeType, u"application/x-packet");
  EXPECT_EQ(response.statusText, u"OK");
  EXPECT_TRUE(response.headers.starts_with(u"HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(response.Header(u"content-length"), u"300001");
  EXPECT_FALSE(sink->BrokeTheRules());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/data.bin?id=7");
}

TEST(HttpTransfer, EventsAfterTheStartComeFromOneWorkerThread) {
  TestServer server;
  Reply reply = Reply::Text(Bytes(200000, 4));
  server.Answer("/a", reply);
  auto sink = std::make_shared<RecordingSink>();
  net::StartTransfer(Get(server.WUrl("/a")), sink);
  ASSERT_TRUE(sink->WaitComplete());
  auto threads = sink->Threads();
  EXPECT_EQ(threads.size(), 2u);  // the caller's (OnStart) and the worker's
  EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
}

TEST(HttpTransfer, AChunkedAnswerArrivesWholeWithoutATotalSize) {
  TestServer server;
  Reply reply = Reply::Text("");
  reply.framing = Reply::Framing::Chunked;
  reply.pieces = {"first,", "second,", std::string(70000, 'x'), "last"};
  server.Answer("/chunked", reply);

  auto sink = Fetch(Get(server.WUrl("/chunked")));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Data(), "first,second," + std::string(70000, 'x') + "last");
  EXPECT_FALSE(sink->GetResponse().totalSize.has_value());
}

TEST(HttpTransfer, AnAnswerReleasedPieceByPieceArrivesPieceByPiece) {
  TestServer server;
  const std::vector<std::string> pieces = {"one;", "two;", "three;"};
  auto pacer = AnswerPaced(server, "/slow", pieces);

  auto sink = Fetch(Get(server.WUrl("/slow")));
  std::string expected;
  for (size_t i = 0; i < pieces.size(); ++i) {
    pacer->Release();
    expected += pieces[i];
    ASSERT_TRUE(sink->WaitData(expected.size()));
    EXPECT_EQ(sink->Data(), expected);
    if (i + 1 < pieces.size()) {
      EXPECT_EQ(sink->Completions(), 0);
    }
  }
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->GetResponse().totalSize, expected.size());
}

TEST(HttpTransfer, PostCarriesItsBodyAndExtraHeadersExactly) {
  TestServer server;
  server.Answer("/action", Reply::Text("done"));
  net::Request post;
  post.url = server.WUrl("/action");
  post.verb = net::Verb::Post;
  static const char raw[] = "--part\r\nbinary:\0\x01\xff end\r\n--part--\r\n";
  post.body = std::string(raw, sizeof raw - 1);
  post.headers =
      u"Content-Type:multipart/form-data; boundary=mellow77&quartzel&tavrel&pilgor&rondel&19981231\r\n"
      u"X-UIClient:N40/T4.0.1\r\n"
      u"X-Empty:\r\n";
  auto sink = Fetch(post);
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Data(), "done");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& seen = requests[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, post.body);
  EXPECT_EQ(seen.HeaderValue("Content-Type"),
            "multipart/form-data; boundary=mellow77&quartzel&tavrel&pilgor&rondel&19981231");
  EXPECT_EQ(seen.HeaderValue("X-UIClient"), "N40/T4.0.1");
  EXPECT_EQ(seen.HeaderValue("X-Empty"), "");
  EXPECT_EQ(seen.HeaderValue("Content-Length"), std::to_string(post.body.size()));
  EXPECT_FALSE(seen.HeaderValue("Expect").has_value());
}

TEST(HttpTransfer, APostWithoutAContentTypeGetsNoneInvented) {
  TestServer server;
  server.Answer("/action", Reply::Text("done"));
  net::Request post;
  post.url = server.WUrl("/action");
  post.verb = net::Verb::Post;
  post.body = "a=1";
  auto sink = Fetch(post);
  ASSERT_TRUE(sink->WaitComplete());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(server.Requests()[0].HeaderValue("Content-Type").has_value());
  EXPECT_EQ(server.Requests()[0].body, "a=1");
}

TEST(HttpTransfer, NoCacheAsksForAFreshAnswer) {
  TestServer server;
  server.Answer("/a", Reply::Text("x"));
  auto sink = Fetch(Get(server.WUrl("/a"), net::kRequestNoCache));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(server.Requests().at(0).HeaderValue("Pragma"), "no-cache");
}

TEST(HttpTransfer, ARedirectionIsReportedAndFollowed) {
  TestServer server;
  server.Answer("/old/page", Reply::Redirect(302, "../new/page?x=1"));
  server.Answer("/new/page", Reply::Text("moved here"));

  auto sink = Fetch(Get(server.WUrl("/old/page")));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Events(),
            (Events{"start", "redirect " + server.Url("/new/page?x=1"), "response 200", "data", "complete"}));
  EXPECT_EQ(sink->Data(), "moved here");
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "/new/page?x=1");
}

TEST(HttpTransfer, APostRedirectedGoesOnAsBrowsersDo) {
  struct Case {
    int status;
    const char* method;
    const char* body;
  };
  for (Case c : {Case{302, "GET", ""}, Case{303, "GET", ""}, Case{307, "POST", "k=v"}, Case{308, "POST", "k=v"}}) {
    TestServer server;
    server.Answer("/post", Reply::Redirect(c.status, server.Url("/target")));
    server.Answer("/target", Reply::Text("ok"));
    net::Request post;
    post.url = server.WUrl("/post");
    post.verb = net::Verb::Post;
    post.body = "k=v";
    post.headers = u"Content-Type: application/x-www-form-urlencoded\r\n";
    auto sink = Fetch(post);
    ASSERT_TRUE(sink->WaitComplete());
    EXPECT_EQ(sink->Result(), S_OK);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& second = requests[1];
    EXPECT_EQ(second.method, c.method) << c.status;
    EXPECT_EQ(second.body, c.body) << c.status;
    EXPECT_EQ(second.HeaderValue("Content-Type").has_value(), std::string(c.method) == "POST") << c.status;
  }
}

TEST(HttpTransfer, WithoutRedirectsTheRedirectingAnswerIsTheResponse) {
  TestServer server;
  server.Answer("/old", Reply::Redirect(301, "/new"));
  auto sink = Fetch(Get(server.WUrl("/old"), net::kRequestNoRedirect));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Events(), (Events{"start", "response 301", "data", "complete"}));
  EXPECT_EQ(sink->GetResponse().Header(u"Location"), u"/new");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpTransfer, ARedirectionOffTheWebIsRefused) {
  TestServer server;
  server.Answer("/evil", Reply::Redirect(302, "file:///etc/passwd"));
  auto sink = Fetch(Get(server.WUrl("/evil")));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), INET_E_REDIRECT_FAILED);
  EXPECT_EQ(sink->Events(), (Events{"start", "complete"}));
}

TEST(HttpTransfer, ARedirectionLoopEndsInOneFailure) {
  TestServer server;
  server.Answer("/loop", Reply::Redirect(302, "/loop"));
  auto sink = Fetch(Get(server.WUrl("/loop")));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), INET_E_REDIRECT_FAILED);
  EXPECT_EQ(sink->Completions(), 1);
  EXPECT_EQ(server.Requests().size(), 21u);
}

TEST(HttpTransfer, AnErrorStatusEndsInOneFailureWithoutData) {
  struct Case {
    int status;
    HRESULT result;
  };
  TestServer server;
  for (Case c : {Case{404, INET_E_OBJECT_NOT_FOUND}, Case{401, INET_E_AUTHENTICATION_REQUIRED},
                 Case{500, INET_E_DOWNLOAD_FAILURE}}) {
    server.Answer("/status", Reply::Status(c.status, "<h1>error page</h1>"));
    auto sink = Fetch(Get(server.WUrl("/status")));
    ASSERT_TRUE(sink->WaitComplete());
    EXPECT_EQ(sink->Result(), c.result) << c.status;
    EXPECT_EQ(sink->Events(), (Events{"start", "response " + std::to_string(c.status), "complete"}));
    EXPECT_EQ(sink->Completions(), 1);
    EXPECT_FALSE(sink->BrokeTheRules());
  }
}

TEST(HttpTransfer, AnErrorStatusCanBeTakenAsTheAnswer) {
  TestServer server;
  server.Answer("/missing", Reply::Status(404, "<h1>error page</h1>"));
  auto sink = Fetch(Get(server.WUrl("/missing"), net::kRequestErrorStatusAsData));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Data(), "<h1>error page</h1>");
}

TEST(HttpTransfer, ARefusedConnectionEndsInOneFailure) {
  auto sink = Fetch(Get(u"http://127.0.0.1:" + core::FormatInt(ClosedPort()) + u"/x"));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), INET_E_CANNOT_CONNECT);
  EXPECT_FALSE(sink->Text().empty());
  EXPECT_EQ(sink->Events(), (Events{"start", "complete"}));
}

TEST(HttpTransfer, AConnectionClosedMidAnswerEndsInOneFailure) {
  TestServer server;
  Reply reply = Reply::Text("");
  reply.pieces = {"the first part,", "never sent"};
  reply.closeAfter = 1;
  server.Answer("/broken", reply);
  auto sink = Fetch(Get(server.WUrl("/broken")));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), INET_E_DOWNLOAD_FAILURE);
  EXPECT_EQ(sink->Data(), "the first part,");
  EXPECT_EQ(sink->Completions(), 1);
}

TEST(HttpTransfer, AbortInTheMiddleDeliversNoMoreDataAndOneCompletion) {
  TestServer server;
  auto pacer = AnswerPaced(server, "/slow", {"first;", "second;", "third;"});

  std::shared_ptr<net::Transfer> transfer;
  auto sink = Fetch(Get(server.WUrl("/slow")), &transfer);
  pacer->Release();
  ASSERT_TRUE(sink->WaitData(6));
  transfer->Abort();
  // The completion came before Abort returned.
  EXPECT_EQ(sink->Completions(), 1);
  EXPECT_EQ(sink->Result(), E_ABORT);
  EXPECT_TRUE(transfer->IsComplete());
  pacer->Release(2);
  pacer->WaitWritten(3);  // the server writes on (or finds the connection gone)
  transfer->Abort();      // a second abort changes nothing
  EXPECT_EQ(sink->Data(), "first;");
  EXPECT_EQ(sink->Completions(), 1);
  EXPECT_FALSE(sink->BrokeTheRules());
}

TEST(HttpTransfer, AbortFromInsideAnEventCompletesRightAfterIt) {
  TestServer server;
  Reply reply = Reply::Text("");
  reply.framing = Reply::Framing::Chunked;
  reply.pieces = {"first;", std::string(100000, 'y'), "last"};
  server.Answer("/a", reply);

  auto sink = std::make_shared<RecordingSink>();
  std::shared_ptr<net::Transfer> transfer;
  std::mutex transferLock;
  sink->onData = [&](RecordingSink&) {
    std::lock_guard guard(transferLock);
    transfer->Abort();
  };
  {
    std::lock_guard guard(transferLock);
    transfer = net::StartTransfer(Get(server.WUrl("/a")), sink);
  }
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), E_ABORT);
  EXPECT_EQ(sink->DataEvents(), 1u);
  EXPECT_EQ(sink->Events(), (Events{"start", "response 200", "data", "complete"}));
  EXPECT_FALSE(sink->BrokeTheRules());
}

TEST(HttpTransfer, CookiesAreKeptForTheProcessAsABrowserKeepsThem) {
  // The jar lives as long as the process: each run gets paths of its own.
  static int run = 0;
  std::string base = "/cookie-test-" + std::to_string(++run);
  TestServer server;
  Reply login = Reply::Text("welcome");
  login.headers.push_back({"Set-Cookie", "session=s3cr3t; Path=" + base});
  server.Answer(base + "/login", login);
  server.Answer(base + "/data", Reply::Text("data"));
  server.Answer(base + "-elsewhere", Reply::Text("other"));

  for (const std::string& path : {base + "/login", base + "/data", base + "-elsewhere"}) {
    auto sink = Fetch(Get(server.WUrl(path)));
    ASSERT_TRUE(sink->WaitComplete());
    EXPECT_EQ(sink->Result(), S_OK);
  }
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].HeaderValue("Cookie").has_value());
  EXPECT_EQ(requests[1].HeaderValue("Cookie"), "session=s3cr3t");
  EXPECT_FALSE(requests[2].HeaderValue("Cookie").has_value());  // outside the cookie's path
}

// A service of this process is named by a name that leads to more than one
// address of this computer ("svc.localhost", like "localhost", leads to
// 127.0.0.1 and to ::1): its requests go to the address where the process
// listens, never to another program that holds the port at another one;
// with no listener of the process, nowhere.
TEST(HttpTransfer, AServicesNameLeadsOnlyWhereTheProcessListens) {
  TestServer other;  // another program, at 127.0.0.1
  const int port = other.Port();
  const int service = net::testing::ListenAtIpv6Loopback(port);
  if (service < 0) GTEST_SKIP() << "the test cannot listen at [::1]:" << port;
  net::ReserveLocalServicePort(u"svc.localhost", port);
  net::ListeningOnLocalServicePort(port, u"::1", true);
  // The service answers one request.
  std::thread answer([service] {
    pollfd wait{service, POLLIN, 0};
    if (::poll(&wait, 1, 30000) != 1) return;
    const int connection = ::accept4(service, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd more{connection, POLLIN, 0};
      if (::poll(&more, 1, 30000) != 1) break;
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nservice";
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(connection);
  });
  const std::u16string url = u"http://svc.localhost:" + core::Utf8ToUtf16(std::to_string(port)) + u"/x";
  auto sink = Fetch(Get(url));
  ASSERT_TRUE(sink->WaitComplete());
  answer.join();
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Data(), "service");

  net::ListeningOnLocalServicePort(port, u"::1", false);
  ::close(service);
  auto refused = Fetch(Get(url));
  ASSERT_TRUE(refused->WaitComplete());
  EXPECT_EQ(refused->Result(), INET_E_CANNOT_CONNECT);
  EXPECT_EQ(other.Connections(), 0u);
}
