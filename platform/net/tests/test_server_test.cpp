// The test server itself, spoken to over a plain socket, for what the
// transport's tests do not reach: several requests on one connection,
// request bodies sent chunked or after "100 Continue", and served files.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "net_testserver/test_server.h"

using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

class RawClient {
 public:
  explicit RawClient(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(m_fd); }
  bool Connected() const { return m_connected; }
  void Send(std::string_view bytes) { ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
  // Reads until the text appears (or, with no text, until the connection
  // ends); answers all read.
  std::string ReadUntil(std::string_view end = {}) {
    while (end.empty() || m_read.find(end) == std::string::npos) {
      char chunk[4096];
      ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      m_read.append(chunk, static_cast<size_t>(n));
    }
    std::string out = m_read;
    m_read.clear();
    return out;
  }

 private:
  int m_fd;
  bool m_connected = false;
  std::string m_read;
};

}  // namespace

TEST(TestServer, ServesSeveralRequestsOnOneConnectionAndRecordsThem) {
  TestServer server;
  server.Answer("/a", Reply::Text("first"));
  server.Answer("/b", [](const folio::net::testing::ServerRequest& r) { return Reply::Text("echo:" + r.body); });
  RawClient client(server.Port());
  ASSERT_TRUE(client.Connected());
  client.Send("GET /a?x=1 HTTP/1.1\r\nHost: t\r\nX-Test:  spaced value \r\n\r\n");
  EXPECT_NE(client.ReadUntil("first").find("Content-Length: 5\r\n"), std::string::npos);
  client.Send("POST /b HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;ext\r\nde\r\n0\r\n\r\n");
  EXPECT_NE(client.ReadUntil("echo:abcde").find("HTTP/1.1 200 OK"), std::string::npos);
  client.Send("POST /b HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n");
  EXPECT_NE(client.ReadUntil("\r\n\r\n").find("HTTP/1.1 100 Continue"), std::string::npos);
  client.Send("xy");
  client.ReadUntil("echo:xy");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, "/a");
  EXPECT_EQ(requests[0].query, "x=1");
  EXPECT_EQ(requests[0].HeaderValue("x-test"), "spaced value");
  EXPECT_EQ(requests[1].body, "abcde");
  EXPECT_EQ(requests[2].body, "xy");
}

TEST(TestServer, ServesFilesAndKeepsRequestsInsideTheDirectory) {
  auto dir = std::filesystem::temp_directory_path() / ("folio-testserver-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "pages");
  std::ofstream(dir / "pages" / "page.htm") << "<html>page</html>";
  std::ofstream(dir / "secret.txt") << "secret";
  TestServer server;
  server.ServeFiles("/site", dir / "pages");

  struct Case {
    const char* target;
    const char* expected;
  };
  for (Case c : {Case{"/site/page.htm", "HTTP/1.1 200 OK"}, Case{"/site/../secret.txt", "HTTP/1.1 403"},
                 Case{"/site/%2E%2E/secret.txt", "HTTP/1.1 403"}, Case{"/site/page%2Ehtm", "HTTP/1.1 200 OK"},
                 Case{"/site/missing.htm", "HTTP/1.1 404"}, Case{"/elsewhere", "HTTP/1.1 404"}}) {
    RawClient client(server.Port());
    client.Send(std::string("GET ") + c.target + " HTTP/1.1\r\nConnection: close\r\n\r\n");
    std::string answer = client.ReadUntil();
    EXPECT_TRUE(answer.starts_with(c.expected)) << c.target << ": " << answer;
    EXPECT_EQ(answer.find("secret"), std::string::npos);
  }
  RawClient client(server.Port());
  client.Send("GET /site/page.htm HTTP/1.1\r\n\r\n");
  EXPECT_NE(client.ReadUntil("</html>").find("Content-Type: text/html"), std::string::npos);

  // An empty file, and one many times the socket's buffers, come whole.
  for (size_t size : {size_t{0}, size_t{3} << 20}) {
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7919) >> 8);
    std::ofstream(dir / "pages" / "data.bin", std::ios::binary) << content;
    RawClient fetch(server.Port());
    fetch.Send("GET /site/data.bin HTTP/1.1\r\nConnection: close\r\n\r\n");
    const std::string answer = fetch.ReadUntil();
    const size_t body = answer.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << size;
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(size) + "\r\n"), std::string::npos) << size;
    EXPECT_TRUE(answer.compare(body + 4, std::string::npos, content) == 0) << size;
  }
  std::filesystem::remove_all(dir);
}
