#include "http_exchange.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cookie_jar.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/http_status.h"
#include "net/local_service.h"
#include "net/url.h"

namespace folio::net::detail {

namespace {

constexpr int kMaxRedirections = 20;
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; folio)";
constexpr long kBodyPieceSize = 64L << 10;

struct EasyDeleter {
  const CurlLibrary* curl;
  void operator()(CURL* easy) const { curl->easyCleanup(easy); }
};
struct MultiDeleter {
  const CurlLibrary* curl;
  void operator()(CURLM* multi) const { curl->multiCleanup(multi); }
};
struct SlistDeleter {
  const CurlLibrary* curl;
  void operator()(curl_slist* list) const { curl->slistFreeAll(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// Clears the channel's cancel hook when the worker is done with the handles
// it wakes.
class CancelHookGuard {
 public:
  CancelHookGuard(TransferChannel& channel, const CurlLibrary& curl, CURLM* multi) : m_channel(channel) {
    m_channel.SetCancelHook([&curl, multi] { curl.multiWakeup(multi); });
  }
  ~CancelHookGuard() { m_channel.SetCancelHook(nullptr); }
  CancelHookGuard(const CancelHookGuard&) = delete;
  CancelHookGuard& operator=(const CancelHookGuard&) = delete;

 private:
  TransferChannel& m_channel;
};

HRESULT ResultOfCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return S_OK;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return INET_E_UNKNOWN_PROTOCOL;
    case CURLE_URL_MALFORMAT:
      return INET_E_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return INET_E_RESOURCE_NOT_FOUND;
    case CURLE_COULDNT_CONNECT:
      return INET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return INET_E_CONNECTION_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS:
      return INET_E_REDIRECT_FAILED;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return INET_E_SECURITY_PROBLEM;
    case CURLE_OUT_OF_MEMORY:
      return E_OUTOFMEMORY;
    default:
      return INET_E_DOWNLOAD_FAILURE;
  }
}

bool IsRedirectStatus(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const auto& line : lines) {
    auto colon = line.find_first_of(":;");
    if (colon != std::string::npos && core::StrIEqualAscii(std::string_view(line).substr(0, colon), name))
      return true;
  }
  return false;
}

class HttpExchange {
 public:
  HttpExchange(TransferChannel& channel, const CurlLibrary& curl, CURLSH* share)
      : m_channel(channel), m_curl(curl), m_share(share), m_url(channel.GetRequest().url), m_verb(channel.GetRequest().verb) {}

  void Run();

 private:
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpExchange*>(self)->OnHeaderLine(std::string_view(data, size * count));
  }
  static size_t BodyCallback(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpExchange*>(self)->OnBody(std::string_view(data, size * count));
  }
  size_t OnHeaderLine(std::string_view line);
  size_t OnBody(std::string_view bytes);
  std::vector<std::string> RequestHeaderLines() const;
  // The cookies the answer to a relayed address sets, kept as that
  // address's.
  void KeepRelayedCookies() const;
  // Each hop has a handle of its own: libcurl's cookie engine, once on,
  // stays on for the handle, and a relayed address's cookies are not its.
  void Configure(CURL* easy);
  // The lists the hop's handle reads while it runs.
  struct HopLists {
    HeaderList headers;
    HeaderList connectTo;
  };
  HopLists ConfigureHop(CURL* easy, const std::optional<std::u16string>& listener);
  CURLcode Perform(CURL* easy, CURLM* multi);
  void ResetHop();

  TransferChannel& m_channel;
  const CurlLibrary& m_curl;
  CURLSH* m_share;
  std::u16string m_url;
  Verb m_verb;
  bool m_switchedToGet = false;
  // The current hop's address is one a service of this process relays:
  // its cookies are the relayed address's, not libcurl's engine's.
  bool m_relayed = false;
  // The answer of the current hop.
  std::string m_block;
  bool m_headersDone = false;
  bool m_following = false;
  std::u16string m_location;
  char m_error[CURL_ERROR_SIZE] = {};
};

void HttpExchange::ResetHop() {
  m_block.clear();
  m_headersDone = false;
  m_following = false;
  m_location.clear();
  m_error[0] = '\0';
}

size_t HttpExchange::OnHeaderLine(std::string_view line) {
  if (m_headersDone) return line.size();  // trailers of a chunked body
  if (line != "\r\n" && line != "\n") {
    m_block += line;
    if (!m_block.ends_with("\r\n")) {
      if (m_block.ends_with('\n')) m_block.pop_back();
      m_block += "\r\n";
    }
    return line.size();
  }
  // The end of a header block: "HTTP/1.1 200 OK" and its header lines.
  Response response = ReadResponseHead(m_block);
  const DWORD status = response.statusCode;
  if (status >= 100 && status < 200) {  // an interim answer; the real one follows
    m_block.clear();
    return line.size();
  }
  m_headersDone = true;
  if (m_relayed) KeepRelayedCookies();
  auto location = response.Header(u"Location");
  if (IsRedirectStatus(status) && location && !(m_channel.GetRequest().flags & kRequestNoRedirect)) {
    m_following = true;
    m_location = *location;
    return line.size();
  }
  // Answering less than the line's size makes libcurl stop the transfer.
  return m_channel.Respond(response) ? line.size() : 0;
}

void HttpExchange::KeepRelayedCookies() const {
  std::string_view lines = m_block;
  while (!lines.empty()) {
    const size_t end = lines.find("\r\n");
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && core::StrIEqualAscii(core::Trim(line.substr(0, colon)), "Set-Cookie"))
      KeepServerCookie(m_url, core::Trim(line.substr(colon + 1)));
  }
}

size_t HttpExchange::OnBody(std::string_view bytes) {
  if (m_following) return bytes.size();  // the body of a redirection is not the answer
  return m_channel.Data(bytes) ? bytes.size() : 0;
}

std::vector<std::string> HttpExchange::RequestHeaderLines() const {
  const Request& request = m_channel.GetRequest();
  std::vector<std::string> lines;
  std::u16string_view text = request.headers;
  while (!text.empty()) {
    auto end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    text = end == std::u16string_view::npos ? std::u16string_view{} : text.substr(end + 1);
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    std::string bytes = core::Utf16ToUtf8(line);
    auto colon = bytes.find(':');
    if (m_switchedToGet && colon != std::string::npos &&
        core::StrIEqualAscii(std::string_view(bytes).substr(0, colon), "Content-Type"))
      continue;  // the body it described is no longer sent
    // libcurl reads "Name:" with nothing after it as "do not send Name";
    // "Name;" is its way of sending a header with an empty value.
    if (colon != std::string::npos && bytes.find_first_not_of(" \t", colon + 1) == std::string::npos)
      bytes = bytes.substr(0, colon) + ";";
    lines.push_back(std::move(bytes));
  }
  // The request carries exactly the caller's headers: no "Expect" (a
  // 100-continue round trip), no invented content type.
  if (!HasHeader(lines, "Expect")) lines.push_back("Expect:");
  if (m_verb == Verb::Post && !HasHeader(lines, "Content-Type")) lines.push_back("Content-Type:");
  if (request.flags & kRequestNoCache) {
    if (!HasHeader(lines, "Pragma")) lines.push_back("Pragma: no-cache");
    if (!HasHeader(lines, "Cache-Control")) lines.push_back("Cache-Control: no-cache");
  }
  if (m_relayed) {
    const std::string cookies = RequestCookies(m_url, true);
    if (!cookies.empty()) lines.push_back("Cookie: " + cookies);
  }
  return lines;
}

void HttpExchange::Configure(CURL* easy) {
  const Request& request = m_channel.GetRequest();
  m_curl.easySetopt(easy, CURLOPT_SHARE, m_share);
  // The cookie engine, in memory (the share holds the jar; sharing it
  // does not turn the engine on).
  if (!m_relayed) m_curl.easySetopt(easy, CURLOPT_COOKIEFILE, "");
  m_curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  m_curl.easySetopt(easy, CURLOPT_ERRORBUFFER, m_error);
  m_curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  m_curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // A proxy's answer to CONNECT is not the server's answer.
  m_curl.easySetopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  m_curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &HttpExchange::HeaderCallback);
  m_curl.easySetopt(easy, CURLOPT_HEADERDATA, this);
  m_curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpExchange::BodyCallback);
  m_curl.easySetopt(easy, CURLOPT_WRITEDATA, this);
  // The body comes in pieces of up to kBodyPieceSize: a large answer costs
  // a quarter of the receives, hand-overs and notifications of libcurl's
  // 16 KiB, while each piece stays below malloc's mmap threshold (larger
  // ones took fresh pages and held more memory at the peak).
  m_curl.easySetopt(easy, CURLOPT_BUFFERSIZE, kBodyPieceSize);
  std::string agent = request.userAgent.empty() ? kUserAgent : core::Utf16ToUtf8(request.userAgent);
  m_curl.easySetopt(easy, CURLOPT_USERAGENT, agent.c_str());  // copied by libcurl
}

HttpExchange::HopLists HttpExchange::ConfigureHop(CURL* easy, const std::optional<std::u16string>& listener) {
  ResetHop();
  m_relayed = RelayedRequestTo(m_url).has_value();
  Configure(easy);
  HopLists lists{HeaderList(nullptr, SlistDeleter{&m_curl}), HeaderList(nullptr, SlistDeleter{&m_curl})};
  if (listener) {
    // A service's name leads where this process listens, whatever the
    // resolver would answer first.
    const std::string address = core::Utf16ToUtf8(*listener);
    const std::string entry = "::" + (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":";
    lists.connectTo.reset(m_curl.slistAppend(nullptr, entry.c_str()));
    m_curl.easySetopt(easy, CURLOPT_CONNECT_TO, lists.connectTo.get());
  }
  std::string url = core::Utf16ToUtf8(EscapeUnsafeUrlChars(m_url));
  m_curl.easySetopt(easy, CURLOPT_URL, url.c_str());
  if (m_verb == Verb::Post) {
    const std::string& body = m_channel.GetRequest().body;
    m_curl.easySetopt(easy, CURLOPT_POST, 1L);
    m_curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    m_curl.easySetopt(easy, CURLOPT_POSTFIELDS, body.data());
  } else {
    m_curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
  }
  HeaderList& list = lists.headers;
  for (const auto& line : RequestHeaderLines()) {
    curl_slist* grown = m_curl.slistAppend(list.get(), line.c_str());
    if (!grown) break;
    list.release();
    list.reset(grown);
  }
  m_curl.easySetopt(easy, CURLOPT_HTTPHEADER, list.get());
  return lists;
}

CURLcode HttpExchange::Perform(CURL* easy, CURLM* multi) {
  if (m_curl.multiAddHandle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  int running = 1;
  CURLMcode mc = CURLM_OK;
  while (running && !m_channel.IsComplete()) {
    mc = m_curl.multiPerform(multi, &running);
    if (mc != CURLM_OK || !running) break;
    // Abort wakes the poll at once; the time limit only bounds one wait.
    mc = m_curl.multiPoll(multi, nullptr, 0, 1000, nullptr);
    if (mc != CURLM_OK) break;
  }
  CURLcode result = mc == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
  int queued = 0;
  while (CURLMsg* msg = m_curl.multiInfoRead(multi, &queued))
    if (msg->msg == CURLMSG_DONE) result = msg->data.result;
  m_curl.multiRemoveHandle(multi, easy);
  return result;
}

void HttpExchange::Run() {
  MultiHandle multi(m_curl.multiInit(), MultiDeleter{&m_curl});
  if (!multi) {
    m_channel.Complete(E_OUTOFMEMORY, u"The network library could not start a transfer.");
    return;
  }
  CancelHookGuard hook(m_channel, m_curl, multi.get());
  for (int hop = 0;; ++hop) {
    const std::optional<std::u16string> listener = LocalServiceListenerFor(m_url);
    if (listener && listener->empty()) {
      m_channel.Complete(INET_E_CANNOT_CONNECT,
                         u"The request to " + m_url + u" is not sent: no service of this program listens on its port.");
      return;
    }
    EasyHandle easy(m_curl.easyInit(), EasyDeleter{&m_curl});
    if (!easy) {
      m_channel.Complete(E_OUTOFMEMORY, u"The network library could not start a transfer.");
      return;
    }
    const HopLists lists = ConfigureHop(easy.get(), listener);
    if (listener && !lists.connectTo) {
      m_channel.Complete(E_OUTOFMEMORY, u"The network library could not start a transfer.");
      return;
    }
    CURLcode code = Perform(easy.get(), multi.get());
    if (m_channel.IsComplete()) return;  // aborted, or ended by an error status
    if (code != CURLE_OK) {
      std::string text = m_error[0] ? m_error : m_curl.easyStrerror(code);
      m_channel.Complete(ResultOfCurl(code), core::Utf8ToUtf16(text));
      return;
    }
    if (!m_headersDone) {
      m_channel.Complete(INET_E_DOWNLOAD_FAILURE, u"The server sent no answer.");
      return;
    }
    if (!m_following) {
      m_channel.Complete(S_OK);
      return;
    }
    auto target = ResolveUrl(m_url, m_location);
    auto scheme = target ? UrlScheme(*target) : std::nullopt;
    if (scheme != u"http" && scheme != u"https") {
      m_channel.Complete(INET_E_REDIRECT_FAILED, u"Redirection refused: " + m_location);
      return;
    }
    if (hop + 1 > kMaxRedirections) {
      m_channel.Complete(INET_E_REDIRECT_FAILED, u"Too many redirections.");
      return;
    }
    if (!m_channel.Redirect(*target)) return;
    long status = 0;
    m_curl.easyGetinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // As browsers do: 303, and 301/302 after a POST, go on with a GET.
    if (m_verb == Verb::Post && (status == 301 || status == 302 || status == 303)) {
      m_verb = Verb::Get;
      m_switchedToGet = true;
    }
    m_url = *target;
  }
}

}  // namespace

void RunHttpExchange(TransferChannel& channel, const CurlLibrary& curl, CURLSH* share) {
  HttpExchange exchange(channel, curl, share);
  exchange.Run();
}

}  // namespace folio::net::detail
