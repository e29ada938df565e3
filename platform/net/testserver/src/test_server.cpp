#include "net_testserver/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <sstream>
#include <stdexcept>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/http_status.h"
#include "net/mime.h"

namespace folio::net::testing {

namespace {

constexpr size_t kMaxHead = 64 * 1024;
constexpr auto kSafetyWait = std::chrono::seconds(10);

std::optional<size_t> ParseSize(std::string_view text, int base) {
  std::string digits(folio::core::Trim(text));
  size_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || digits.empty() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string Hex(size_t n) {
  std::ostringstream out;
  out << std::hex << std::uppercase << n;
  return out.str();
}

}  // namespace

struct TestServer::Connection {
  int fd = -1;
  std::string buffer;  // bytes read and not yet used
  std::thread thread;

  // Reads more bytes; false at the end of the stream or on an error.
  bool Fill() {
    char chunk[16 * 1024];
    for (;;) {
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n > 0) {
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }

  bool ReadLine(std::string& line) {
    for (;;) {
      auto end = buffer.find("\r\n");
      if (end != std::string::npos) {
        line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return true;
      }
      if (buffer.size() > kMaxHead || !Fill()) return false;
    }
  }

  bool ReadExactly(size_t count, std::string& out) {
    while (buffer.size() < count)
      if (!Fill()) return false;
    out.append(buffer, 0, count);
    buffer.erase(0, count);
    return true;
  }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // Sends `size` bytes of the open file from its start.
  bool SendFile(int file, size_t size) {
    off_t offset = 0;
    while (static_cast<size_t>(offset) < size) {
      ssize_t n = ::sendfile(fd, file, &offset, size - static_cast<size_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
    }
    return true;
  }
};

// ---- ServerRequest, Pacer, Reply ----

std::optional<std::string> ServerRequest::HeaderValue(std::string_view name) const {
  for (const auto& h : headers)
    if (core::StrIEqualAscii(h.name, name)) return h.value;
  return std::nullopt;
}

void Pacer::Release(size_t pieces) {
  std::lock_guard guard(m_lock);
  m_released += pieces;
  m_changed.notify_all();
}

bool Pacer::WaitWritten(size_t n) {
  std::unique_lock guard(m_lock);
  return m_changed.wait_for(guard, kSafetyWait, [&] { return m_written >= n || m_cancelled; }) && m_written >= n;
}

size_t Pacer::Written() const {
  std::lock_guard guard(m_lock);
  return m_written;
}

bool Pacer::WaitTurn(size_t index) {
  std::unique_lock guard(m_lock);
  m_changed.wait(guard, [&] { return m_released > index || m_cancelled; });
  return !m_cancelled;
}

void Pacer::NoteWritten() {
  std::lock_guard guard(m_lock);
  ++m_written;
  m_changed.notify_all();
}

void Pacer::Cancel() {
  std::lock_guard guard(m_lock);
  m_cancelled = true;
  m_changed.notify_all();
}

Reply Reply::Text(std::string body, std::string contentType) {
  Reply r;
  r.headers.push_back({"Content-Type", std::move(contentType)});
  r.pieces.push_back(std::move(body));
  return r;
}

Reply Reply::Status(int status, std::string body) {
  Reply r = Text(std::move(body), "text/html");
  r.status = status;
  return r;
}

Reply Reply::Redirect(int status, std::string location) {
  Reply r = Status(status, "<a>moved</a>");
  r.headers.push_back({"Location", std::move(location)});
  return r;
}

// ---- TestServer ----

TestServer::TestServer() {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listener < 0) throw std::runtime_error("test server: no socket");
  int one = 1;
  ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 64) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(m_listener);
    throw std::runtime_error("test server: cannot listen on the loopback interface");
  }
  m_port = ntohs(address.sin_port);
  m_acceptor = std::make_unique<std::thread>([this] { AcceptLoop(); });
}

TestServer::~TestServer() { Stop(); }

std::string TestServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::u16string TestServer::WUrl(std::string_view path) const { return core::Utf8ToUtf16(Url(path)); }

void TestServer::Answer(std::string path, Reply reply) {
  {
    std::lock_guard guard(m_lock);
    if (reply.pacer) m_pacers.push_back(reply.pacer);
  }
  Answer(std::move(path), [reply = std::move(reply)](const ServerRequest&) { return reply; });
}

void TestServer::Answer(std::string path, std::function<Reply(const ServerRequest&)> handler) {
  std::lock_guard guard(m_lock);
  m_handlers[std::move(path)] = std::move(handler);
}

void TestServer::ServeFiles(std::string prefix, std::filesystem::path directory) {
  if (!prefix.ends_with('/')) prefix += '/';
  std::lock_guard guard(m_lock);
  m_fileRoots.emplace_back(std::move(prefix), std::move(directory));
}

std::vector<ServerRequest> TestServer::Requests() const {
  std::lock_guard guard(m_lock);
  return m_requests;
}

size_t TestServer::Connections() const {
  std::lock_guard guard(m_lock);
  return m_connections.size();
}

void TestServer::Stop() {
  std::vector<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard guard(m_lock);
    if (m_stopping) return;
    m_stopping = true;
    for (auto& pacer : m_pacers) pacer->Cancel();
    for (auto& c : m_connections) ::shutdown(c->fd, SHUT_RDWR);
  }
  ::shutdown(m_listener, SHUT_RDWR);  // wakes the acceptor
  if (m_acceptor) m_acceptor->join();
  {
    std::lock_guard guard(m_lock);
    connections.swap(m_connections);
  }
  for (auto& c : connections) {
    c->thread.join();
    ::close(c->fd);
  }
  ::close(m_listener);
}

void TestServer::AcceptLoop() {
  for (;;) {
    int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the listener was shut down
    }
    std::lock_guard guard(m_lock);
    if (m_stopping) {
      ::close(fd);
      return;
    }
    // Answers go out in several writes; none may wait for an acknowledgement.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    Connection* raw = connection.get();
    m_connections.push_back(std::move(connection));
    raw->thread = std::thread([this, raw] {
      Serve(*raw);
      ::shutdown(raw->fd, SHUT_RDWR);
    });
  }
}

void TestServer::Serve(Connection& c) {
  for (;;) {
    ServerRequest request;
    std::string line;
    if (!c.ReadLine(line)) return;
    std::istringstream requestLine(line);
    requestLine >> request.method >> request.target >> request.version;
    if (request.method.empty() || request.target.empty()) return;
    auto question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) request.query = request.target.substr(question + 1);
    for (;;) {
      if (!c.ReadLine(line)) return;
      if (line.empty()) break;
      auto colon = line.find(':');
      if (colon == std::string::npos) return;
      request.headers.push_back({std::string(folio::core::Trim(std::string_view(line).substr(0, colon))), std::string(folio::core::Trim(std::string_view(line).substr(colon + 1)))});
    }
    if (auto expect = request.HeaderValue("Expect"); expect && core::StrIEqualAscii(*expect, "100-continue"))
      c.Send("HTTP/1.1 100 Continue\r\n\r\n");
    auto encoding = request.HeaderValue("Transfer-Encoding");
    if (encoding && core::StrIEqualAscii(*encoding, "chunked")) {
      for (;;) {
        if (!c.ReadLine(line)) return;
        auto size = ParseSize(std::string_view(line).substr(0, line.find(';')), 16);
        if (!size) return;
        if (*size == 0) {
          while (c.ReadLine(line) && !line.empty()) {
          }
          break;
        }
        std::string crlf;
        if (!c.ReadExactly(*size, request.body) || !c.ReadExactly(2, crlf)) return;
      }
    } else if (auto length = request.HeaderValue("Content-Length")) {
      auto size = ParseSize(*length, 10);
      if (!size || !c.ReadExactly(*size, request.body)) return;
    }
    auto connectionHeader = request.HeaderValue("Connection");
    bool close = (connectionHeader && core::StrIEqualAscii(*connectionHeader, "close")) || request.version == "HTTP/1.0";
    {
      std::lock_guard guard(m_lock);
      m_requests.push_back(request);
    }
    Reply reply = Choose(request);
    if (reply.pacer) {
      std::lock_guard guard(m_lock);
      if (m_stopping) reply.pacer->Cancel();
      m_pacers.push_back(reply.pacer);
    }
    if (!Write(c, reply, close) || close || reply.closeAfter) return;
  }
}

Reply TestServer::Choose(const ServerRequest& request) {
  std::function<Reply(const ServerRequest&)> handler;
  std::filesystem::path directory;
  std::string relative;
  {
    std::lock_guard guard(m_lock);
    if (auto it = m_handlers.find(request.path); it != m_handlers.end()) {
      handler = it->second;
    } else {
      size_t best = 0;
      for (const auto& [prefix, dir] : m_fileRoots) {
        if (request.path.starts_with(prefix) && prefix.size() > best) {
          best = prefix.size();
          directory = dir;
          relative = request.path.substr(prefix.size());
        }
      }
    }
  }
  if (handler) return handler(request);
  if (!directory.empty()) return ServeFile(directory, relative);
  return Reply::Status(404, "<h1>Not Found</h1>");
}

Reply TestServer::ServeFile(const std::filesystem::path& directory, std::string_view escaped) {
  std::string relative;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%' && i + 2 < escaped.size()) {
      auto byte = ParseSize(escaped.substr(i + 1, 2), 16);
      if (!byte || *byte == 0) return Reply::Status(400, "<h1>Bad Request</h1>");
      relative += static_cast<char>(*byte);
      i += 2;
    } else {
      relative += escaped[i];
    }
  }
  for (size_t start = 0; start <= relative.size();) {
    auto end = relative.find('/', start);
    if (relative.substr(start, end == std::string::npos ? end : end - start) == "..")
      return Reply::Status(403, "<h1>Forbidden</h1>");
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::filesystem::path file = directory / std::filesystem::path(relative);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Reply::Status(404, "<h1>Not Found</h1>");
  Reply reply;
  reply.headers.push_back({"Content-Type", core::Utf16ToUtf8(MimeTypeForPath(core::Utf8ToUtf16(file.string())))});
  reply.file = std::move(file);
  return reply;
}

bool TestServer::Write(Connection& c, const Reply& reply, bool close) {
  if (!reply.file.empty()) {
    const int file = ::open(reply.file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat about {};
    if (file < 0 || ::fstat(file, &about) != 0 || !S_ISREG(about.st_mode)) {
      if (file >= 0) ::close(file);
      return Write(c, Reply::Status(404, "<h1>Not Found</h1>"), close);
    }
    const auto size = static_cast<size_t>(about.st_size);
    const bool sent = WriteHead(c, reply, "Content-Length: " + std::to_string(size), close) && c.SendFile(file, size);
    ::close(file);
    return sent;
  }
  std::string framing = "Transfer-Encoding: chunked";
  if (reply.framing == Reply::Framing::Length) {
    size_t total = 0;
    for (const auto& piece : reply.pieces) total += piece.size();
    framing = "Content-Length: " + std::to_string(total);
  }
  if (!WriteHead(c, reply, framing, close)) return false;
  for (size_t i = 0; i < reply.pieces.size(); ++i) {
    if (reply.closeAfter && i >= *reply.closeAfter) return false;
    if (reply.pacer && !reply.pacer->WaitTurn(i)) return false;
    const std::string& piece = reply.pieces[i];
    bool sent = true;
    if (reply.framing == Reply::Framing::Chunked) {
      if (!piece.empty()) sent = c.Send(Hex(piece.size()) + "\r\n" + piece + "\r\n");
    } else {
      sent = c.Send(piece);
    }
    if (reply.pacer) reply.pacer->NoteWritten();
    if (!sent) return false;
  }
  if (reply.closeAfter) return false;
  if (reply.framing == Reply::Framing::Chunked) return c.Send("0\r\n\r\n");
  return true;
}

bool TestServer::WriteHead(Connection& c, const Reply& reply, const std::string& framing, bool close) {
  std::string reason = reply.reason.empty() ? core::Utf16ToUtf8(ReasonPhrase(static_cast<DWORD>(reply.status)))
                                            : reply.reason;
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason + "\r\n";
  for (const auto& h : reply.headers) head += h.name + ": " + h.value + "\r\n";
  head += framing + "\r\n";
  if (close || reply.closeAfter) head += "Connection: close\r\n";
  head += "\r\n";
  return c.Send(head);
}

int ListenAtIpv6Loopback(int port) {
  const int s = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  const int on = 1;
  ::setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  address.sin6_port = htons(static_cast<uint16_t>(port));
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 4) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

}  // namespace folio::net::testing
