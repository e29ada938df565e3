// CHttpAgent: the document host's own HTTP/1.1 agent on POSIX sockets. It
// downloads documents by URL (mapping tables, included documents, external
// entities), reads and writes request and response heads for the local
// broker, relays bodies (plain, length-bounded or chunked) to a callback
// piece by piece, and answers file: URLs from the disk with a head of its
// own making. GET-style exchanges only: one request per connection, no
// redirects, no authentication, no TLS, no content decoding.
//
// Texts are bytes in the system's ANSI code page. Input from the network is
// checked: a line, a head or a URL beyond the limits below is refused, never
// cut; a chunk size of more than 8 hexadecimal digits fails the body.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::dochost {

// Kinds of the data callback.
inline constexpr int HTTP_HEAD = 0;          // the response head (data: the HttpResponse)
inline constexpr int HTTP_END = 1;           // the exchange ends
inline constexpr int HTTP_BODY = 2;          // a piece of an ordinary body
inline constexpr int HTTP_SCREEN = 3;        // a piece of an "application/x-folios-xml" body
inline constexpr int HTTP_SCREEN_DEFLATE = 4;  // a piece of an "application/x-folios-deflate" body

// Result codes besides the HTTP status.
inline constexpr int HTTP_NOMEMORY = 3;
inline constexpr int HTTP_NO_TEXT = 19;    // no URL text given to ParseUrl
inline constexpr int HTTP_NO_URL = 20;     // a request without a URL
inline constexpr int HTTP_NOT_REACHED = 404;  // neither the server nor the file was reached
inline constexpr int HTTP_URL_TOO_LONG = 414;  // a URL beyond the limits

// Limits of what the agent reads.
inline constexpr size_t kMaxUrlText = 8192;
inline constexpr size_t kMaxHostText = 255;
inline constexpr size_t kMaxSchemeText = 16;
inline constexpr size_t kMaxHeadLine = 8192;
inline constexpr size_t kMaxHead = 65536;
inline constexpr size_t kMaxHeaders = 256;
inline constexpr size_t kMaxChunkDigits = 8;

inline constexpr char kScreenDocumentType[] = "application/x-folios-xml";
inline constexpr char kScreenDeflateType[] = "application/x-folios-deflate";
inline constexpr char kBrokerServerName[] = "Duduro-Rudevu/1.0";

struct HttpUrl {
  std::string scheme;  // with its colon ("http:", "file:"), empty when the text had none
  std::string host;    // for file: URLs the drive letter
  std::string path;    // begins with "/" whenever a host is present
  std::optional<std::string> query;
  int port = 0;  // 0 when the URL names none
};

struct HttpHeader {
  std::string name;
  // A received answer's value is kept exactly as it followed the colon (its
  // leading blank too); a request's is read without its leading blanks.
  std::string value;
};

struct HttpRequest {
  std::vector<HttpHeader> headers;
  HttpUrl target;
  std::string method;
  std::string version;
  std::string url;
  std::string body;
  // Filled by the local broker only: its own command (0 none, 1 "FOLIO",
  // 2 "SCRIPT", 3 "HTML", 4 "NOCTRL", 5 "DEFAULT_SCRIPT"), the page's window
  // number, and whether the request line carried a parameter it knows.
  int command = 0;
  INT_PTR wnd = 0;
  bool parameters = false;
};

struct HttpResponse {
  std::vector<HttpHeader> headers;  // without "Content-Length", which sets contentLength
  std::string version;
  std::string reason;
  int status = 0;
  unsigned long long contentLength = 0;  // 0 when not given
  bool chunked = false;
  bool screenDocument = false;
  int bodyKind = HTTP_BODY;
};

// (handle, data, length, kind) -> an answer of 0 or less stops an HTTP body
// (a file: body stops only on a negative answer). The handle is the socket
// or the file's descriptor.
using HttpDataCallback = std::function<int(int handle, const void* data, size_t length, int kind)>;

class CHttpAgent {
 public:
  // Performs the request and answers its status: the server's, 200 for a
  // file that was read, 404 when neither was reached, 0 when the server sent
  // no complete head (no answer: callers treat it as a failure).
  int Get(std::string_view method, std::string_view url, const HttpDataCallback& callback);
  // 0, or ParseUrl's code. Relative URLs are resolved against the base.
  int SetBaseUrl(std::string_view url);
  int Fetch(HttpRequest& request, const HttpDataCallback& callback);
  // 0, HTTP_NO_TEXT for a null text, HTTP_URL_TOO_LONG.
  int ParseUrl(const char* text, HttpUrl* url) const;
  // Reads an answer from a connected socket: the head (kind 0), the body
  // when the status is below 300, then the end call. The status, or 0 when
  // no complete head arrived.
  int ReadAnswer(int socket, const HttpDataCallback& callback);
  const std::string& LastUrl() const { return m_lastUrl; }
  void SetUserAgent(std::string userAgent) { m_userAgent = std::move(userAgent); }
  const std::optional<HttpUrl>& BaseUrl() const { return m_baseUrl; }

  // Header lines up to an empty line; the cursor is left after it. A line
  // without a value is not stored; "Content-Length" also sets *length.
  // False for a line or a head beyond the limits.
  static bool ParseHeaders(std::string_view& cursor, std::vector<HttpHeader>& headers,
                           unsigned long long* contentLength);
  // The broker's own answers and the heads it relays.
  static void FormatResponse(const HttpResponse& response, std::string& out);
  static void FormatRelayHead(const HttpResponse& response, std::string& out);
  static std::string FormatRequest(const HttpRequest& request);
  // Sends "\r\n%x\r\n" (and a further "\r\n" for 0), then the bytes.
  // The number sent, head included: ChunkBytes(length) when the whole
  // chunk went.
  static size_t WriteChunk(int socket, const void* data, size_t length, int timeoutSeconds);
  static size_t ChunkBytes(size_t length);
  // "Sun, 6 Nov 1994 08:49:37 GMT"; a time of 0 means now.
  static std::string HttpDate(std::time_t time);

 private:
  int FetchHttp(HttpRequest& request);
  int FetchFile(HttpRequest& request);
  bool ReadResponseHead(int socket, HttpResponse& response, std::string& rest);
  void RelayBody(int socket, const HttpResponse& response, std::string& rest);
  bool RelayChunked(int socket, const HttpResponse& response, std::string& rest);
  int Deliver(int handle, const void* data, size_t length, int kind);

  std::optional<HttpUrl> m_baseUrl;
  HttpDataCallback m_callback;
  std::string m_userAgent;
  std::string m_lastUrl;
};

// "scheme//host[:port]path": the URL without its query, as lastUrl has it.
std::string HttpUrlText(const HttpUrl& url);

// The path without its file name: /app/page.fol gives /app, /app/sub stays;
// backslashes become slashes.
std::string DropFileName(std::string_view path);
// A relative path resolved against a base path ("..", "." and plain
// components); an empty or absolute relative path stays as it is.
std::string ResolveUrlPath(std::string_view base, std::string_view relative);
// %hh escapes decoded; a result that is UTF-8 is converted to the ANSI code page.
std::string PercentDecode(std::string_view text);
// The "Content Type" registered for the name's extension, or empty.
std::string ContentTypeOf(std::string_view name);
// The local file a file: URL's host (drive letter) and decoded path name.
std::string LocalFileName(std::string_view host, std::string_view path);

// Sockets. Waits are in seconds (0 means 5); a wait in which the socket did
// not become ready gives up.
// A listening socket on the IPv4 address (dotted text) and port (0: one the
// system chooses); -1 when it cannot be set up, errno saying why
// (EADDRINUSE: another socket holds the port).
int ListenSocket(int port, const std::string& address);
// The port a socket is bound to, 0 when it cannot be read.
int SocketPort(int socket);
int ConnectSocket(const std::string& host, int port);
size_t RecvSome(int socket, void* buffer, size_t size, int timeoutSeconds);
size_t RecvExact(int socket, void* buffer, size_t size, int timeoutSeconds);
size_t SendAll(int socket, const void* data, size_t length, int timeoutSeconds);
void CloseSocket(int socket);
bool LocalHostAddress(std::string* hostName, std::string* address);

}  // namespace folio::dochost
