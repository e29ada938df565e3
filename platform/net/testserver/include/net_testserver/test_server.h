// An HTTP/1.1 server on the loopback interface for tests of anything that
// downloads or posts. It starts on an ephemeral port inside the test process,
// answers registered paths with canned replies or files, records every
// request it reads (method, target, headers, body), and can answer chunked,
// piece by piece as the test releases each piece, with any status, with a
// redirection, or by closing the connection in the middle of the answer.
//
//   TestServer server;
//   server.Answer("/data.txt", Reply::Text("hello"));
//   ... fetch server.WUrl("/data.txt") ...
//   EXPECT_EQ(server.Requests().at(0).method, "GET");
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace folio::net::testing {

struct HeaderField {
  std::string name;
  std::string value;
};

// A request as the server read it.
struct ServerRequest {
  std::string method;
  std::string target;  // as on the request line: path and query
  std::string path;    // the target without its query
  std::string query;   // without the "?"
  std::string version;
  std::vector<HeaderField> headers;  // in the order received, values without surrounding blanks
  std::string body;                  // decoded when it came chunked

  // The value of the first header of that name (ASCII case ignored).
  std::optional<std::string> HeaderValue(std::string_view name) const;
};

// Paces an answer: the server writes piece i of the body only once the test
// has released more than i pieces. The status line and headers go out at
// once. Stopping the server releases everything it waits for.
class Pacer {
 public:
  // Lets `pieces` more pieces go out.
  void Release(size_t pieces = 1);
  // Waits until the server has written n pieces; false when the server
  // stopped first or ten seconds passed (a test that would otherwise hang).
  bool WaitWritten(size_t n);
  size_t Written() const;

  // Server side.
  bool WaitTurn(size_t index);
  void NoteWritten();
  void Cancel();

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  size_t m_released = 0;
  size_t m_written = 0;
  bool m_cancelled = false;
};

struct Reply {
  enum class Framing { Length, Chunked };

  int status = 200;
  std::string reason;                // empty: the standard phrase of the status
  std::vector<HeaderField> headers;  // besides the framing header the server adds
  std::vector<std::string> pieces;   // the body, written piece by piece
  // A body sent from this file as it stands when the answer goes out (by the
  // kernel, not read into memory first), in place of the pieces; with the
  // "Content-Length" framing only. A file that cannot be opened then is
  // answered 404.
  std::filesystem::path file;
  Framing framing = Framing::Length;  // "Content-Length" (of all pieces) or chunked, one chunk a piece
  // Closes the connection after this many pieces, before the answer is
  // complete (the length announced stays that of all pieces; a chunked body
  // gets no last chunk).
  std::optional<size_t> closeAfter;
  std::shared_ptr<Pacer> pacer;

  static Reply Text(std::string body, std::string contentType = "text/plain");
  static Reply Status(int status, std::string body = {});
  static Reply Redirect(int status, std::string location);
};

class TestServer {
 public:
  // Listens on 127.0.0.1 at a port the system chooses.
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(std::string_view path) const;
  std::u16string WUrl(std::string_view path) const;

  // Answers requests for the path (query ignored) with the reply, or with
  // what the handler makes of the request. A later registration of the same
  // path replaces the earlier one.
  void Answer(std::string path, Reply reply);
  void Answer(std::string path, std::function<Reply(const ServerRequest&)> handler);
  // Answers GET prefix/relative with the file directory/relative (escapes
  // decoded); names that would leave the directory are refused (403).
  void ServeFiles(std::string prefix, std::filesystem::path directory);

  // Every request read so far, in order. A request is recorded before its
  // answer is written, so it is there once a client has the answer.
  std::vector<ServerRequest> Requests() const;
  // The connections accepted so far (a client that keeps its connection
  // between requests opens one).
  size_t Connections() const;

  // Closes the listening socket and every connection; idempotent.
  void Stop();

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(Connection& connection);
  Reply Choose(const ServerRequest& request);
  Reply ServeFile(const std::filesystem::path& directory, std::string_view escaped);
  bool Write(Connection& connection, const Reply& reply, bool close);
  // The status line and headers, with the framing header given.
  bool WriteHead(Connection& connection, const Reply& reply, const std::string& framing, bool close);

  int m_listener = -1;
  int m_port = 0;
  mutable std::mutex m_lock;
  bool m_stopping = false;
  std::map<std::string, std::function<Reply(const ServerRequest&)>> m_handlers;
  std::vector<std::pair<std::string, std::filesystem::path>> m_fileRoots;
  std::vector<std::shared_ptr<Pacer>> m_pacers;  // released on Stop
  std::vector<ServerRequest> m_requests;
  std::vector<std::unique_ptr<Connection>> m_connections;
  std::unique_ptr<std::thread> m_acceptor;
};

// A socket listening at [::1] on the port (IPv6 only, so that 127.0.0.1
// stays free), for a test of what reaches another address of this
// computer; -1 when the machine has no IPv6 loopback or the port is taken
// there. The caller closes it.
int ListenAtIpv6Loopback(int port);

}  // namespace folio::net::testing
