#include "dochost/net/http_agent.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "com/registry.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dochost/net/broker_address.h"
#include "dochost/store/text_conversion.h"
#include "shell/script_files.h"

namespace folio::dochost {

namespace {

constexpr size_t kPiece = 8192;
constexpr int kSendWait = 5;
constexpr int kReceiveWait = 10;
constexpr char kDefaultUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 1.1.4322)";

bool SameText(std::string_view a, std::string_view b) { return core::StrIEqualAscii(a, b); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Waits until the socket is ready to read (or write); false after a wait in
// which it did not become ready.
bool WaitReady(int socket, bool write, int timeoutSeconds) {
  pollfd p{socket, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  const int ms = (timeoutSeconds > 0 ? timeoutSeconds : 5) * 1000;
  for (;;) {
    int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

int OpenSocket() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  linger l{1, 5};
  ::setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  return s;
}

// Reads one line (up to its line feed, carriage returns dropped) from what
// was received before and the socket; false at the end of the connection
// or for a line beyond the limit.
bool ReadLine(int socket, std::string& rest, std::string* line, size_t limit) {
  for (;;) {
    const size_t lf = rest.find('\n');
    if (lf != std::string::npos) {
      if (lf > limit) return false;
      line->assign(rest, 0, lf);
      rest.erase(0, lf + 1);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    if (rest.size() > limit) return false;
    char buffer[512];
    const size_t n = RecvSome(socket, buffer, sizeof buffer, kReceiveWait);
    if (n == 0) return false;
    rest.append(buffer, n);
  }
}

}  // namespace

// ---- URLs ----

std::string HttpUrlText(const HttpUrl& url) {
  return url.scheme + "//" + url.host + (url.port ? ":" + std::to_string(url.port) : std::string()) + url.path;
}

std::string DropFileName(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  const size_t slash = p.rfind('/');
  if (slash != std::string::npos && p.find('.', slash) != std::string::npos) p.resize(slash);
  return p;
}

std::string ResolveUrlPath(std::string_view base, std::string_view relative) {
  if (relative.empty() || relative[0] == '/') return std::string(relative);
  std::string result(base);
  if (!result.empty() && result.back() == '/') result.pop_back();
  size_t start = 0;
  for (size_t slash; (slash = relative.find('/', start)) != std::string_view::npos; start = slash + 1) {
    const std::string_view component = relative.substr(start, slash - start);
    if (component.substr(0, 2) == "..") {
      const size_t cut = result.rfind('/');
      result.resize(cut == std::string::npos ? 0 : cut);
    } else if (!component.empty() && component[0] == '.') {
      continue;
    } else {
      result += '/';
      result += component;
    }
  }
  result += '/';
  result += relative.substr(start);
  return result;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool decoded = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = core::HexDigitValue(text[i + 1]), lo = core::HexDigitValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        decoded = true;
        continue;
      }
    }
    out += text[i];
  }
  if (decoded && IsUtf8(reinterpret_cast<const BYTE*>(out.data()), out.size())) {
    XConvString conv;
    LPSTR ansi = nullptr;
    const int n = conv.Utf8ToAnsi(out.data(), static_cast<int>(out.size()), &ansi);
    if (ansi) {
      out.assign(ansi, static_cast<size_t>(n));
      CoTaskMemFree(ansi);
    }
  }
  return out;
}

std::string ContentTypeOf(std::string_view name) {
  const size_t from = name.size() > 14 ? name.size() - 14 : 0;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < from) return {};
  const std::u16string extension = core::ToWide(name.substr(dot), CP_ACP);
  std::u16string type;
  if (com::RegGetString(HKEY_CLASSES_ROOT, extension, u"Content Type", &type) != ERROR_SUCCESS || type.size() > 60)
    return {};
  return core::ToNarrow(type, CP_ACP);
}

std::string LocalFileName(std::string_view host, std::string_view path) {
  // A drive letter names a Windows path; a URL without one names the local
  // path as it is (file:///home/a/doc.fol keeps its leading "/").
  if (host.empty()) return std::string(path);
  std::string windows(host);
  windows += ':';
  windows.append(path);
  return shell::LocalPath(core::ToWide(windows, CP_ACP));
}

int CHttpAgent::ParseUrl(const char* text, HttpUrl* url) const {
  if (!text) return HTTP_NO_TEXT;
  std::string_view t(text);
  if (t.size() > kMaxUrlText) return HTTP_URL_TOO_LONG;
  HttpUrl u;
  const size_t colon = t.find(':');
  const size_t firstSlash = t.find('/');
  if (colon != std::string_view::npos && (firstSlash == std::string_view::npos || colon < firstSlash) &&
      t.substr(colon + 1, 2) == "//") {
    u.scheme.assign(t.substr(0, colon + 1));
    if (u.scheme.size() > kMaxSchemeText) return HTTP_URL_TOO_LONG;
    t.remove_prefix(colon + 3);
    const size_t end = t.find_first_of(":/");
    const std::string_view host = t.substr(0, end);
    if (host.size() > kMaxHostText) return HTTP_URL_TOO_LONG;
    u.host.assign(host);
    t.remove_prefix(host.size());
    if (!t.empty() && t[0] == ':') {
      t.remove_prefix(1);
      if (SameText(u.scheme, "file:")) {
        if (!t.empty()) t.remove_prefix(1);  // the "/" after the drive letter
      } else {
        int port = 0;
        size_t i = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
          port = port * 10 + (t[i] - '0');
          if (port > 65535) return HTTP_URL_TOO_LONG;
        }
        u.port = port;
        const size_t slash = t.find('/');
        t.remove_prefix(slash == std::string_view::npos ? t.size() : slash);
      }
    }
    if (t.empty() || t[0] != '/') u.path = "/";
  }
  const size_t question = t.find('?');
  if (question != std::string_view::npos) {
    u.path.append(t.substr(0, question));
    u.query = std::string(t.substr(question + 1));
  } else if (!t.empty()) {
    u.path.append(t);
    if (u.path.size() > 1 && u.path.back() == '/') u.path.pop_back();
  }
  if (u.scheme.empty() && m_baseUrl) {
    u.scheme = m_baseUrl->scheme;
    u.host = m_baseUrl->host;
    u.port = m_baseUrl->port;
    u.path = ResolveUrlPath(m_baseUrl->path, u.path);
  }
  if (u.path.size() > kMaxUrlText) return HTTP_URL_TOO_LONG;
  if (url) *url = std::move(u);
  return 0;
}

int CHttpAgent::SetBaseUrl(std::string_view url) {
  const std::string text(url);
  HttpUrl parsed;
  const int r = ParseUrl(text.c_str(), &parsed);
  if (r) return r;
  parsed.path = DropFileName(parsed.path);
  m_baseUrl = std::move(parsed);
  return 0;
}

// ---- exchanges ----

int CHttpAgent::Deliver(int handle, const void* data, size_t length, int kind) {
  return m_callback ? m_callback(handle, data, length, kind) : 1;
}

int CHttpAgent::Get(std::string_view method, std::string_view url, const HttpDataCallback& callback) {
  HttpRequest request;
  request.method.assign(method);
  request.version = "HTTP/1.1";
  request.url.assign(url);
  // No Accept-Encoding: the agent hands bodies on as they come, and nobody
  // behind it decodes gzip.
  const BrokerAddress broker = GetBrokerAddress();
  request.headers = {{"Accept", "*/*"},
                     {"Host", core::ToNarrow(broker.host, CP_ACP)},
                     {"Connection", "Keep-Alive"},
                     {"User-Agent", m_userAgent.empty() ? kDefaultUserAgent : m_userAgent}};
  const int status = Fetch(request, callback);
  m_lastUrl = HttpUrlText(request.target);
  return status;
}

int CHttpAgent::Fetch(HttpRequest& request, const HttpDataCallback& callback) {
  m_callback = callback;
  if (request.url.empty()) return HTTP_NO_URL;
  const int parsed = ParseUrl(request.url.c_str(), &request.target);
  if (parsed) return parsed;
  if (SameText(request.target.scheme, "file:")) return FetchFile(request);
  return FetchHttp(request);
}

std::string CHttpAgent::FormatRequest(const HttpRequest& request) {
  const HttpUrl& t = request.target;
  std::string out = request.method + " " + t.path + (t.query ? "?" + *t.query : std::string()) + " " +
                    request.version + "\r\n";
  for (const HttpHeader& h : request.headers) {
    if (h.name == "Host")
      out += h.name + ": " + t.host + (t.port ? ":" + std::to_string(t.port) : std::string()) + "\r\n";
    else
      out += h.name + ": " + h.value + "\r\n";
  }
  out += "\r\n";
  out += request.body;
  return out;
}

int CHttpAgent::FetchHttp(HttpRequest& request) {
  const int port = request.target.port ? request.target.port : 80;
  const int socket = ConnectSocket(request.target.host, port);
  if (socket < 0) return HTTP_NOT_REACHED;
  const std::string head = FormatRequest(request);
  if (SendAll(socket, head.data(), head.size(), kSendWait) != head.size()) {
    CloseSocket(socket);
    return HTTP_NOT_REACHED;
  }
  const int status = ReadAnswer(socket, m_callback);
  CloseSocket(socket);
  return status;
}

int CHttpAgent::ReadAnswer(int socket, const HttpDataCallback& callback) {
  m_callback = callback;
  HttpResponse response;
  std::string rest;
  const bool complete = ReadResponseHead(socket, response, rest);
  if (complete && response.status < 300) RelayBody(socket, response, rest);
  Deliver(socket, nullptr, 0, HTTP_END);
  return complete ? response.status : 0;
}

bool CHttpAgent::ReadResponseHead(int socket, HttpResponse& response, std::string& rest) {
  std::string line;
  size_t total = 0;
  if (!ReadLine(socket, rest, &line, kMaxHeadLine)) return false;
  total += line.size();
  // The status line: version, status and the reason with its blanks dropped.
  {
    std::string_view s(line);
    const size_t sp = s.find(' ');
    response.version.assign(s.substr(0, sp));
    s.remove_prefix(sp == std::string_view::npos ? s.size() : sp + 1);
    s = core::TrimLeft(s);
    int status = 0;
    size_t i = 0;
    for (; i < s.size() && i < 4 && s[i] >= '0' && s[i] <= '9'; ++i) status = status * 10 + (s[i] - '0');
    response.status = status;
    for (char c : s.substr(i))
      if (c != ' ' && c != '\t') response.reason += c;
  }
  for (;;) {
    if (!ReadLine(socket, rest, &line, kMaxHeadLine)) return false;
    total += line.size();
    if (total > kMaxHead) return false;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The value as it followed the colon, leading blank and all: a relayed
    // head writes it back as it came.
    HttpHeader h{line.substr(0, colon), line.substr(colon + 1)};
    const std::string_view value = core::TrimLeft(h.value);
    if (SameText(h.name, "Content-Length")) {
      unsigned long long length = 0;
      for (char c : value) {
        if (c < '0' || c > '9') break;
        length = length * 10 + static_cast<unsigned>(c - '0');
        if (length > (1ULL << 50)) return false;
      }
      response.contentLength = length;
      continue;
    }
    if (SameText(h.name, "Content-Type")) {
      if (StartsWithNoCase(value, kScreenDocumentType)) {
        response.screenDocument = true;
        response.bodyKind = HTTP_SCREEN;
      } else if (StartsWithNoCase(value, std::string_view(kScreenDeflateType).substr(0, 24))) {
        response.screenDocument = true;
        response.bodyKind = HTTP_SCREEN_DEFLATE;
      } else {
        response.screenDocument = false;
        response.bodyKind = HTTP_BODY;
      }
    } else if (SameText(h.name, "Transfer-Encoding") && SameText(value, "chunked")) {
      response.chunked = true;
    }
    if (response.headers.size() >= kMaxHeaders) return false;
    response.headers.push_back(std::move(h));
  }
  Deliver(socket, &response, sizeof response, HTTP_HEAD);
  return true;
}

void CHttpAgent::RelayBody(int socket, const HttpResponse& response, std::string& rest) {
  if (response.chunked) {
    // The empty piece tells that the body came whole; a body cut short
    // ends without it.
    if (RelayChunked(socket, response, rest)) Deliver(socket, nullptr, 0, response.bodyKind);
    return;
  }
  unsigned long long left = response.contentLength;
  const bool bounded = left != 0;
  if (!rest.empty()) {
    const size_t n = bounded ? static_cast<size_t>(std::min<unsigned long long>(rest.size(), left)) : rest.size();
    if (Deliver(socket, rest.data(), n, response.bodyKind) <= 0) return;
    if (bounded) left -= n;
  }
  char buffer[kPiece];
  while (!bounded || left > 0) {
    const size_t want = bounded ? static_cast<size_t>(std::min<unsigned long long>(sizeof buffer, left)) : sizeof buffer;
    const size_t n = RecvSome(socket, buffer, want, kReceiveWait);
    if (n == 0) return;
    if (Deliver(socket, buffer, n, response.bodyKind) <= 0) return;
    if (bounded) left -= n;
  }
}

bool CHttpAgent::RelayChunked(int socket, const HttpResponse& response, std::string& rest) {
  std::string line;
  char buffer[kPiece];
  for (;;) {
    // The size line; the line break that ends the data before it is skipped.
    do {
      if (!ReadLine(socket, rest, &line, 64)) return false;
    } while (line.empty());
    size_t size = 0, digits = 0;
    for (char c : line) {
      const int v = core::HexDigitValue(c);
      if (v < 0) return false;  // chunk extensions are not read
      if (++digits > kMaxChunkDigits) return false;
      size = size * 16 + static_cast<size_t>(v);
    }
    if (size == 0) return true;
    // The chunk's bytes, in pieces of at most 8,192: what the size line's
    // reading took already, then the rest from the socket.
    while (size > 0) {
      const size_t want = std::min(size, sizeof buffer);
      const size_t taken = std::min(want, rest.size());
      std::memcpy(buffer, rest.data(), taken);
      rest.erase(0, taken);
      if (RecvExact(socket, buffer + taken, want - taken, kReceiveWait) != want - taken) return false;
      if (Deliver(socket, buffer, want, response.bodyKind) <= 0) return false;
      size -= want;
    }
  }
}

int CHttpAgent::FetchFile(HttpRequest& request) {
  const std::string name = LocalFileName(request.target.host, PercentDecode(request.target.path));
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HTTP_NOT_REACHED;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return HTTP_NOT_REACHED;
  }
  HttpResponse response;
  response.status = 200;
  response.version = "HTTP/1.1";
  response.reason = "OK";
  response.contentLength = static_cast<unsigned long long>(info.st_size);
  std::string type = ContentTypeOf(name);
  if (type.empty()) type = "text/plain";
  response.headers = {{"Server", kBrokerServerName},
                      {"Date", HttpDate(0)},
                      {"Last-Modified", HttpDate(info.st_mtime)},
                      {"Cache-Control", "no-cache"},
                      {"Connection", "close"},
                      {"Accept-Ranges", "bytes"},
                      {"Location", kBrokerPlaceholderUrl},
                      {"Content-Type", type}};
  if (SameText(type, kScreenDocumentType)) {
    response.screenDocument = true;
    response.bodyKind = HTTP_SCREEN;
  } else if (SameText(type, kScreenDeflateType)) {
    response.screenDocument = true;
    response.bodyKind = HTTP_SCREEN_DEFLATE;
  }
  Deliver(fd, &response, sizeof response, HTTP_HEAD);
  char buffer[kPiece];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (Deliver(fd, buffer, static_cast<size_t>(n), response.bodyKind) < 0) break;
  }
  Deliver(fd, nullptr, 0, HTTP_END);
  ::close(fd);
  return 200;
}

bool CHttpAgent::ParseHeaders(std::string_view& cursor, std::vector<HttpHeader>& headers,
                              unsigned long long* contentLength) {
  size_t total = 0;
  while (!cursor.empty()) {
    const size_t lf = cursor.find('\n');
    std::string_view line = cursor.substr(0, lf);
    if (line.size() > kMaxHeadLine || (total += line.size()) > kMaxHead) return false;
    cursor.remove_prefix(lf == std::string_view::npos ? cursor.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return true;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view value = core::TrimLeft(line.substr(colon + 1));
    if (value.empty()) continue;
    if (headers.size() >= kMaxHeaders) return false;
    headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    if (contentLength && headers.back().name == "Content-Length") {
      unsigned long long length = 0;
      for (char c : value) {
        if (c < '0' || c > '9' || length > (1ULL << 50)) break;
        length = length * 10 + static_cast<unsigned>(c - '0');
      }
      *contentLength = length;
    }
  }
  return true;
}

// ---- heads the broker writes ----

void CHttpAgent::FormatResponse(const HttpResponse& response, std::string& out) {
  out += response.version + " " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const HttpHeader& h : response.headers) out += h.name + ": " + h.value + "\r\n";
  out += "Content-Length: " + std::to_string(response.contentLength) + "\r\n\r\n";
}

void CHttpAgent::FormatRelayHead(const HttpResponse& response, std::string& out) {
  out += response.version + " " + std::to_string(response.status) + " " + response.reason + "\r\n";
  if (response.screenDocument) out += "Transfer-Encoding: chunked\r\n";
  for (const HttpHeader& h : response.headers) {
    if (response.screenDocument && SameText(h.name, "Content-Type")) {
      out += h.name + ": text/html\r\n";
    } else if (response.screenDocument && (SameText(h.name, "Content-Length") || SameText(h.name, "Transfer-Encoding"))) {
      continue;
    } else {
      out += h.name + ": " + h.value + "\r\n";
    }
  }
  // A chunked answer's head is closed by its first chunk's leading line break.
  if (!response.chunked && !response.screenDocument) out += "\r\n";
}

namespace {

// A chunk's head: it ends the line before it, gives the size, and for the
// last chunk ends the body.
std::string ChunkHead(size_t length) {
  char head[32];
  const int n = std::snprintf(head, sizeof head, "\r\n%zx\r\n%s", length, length == 0 ? "\r\n" : "");
  return std::string(head, static_cast<size_t>(n));
}

}  // namespace

size_t CHttpAgent::WriteChunk(int socket, const void* data, size_t length, int timeoutSeconds) {
  const std::string head = ChunkHead(length);
  size_t sent = SendAll(socket, head.data(), head.size(), timeoutSeconds);
  if (sent != head.size()) return sent;
  if (length) sent += SendAll(socket, data, length, timeoutSeconds);
  return sent;
}

size_t CHttpAgent::ChunkBytes(size_t length) { return ChunkHead(length).size() + length; }

std::string CHttpAgent::HttpDate(std::time_t time) {
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (time == 0) time = std::time(nullptr);
  std::tm t{};
  gmtime_r(&time, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d GMT", kDays[t.tm_wday], t.tm_mday, kMonths[t.tm_mon],
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// ---- sockets ----

int ListenSocket(int port, const std::string& address) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
    errno = EINVAL;
    return -1;
  }
  const int s = OpenSocket();
  if (s < 0) return -1;
  if (::bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(s, SOMAXCONN) != 0) {
    const int why = errno;
    ::close(s);
    errno = why;
    return -1;
  }
  return s;
}

int SocketPort(int socket) {
  sockaddr_in where{};
  socklen_t length = sizeof where;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&where), &length) != 0) return 0;
  return ntohs(where.sin_port);
}

int ConnectSocket(const std::string& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return -1;
    address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  }
  const int s = OpenSocket();
  if (s < 0) return -1;
  int r;
  do {
    r = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

size_t RecvSome(int socket, void* buffer, size_t size, int timeoutSeconds) {
  if (size == 0 || !WaitReady(socket, false, timeoutSeconds)) return 0;
  for (;;) {
    const ssize_t n = ::recv(socket, buffer, size, 0);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

size_t RecvExact(int socket, void* buffer, size_t size, int timeoutSeconds) {
  size_t got = 0;
  while (got < size) {
    const size_t n = RecvSome(socket, static_cast<char*>(buffer) + got, size - got, timeoutSeconds);
    if (n == 0) break;
    got += n;
  }
  return got;
}

size_t SendAll(int socket, const void* data, size_t length, int timeoutSeconds) {
  size_t sent = 0;
  while (sent < length) {
    if (!WaitReady(socket, true, timeoutSeconds)) break;
    const ssize_t n = ::send(socket, static_cast<const char*>(data) + sent, length - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  return sent;
}

void CloseSocket(int socket) {
  if (socket >= 0) ::close(socket);
}

bool LocalHostAddress(std::string* hostName, std::string* address) {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return false;
  if (hostName) *hostName = name;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
  const auto* ip = reinterpret_cast<const unsigned char*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
  if (address) *address = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
                          std::to_string(ip[3]);
  ::freeaddrinfo(found);
  return true;
}

}  // namespace folio::dochost
