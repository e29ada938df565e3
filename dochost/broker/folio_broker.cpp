#include "dochost/broker/folio_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "com/errorinfo.h"
#include "com/registry.h"
#include "core/bstr.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/guid.h"
#include "core/wtext.h"
#include "dochost/broker/broker_pages.h"
#include "dochost/broker/broker_request.h"
#include "dochost/filter/x_compress.h"
#include "dochost/maptable/process_stores.h"
#include "dochost/net/fetch_rule.h"
#include "dochost/resource/resource_interfaces.h"
#include "dochost/store/win_util.h"
#include "dochost/translate/translate_buffer.h"
#include "net/local_service.h"
#include "net/wininet.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

// A connection that sends nothing for this long before its request is
// whole is closed (on the process's clock, which tests move).
constexpr core::Clock::duration kRequestIdle = std::chrono::seconds(1);
constexpr int kAnswerWait = 1;   // seconds for each send of the answer
// Connections accepted in one go before the waiting ones are read.
constexpr int kAcceptBatch = 64;
constexpr size_t kChunk = 8192;  // the largest chunk of a translated page
constexpr size_t kInflaterBlock = 4096;
constexpr char kLoopback[] = "127.0.0.1";

std::atomic<int> g_liveConnections{0};

std::string Narrow(std::u16string_view text) { return core::ToNarrow(text, CP_ACP); }

bool IsLoopback(const in_addr& address) { return (ntohl(address.s_addr) >> 24) == 127; }

// The folder below which file: requests are answered: that of a file:
// base, as the disk names it; empty for any other base.
std::string FileRootOf(const std::string& baseUrl) {
  HttpUrl base;
  if (baseUrl.empty() || CHttpAgent().ParseUrl(baseUrl.c_str(), &base) != 0 ||
      !core::StrIEqualAscii(base.scheme, "file:"))
    return {};
  const std::string folder = LocalFileName(base.host, DropFileName(PercentDecode(base.path)));
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) return {};
  std::string root = resolved;
  if (root.back() != '/') root += '/';
  return root;
}

bool BelowRoot(const std::string& root, const std::string& name) {
  if (root.empty()) return false;
  char resolved[PATH_MAX];
  if (!::realpath(name.c_str(), resolved)) return false;
  return std::string_view(resolved).substr(0, root.size()) == root;
}

// A secret for one broker: 122 random bits as hexadecimal digits.
std::string NewToken() {
  const GUID random = core::RandomGuid();
  const auto* bytes = reinterpret_cast<const unsigned char*>(&random);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (size_t i = 0; i < sizeof random; ++i) {
    token += kDigits[bytes[i] >> 4];
    token += kDigits[bytes[i] & 0xF];
  }
  return token;
}

constexpr char16_t kLongPast[] = u"; expires=Thu, 01 Jan 1970 00:00:01 GMT";

constexpr unsigned long kWsaAddressInUse = 10048;  // WSAEADDRINUSE

// The address the broker's host names (a name is looked up) when it is not
// the loopback address; empty when it is, or when it names none.
std::string HostAddressOf(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return std::string_view(text) == kLoopback ? std::string() : std::string(text);
}

// StartBroker's answer when no listener could be had on address:port for
// the reason `why` (an errno). Another broker of this process that holds
// the port answers the page in its place; otherwise the page is told, and
// its requests to the port are not sent (the port stays the broker's).
HRESULT CannotListen(const std::string& address, int port, int why) {
  if (net::LocalServicePortHeld(port)) return S_FALSE;
  const std::u16string where = core::Utf8ToUtf16(address) + u":" + core::FormatInt(port);
  if (why == EADDRINUSE)
    return com::ReportError(CLSID_FolioBroker, IFolioBroker::iid,
                            u"The broker cannot listen on " + where +
                                u": another program holds the port. The page's requests to it are not sent.",
                            HRESULT_FROM_WIN32(kWsaAddressInUse));
  return com::ReportError(CLSID_FolioBroker, IFolioBroker::iid,
                          u"The broker cannot listen on " + where + u": " +
                              core::Utf8ToUtf16(std::generic_category().message(why)),
                          E_FAIL);
}

// What the broker serves at a request target (RelayedAt), for the zone and
// origin of the pages the browser shows from it.
std::optional<std::u16string> RelayedAtBroker(std::string_view target) {
  const std::optional<std::string> address = RelayedAt(target, GetBrokerAddress());
  if (!address) return std::nullopt;
  return core::ToWide(*address, CP_ACP);
}

// The broker's setting of how many connections it keeps at once; the
// reason, for people, when the setting is not one the broker can keep.
std::u16string ReadMaxConnections(int* count) {
  DWORD value = 0;
  const LSTATUS read = com::RegGetDword(HKEY_CURRENT_USER, kBrokerSettingsKey, kMaxConnectionsValue, &value);
  *count = kDefaultMaxBrokerConnections;
  if (read == ERROR_FILE_NOT_FOUND) return {};
  const std::u16string where = u"The broker's setting " + std::u16string(kMaxConnectionsValue);
  if (read != ERROR_SUCCESS) return where + u" is not a number (a DWORD value).";
  if (value < 1 || value > kMostBrokerConnections)
    return where + u" is " + core::FormatInt(static_cast<long long>(value)) + u": the broker keeps 1 to " +
           core::FormatInt(kMostBrokerConnections) + u" connections at once.";
  *count = static_cast<int>(value);
  return {};
}

}  // namespace

// Wakes the listener from its wait: for a clock that moved, a connection
// that ended, or the broker going. Connections and clocks may call it after
// the listener has ended; the pipe is closed under the lock.
class ListenerWake {
 public:
  bool Open() { return ::pipe2(m_ends, O_CLOEXEC | O_NONBLOCK) == 0; }
  int ReadEnd() const { return m_ends[0]; }
  void Wake() {
    std::lock_guard hold(m_lock);
    const char byte = 0;
    if (m_ends[1] >= 0)
      while (::write(m_ends[1], &byte, 1) < 0 && errno == EINTR) {
      }
  }
  void Drain() {
    char bytes[64];
    while (::read(m_ends[0], bytes, sizeof bytes) > 0) {
    }
  }
  void Close() {
    std::lock_guard hold(m_lock);
    for (int& end : m_ends) {
      if (end >= 0) ::close(end);
      end = -1;
    }
  }
  ~ListenerWake() { Close(); }

 private:
  std::mutex m_lock;
  int m_ends[2] = {-1, -1};
};

// A connection whose request is still coming: the listener reads it
// without a thread of its own.
struct PendingRequest {
  int socket = -1;
  std::string text;
  core::Clock::time_point accepted, lastHeard;
};

// What the listener and the connections share with the broker object; it
// lives as long as the last of them.
struct BrokerState : std::enable_shared_from_this<BrokerState> {
  std::mutex lock;
  // Read by connections when they start (under the lock).
  std::string baseUrl;
  std::string fileRoot;
  HWND owner = nullptr;
  // Only the page's own requests are answered: its browser carries the
  // token in a cookie of the broker's address, which no other program
  // (nor another user of the machine) has. Scripts cannot read it.
  std::string token;
  std::string cookieName;
  std::vector<std::u16string> cookieUrls;  // where the cookie was set, to be taken back
  // The listener.
  std::vector<int> listeners;
  std::vector<std::string> listenerAddresses;  // as each listener was bound
  int port = 0;
  int maxConnections = kDefaultMaxBrokerConnections;
  std::shared_ptr<ListenerWake> wake = std::make_shared<ListenerWake>();
  std::atomic<bool> stopping = false;
  std::thread listener;
  // Set when the broker goes: connections then send nothing more.
  std::atomic<bool> stopped = false;
  std::set<int> connections;  // the browser sockets of the connections answering

  bool Listening() const { return !listeners.empty(); }
  void Listen();
  void Stop();
  // Hands the token to the browser for the broker's address as it is now.
  bool HandCookie();
  // Accepts what waits on the listener, within the limit of connections.
  // False when no connection could be had for want of descriptors.
  bool Accept(int listener, const std::string& hostAddress, std::vector<PendingRequest>& pending);
  // Reads what came of a pending request: false once the connection is
  // done with (answered, handed on, or closed).
  bool Read(PendingRequest& request);
  // A whole request: answered on a thread of its own when it is the
  // page's, else closed.
  void Admit(PendingRequest& request);
  int Answering() {
    std::lock_guard hold(lock);
    return static_cast<int>(connections.size());
  }
  // Takes the connection's socket out of the set (before it is closed) and
  // tells the listener a connection has room.
  void Forget(int socket) {
    {
      std::lock_guard hold(lock);
      connections.erase(socket);
    }
    wake->Wake();
  }
};

namespace {

// The connection ends without an answer: an end, as for an empty answer.
void ClosePending(PendingRequest& request) {
  ::shutdown(request.socket, SHUT_WR);
  CloseSocket(request.socket);
  request.socket = -1;
  --g_liveConnections;
}

// One connection of the page's: answers its request, which the listener
// has read and found to carry the page's token. As the holder of the
// answer's translation it sends each piece of the page as a chunk the
// moment the translation writes it, so the browser gets the page one
// top-level element at a time, and keeps what came before a failure.
class BrokerConnection final : public CTranslateBuffer {
 public:
  BrokerConnection(std::shared_ptr<BrokerState> state, int socket, HttpRequest request, int parsed, std::string target)
      : m_state(std::move(state)),
        m_socket(socket),
        m_request(std::move(request)),
        m_parsed(parsed),
        m_target(std::move(target)) {
    std::lock_guard hold(m_state->lock);
    m_baseUrl = m_state->baseUrl;
    m_fileRoot = m_state->fileRoot;
    m_owner = m_state->owner;
    m_token = m_state->token;
    m_cookieName = m_state->cookieName;
  }

  void Run();
  // An answer cut short (upstream, by the broker going, or because the
  // browser stopped taking it) is cut short to the browser too: the
  // connection is reset rather than closed as if the answer were whole.
  bool CutShort() const { return m_cutShort; }

  int Output(const char16_t* text, const int* line) override {
    const int result = CTranslateBuffer::Output(text, line);
    SendTranslated();
    return result;
  }
  int OutputText(std::u16string_view text) override {
    const int result = CTranslateBuffer::OutputText(text);
    SendTranslated();
    return result;
  }
  int OutputUtf8(std::string_view text) override {
    const int result = CTranslateBuffer::OutputUtf8(text);
    SendTranslated();
    return result;
  }
  bool JoinsOutput() override { return false; }

  int Include(const std::u16string& url, std::string& bytes) override {
    const TranslateState* state = State();
    if (!state) return -1;
    const std::u16string base = m_baseUrl.empty() ? state->url : core::ToWide(m_baseUrl, CP_ACP);
    const int status = FetchForDocument(state->url, base, Narrow(url), &bytes, nullptr);
    return status > 0 && status < 300 ? 1 : -1;
  }

 protected:
  void ShowParseError(const std::u16string& text) override { Tell(text, u"XML Parser Error"); }
  bool UsesProjectManager() const override { return false; }

 private:
  // A message box owned by the broker's window while that window is there.
  void Tell(const std::u16string& text, const char16_t* caption) const {
    MessageBoxW(IsWindow(m_owner) ? m_owner : nullptr, text.c_str(), caption, MB_OK);
  }
  // Every byte for the browser goes through these two; once the broker has
  // gone or a send failed, nothing more is sent and the answer ends cut.
  size_t SendBytes(const void* data, size_t length);
  bool SendChunk(const void* data, size_t length);
  bool Send(const std::string& bytes) { return SendBytes(bytes.data(), bytes.size()) == bytes.size(); }
  void AnswerScript();
  void Relay();
  // Sends the browser on to the broker's target that names `address`.
  void Redirect(const std::string& address);
  int OnData(const void* data, size_t length, int kind);
  int OnHead(const HttpResponse& response);
  int OnScreenPiece(const char* data, size_t length);
  int OnEnd();
  // Sends what the translation wrote as chunks; once the browser does not
  // take them the answer has failed and later output is dropped.
  void SendTranslated();

  std::shared_ptr<BrokerState> m_state;
  const int m_socket;
  std::string m_baseUrl, m_fileRoot, m_token, m_cookieName;
  HWND m_owner = nullptr;
  HttpRequest m_request;
  const int m_parsed;          // ParseRequest's answer
  const std::string m_target;  // as the request line had it
  HttpResponse m_response;
  MappingTableRef m_table;  // held for the document's translation
  bool m_translating = false, m_compressed = false, m_failed = false;
  unsigned long long m_relayed = 0;  // body bytes of a plain answer
  bool m_cutShort = false;
  XCompress m_inflater;
};

void BrokerConnection::Run() {
  if (m_request.command == BROKER_DEFAULT_SCRIPT) {
    AnswerScript();
  } else if (m_request.wnd != 0 && m_request.parameters) {
    if (m_request.command == BROKER_NOCTRL && !MayFrame(m_request.url)) return;
    const std::string page = FrameWrapperPage(m_request, GetBrokerAddress());
    if (Send(OwnAnswerHead("text/html", page.size()))) Send(page);
  } else if (m_parsed == 0) {
    Relay();
  }
}

void BrokerConnection::AnswerScript() {
  DWORD size = 0;
  const std::unique_ptr<BYTE[]> script = XWinUtil().LoadResourceBytes(win::ThisModule(), kIslandScriptResource, &size);
  if (!script) return;
  if (Send(OwnAnswerHead("application/x-javascript", size))) SendBytes(script.get(), size);
}

void BrokerConnection::Relay() {
  const std::optional<std::string> address = RelayAddress(m_request.url);
  if (!address) return;
  // A page is of the address its target names (RelayedAt): what the
  // Referer rule found for another target is sent on to the one that
  // names it, never served where a page of another site would run.
  if (RelayedAt(m_target, GetBrokerAddress()) != address) {
    Redirect(*address);
    return;
  }
  CHttpAgent agent;
  HttpUrl target;
  if (agent.ParseUrl(m_request.url.c_str(), &target) != 0) return;
  if (core::StrIEqualAscii(target.scheme, "file:") &&
      !BelowRoot(m_fileRoot, LocalFileName(target.host, PercentDecode(target.path))))
    return;
  DropBrokerCookies(&m_request);
  agent.Fetch(m_request, [this](int, const void* data, size_t length, int kind) { return OnData(data, length, kind); });
  // A document that failed was told of once; it is dropped without a
  // final parse that would tell of it again.
  if (m_translating && !m_failed) Finish();
}

void BrokerConnection::Redirect(const std::string& address) {
  const BrokerAddress broker = GetBrokerAddress();
  const std::string target = "/" + address;
  // An address whose target would read otherwise is not sent on.
  if (RelayedAt(target, broker) != address) return;
  Send(RedirectHead("http://" + Narrow(broker.host) + ":" + std::to_string(broker.port) + target));
}

int BrokerConnection::OnData(const void* data, size_t length, int kind) {
  switch (kind) {
    case HTTP_HEAD:
      return OnHead(*static_cast<const HttpResponse*>(data));
    case HTTP_BODY: {
      if (m_response.chunked) return SendChunk(data, length) ? 1 : -1;
      if (length == 0) return 1;
      const size_t sent = SendBytes(data, length);
      m_relayed += sent;
      return static_cast<int>(std::min<size_t>(sent, INT_MAX));
    }
    case HTTP_SCREEN:
    case HTTP_SCREEN_DEFLATE:
      return OnScreenPiece(static_cast<const char*>(data), length);
    case HTTP_END:
      return OnEnd();
    default:
      return 1;
  }
}

int BrokerConnection::OnHead(const HttpResponse& response) {
  m_response = response;
  if (response.status >= 300) {
    // A head without a body: nothing may announce one.
    m_response.screenDocument = false;
    m_response.chunked = false;
    std::erase_if(m_response.headers, [](const HttpHeader& h) {
      return core::StrIEqualAscii(h.name, "Content-Length") || core::StrIEqualAscii(h.name, "Transfer-Encoding");
    });
  } else if (response.screenDocument) {
    m_table = CProcessStores::Table();
    if (m_table) {
      Init(m_table->tree(), nullptr, core::ToWide(m_request.url, CP_ACP));
      m_translating = true;
      m_compressed = response.bodyKind == HTTP_SCREEN_DEFLATE;
      if (m_compressed) m_inflater.BeginUncompress(kInflaterBlock);
    }
  }
  std::string head;
  CHttpAgent::FormatRelayHead(m_response, head);
  return Send(head) ? 1 : -1;
}

int BrokerConnection::OnScreenPiece(const char* data, size_t length) {
  if (!m_translating) {
    Tell(u"", u"Failed Create XML Converter.");
    return -1;
  }
  if (m_failed) return -1;
  if (length == 0) return 1;
  if (m_compressed) {
    long long produced = static_cast<long long>(length);
    const BYTE* bytes = m_inflater.UncompressChunk(data, &produced);
    if (produced < 0 || (m_inflater.LastResult() != 0 && !m_inflater.StreamEnded())) {
      m_failed = true;
      return -1;
    }
    data = reinterpret_cast<const char*>(bytes);
    length = bytes ? static_cast<size_t>(produced) : 0;
  }
  // What the translation writes is sent as it is written (SendTranslated);
  // a document that fails has sent what came before the failure.
  if (length > 0 && !Feed(data, static_cast<int>(length))) m_failed = true;
  return m_failed ? -1 : 1;
}

int BrokerConnection::OnEnd() {
  if (!m_translating) {
    // A plain answer the server cut short of its announced length.
    if (m_response.status < 300 && !m_response.chunked && m_response.contentLength > m_relayed &&
        m_request.method != "HEAD")
      m_cutShort = true;
    return 1;
  }
  if (m_failed) return 1;
  // A compressed document cut short, or a page whose end does not parse,
  // is not closed as if it were whole.
  if (m_compressed && !m_inflater.StreamEnded()) return 1;
  if (!FeedFinal() || m_failed) return 1;
  SendChunk(nullptr, 0);
  return 1;
}

void BrokerConnection::SendTranslated() {
  char piece[kChunk];
  while (HasOutput()) {
    const int n = ReadOutput(piece, sizeof piece);
    if (n <= 0) break;
    const size_t count = static_cast<size_t>(n);
    if (!m_failed && !SendChunk(piece, count)) m_failed = true;
  }
}

size_t BrokerConnection::SendBytes(const void* data, size_t length) {
  const size_t sent = m_cutShort || m_state->stopped ? 0 : SendAll(m_socket, data, length, kAnswerWait);
  if (sent < length) m_cutShort = true;
  return sent;
}

bool BrokerConnection::SendChunk(const void* data, size_t length) {
  if (m_cutShort || m_state->stopped ||
      CHttpAgent::WriteChunk(m_socket, data, length, kAnswerWait) != CHttpAgent::ChunkBytes(length)) {
    m_cutShort = true;
    return false;
  }
  return true;
}

void RunConnection(std::shared_ptr<BrokerState> state, int socket, HttpRequest request, int parsed,
                   std::string target) {
  bool cutShort = false;
  {
    BrokerConnection connection(state, socket, std::move(request), parsed, std::move(target));
    connection.Run();
    cutShort = connection.CutShort();
  }
  if (cutShort) {
    // A reset: the browser sees the answer broken off, never one that ended whole.
    const linger reset{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  } else {
    ::shutdown(socket, SHUT_WR);
  }
  state->Forget(socket);
  CloseSocket(socket);
  --g_liveConnections;
  com::UnlockModule();
}

// The target of a request line: the text between its first two blanks.
std::string_view TargetOf(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {};
  line.remove_prefix(blank + 1);
  return line.substr(0, line.find(' '));
}

}  // namespace

void BrokerState::Listen() {
  std::string hostAddress;
  LocalHostAddress(nullptr, &hostAddress);
  std::vector<PendingRequest> pending;
  // Set while no descriptor is to be had: the listeners wait until a
  // connection ends or the time comes to try again.
  std::optional<core::Clock::time_point> acceptAgainAt;
  for (;;) {
    core::Clock& clock = core::CurrentClock();
    // A virtual clock wakes the wait when it moves; the real one is waited
    // for with the poll's time-out.
    const int subscription =
        clock.IsVirtual() ? clock.Subscribe([wake = std::weak_ptr<ListenerWake>(wake)] {
          if (const auto w = wake.lock()) w->Wake();
        })
                          : 0;
    const core::Clock::time_point now = clock.Now();
    // A connection that has sent nothing for a second is closed.
    std::erase_if(pending, [&](PendingRequest& p) {
      if (now - p.lastHeard < kRequestIdle) return false;
      ClosePending(p);
      return true;
    });
    if (acceptAgainAt && now >= *acceptAgainAt) acceptAgainAt.reset();
    std::optional<core::Clock::time_point> deadline = acceptAgainAt;
    for (const PendingRequest& p : pending)
      if (!deadline || p.lastHeard + kRequestIdle < *deadline) deadline = p.lastHeard + kRequestIdle;
    // New connections are taken while there is room: below the limit, or
    // in place of one whose request is still coming. When every place
    // answers a request of the page's, they wait until one ends.
    const bool accepting =
        !acceptAgainAt && (static_cast<int>(pending.size()) + Answering() < maxConnections || !pending.empty());
    std::vector<pollfd> waits;
    waits.push_back({wake->ReadEnd(), POLLIN, 0});
    if (accepting)
      for (int s : listeners) waits.push_back({s, POLLIN, 0});
    const size_t firstPending = waits.size();
    for (const PendingRequest& p : pending) waits.push_back({p.socket, POLLIN, 0});
    int timeout = -1;
    if (deadline && !clock.IsVirtual())
      timeout = static_cast<int>(std::clamp<long long>((*deadline - now).count(), 0, INT_MAX));
    const int r = ::poll(waits.data(), waits.size(), timeout);
    if (subscription) clock.Unsubscribe(subscription);
    if (r < 0 && errno != EINTR) break;
    if (waits[0].revents) wake->Drain();
    if (stopping) break;
    if (r <= 0) continue;
    // The requests that came on, before new connections are taken.
    std::vector<int> done;
    for (size_t i = firstPending; i < waits.size(); ++i)
      if (waits[i].revents) done.push_back(waits[i].fd);
    std::erase_if(pending, [&](PendingRequest& p) {
      return std::find(done.begin(), done.end(), p.socket) != done.end() && !Read(p);
    });
    for (size_t i = 1; i < firstPending; ++i)
      if ((waits[i].revents & POLLIN) && !Accept(waits[i].fd, hostAddress, pending))
        acceptAgainAt = core::CurrentClock().Now() + kRequestIdle;
  }
  for (PendingRequest& p : pending) ClosePending(p);
}

bool BrokerState::Accept(int listener, const std::string& hostAddress, std::vector<PendingRequest>& pending) {
  for (int taken = 0; taken < kAcceptBatch; ++taken) {
    // At the limit, the connection whose request has been coming longest
    // makes room: connections that send nothing cannot keep the page's
    // own requests out.
    const bool full = static_cast<int>(pending.size()) + Answering() >= maxConnections;
    if (full && pending.empty()) return true;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int socket =
        ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM) return true;
      // No descriptor for it: one of a request still coming is given up,
      // else the listener waits.
      if (pending.empty()) return false;
      ClosePending(pending.front());
      pending.erase(pending.begin());
      continue;
    }
    char peerText[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
    // Only this computer is answered.
    if (!IsLoopback(peer.sin_addr) && peerText != hostAddress) {
      CloseSocket(socket);
      continue;
    }
    if (full) {
      ClosePending(pending.front());
      pending.erase(pending.begin());
    }
    ++g_liveConnections;
    const core::Clock::time_point now = core::CurrentClock().Now();
    PendingRequest request{socket, {}, now, now};
    // The page's browser sends its request as it connects: most are whole
    // at once.
    if (Read(request)) pending.push_back(std::move(request));
  }
  return true;
}

bool BrokerState::Read(PendingRequest& request) {
  char buffer[kMaxBrokerRequest + 1];
  for (;;) {
    const size_t room = kMaxBrokerRequest + 1 - std::min(request.text.size(), kMaxBrokerRequest);
    const ssize_t n = ::recv(request.socket, buffer, room, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) break;  // the other end closed, or failed
    request.text.append(buffer, static_cast<size_t>(n));
    request.lastHeard = core::CurrentClock().Now();
    // A request is read whole within the limit, or not at all.
    const long long complete = CompleteRequestLength(request.text);
    if (complete < 0) break;
    if (complete > 0) {
      request.text.resize(static_cast<size_t>(complete));
      Admit(request);
      return false;
    }
  }
  ClosePending(request);
  return false;
}

void BrokerState::Admit(PendingRequest& pending) {
  const int socket = pending.socket;
  const BrokerAddress broker = GetBrokerAddress();
  HttpRequest request;
  const int parsed = ParseRequest(pending.text, broker, &request);
  std::string expected, name;
  {
    std::lock_guard hold(lock);
    expected = token;
    name = cookieName;
  }
  // The page's token is looked at before anything is done for a request.
  if (parsed == BROKER_REFUSED || !HostIsBroker(request, broker) || expected.empty() ||
      !CarriesCookie(request, name, expected)) {
    ClosePending(pending);
    return;
  }
  // The answer's sends wait on a socket that blocks.
  ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
  {
    std::lock_guard hold(lock);
    if (stopped) {
      ClosePending(pending);
      return;
    }
    connections.insert(socket);
  }
  com::LockModule();
  try {
    std::thread(RunConnection, shared_from_this(), socket, std::move(request), parsed,
                std::string(TargetOf(pending.text)))
        .detach();
    pending.socket = -1;
  } catch (const std::system_error&) {
    {
      std::lock_guard hold(lock);
      connections.erase(socket);
    }
    ClosePending(pending);
    com::UnlockModule();
  }
}

void BrokerState::Stop() {
  if (listener.joinable()) {
    stopping = true;
    wake->Wake();
    listener.join();
    for (const std::string& address : listenerAddresses)
      net::ListeningOnLocalServicePort(port, core::Utf8ToUtf16(address), false);
  }
  for (int s : listeners) CloseSocket(s);
  listeners.clear();
  listenerAddresses.clear();
  wake->Close();
  // Connections still answering send nothing more: their answers end cut.
  std::lock_guard hold(lock);
  stopped = true;
  for (int s : connections) ::shutdown(s, SHUT_RD);
  for (const std::u16string& url : cookieUrls)
    InternetSetCookieExW(url.c_str(), core::ToWide(cookieName, CP_ACP).c_str(), kLongPast, INTERNET_COOKIE_HTTPONLY, 0);
  cookieUrls.clear();
}

bool BrokerState::HandCookie() {
  const std::u16string url = u"http://" + GetBrokerAddress().host + u":" + core::FormatInt(port) + u"/";
  if (InternetSetCookieExW(url.c_str(), core::ToWide(cookieName, CP_ACP).c_str(), core::ToWide(token, CP_ACP).c_str(),
                           INTERNET_COOKIE_HTTPONLY, 0) != COOKIE_STATE_ACCEPT)
    return false;
  if (std::find(cookieUrls.begin(), cookieUrls.end(), url) == cookieUrls.end()) cookieUrls.push_back(url);
  return true;
}

const com::DispatchTable& FolioBrokerTable() {
  using namespace com;
  using T = IFolioBroker;
  static const DispatchTable table(
      T::iid, u"IFolioBroker",
      {
          Method(u"StartBroker", 1, &T::StartBroker, {u"bstrBaseUrl", u"hWnd", u"bstrTransMapUrl"}),
      });
  return table;
}

com::ClassRegistration CFolioBroker::Registration() { return QuillonClass(CLSID_FolioBroker, u"FolioBroker"); }

CFolioBroker::CFolioBroker() : m_state(std::make_shared<BrokerState>()) {}

CFolioBroker::~CFolioBroker() { m_state->Stop(); }

int CFolioBroker::ListeningPort() const {
  std::lock_guard hold(m_state->lock);
  return m_state->Listening() ? m_state->port : 0;
}

int CFolioBroker::LiveConnections() { return g_liveConnections.load(); }

HRESULT CFolioBroker::StartBroker(BSTR bstrBaseUrl, LONG_PTR hWnd, BSTR bstrTransMapUrl) {
  const std::string baseUrl = Narrow(core::BstrView(bstrBaseUrl));
  const std::string fileRoot = FileRootOf(baseUrl);
  m_transMapUrl = core::BstrView(bstrTransMapUrl);
  std::lock_guard hold(m_state->lock);
  BrokerState& state = *m_state;
  state.baseUrl = baseUrl;
  state.fileRoot = fileRoot;
  state.owner = reinterpret_cast<HWND>(hWnd);
  // Started again, perhaps after the broker's host was set: the token goes
  // to the address the page now uses, and the pages relayed there are of
  // the sites they came from as well.
  if (state.Listening()) {
    net::ReserveLocalServicePort(GetBrokerAddress().host, state.port, &RelayedAtBroker);
    return state.HandCookie() ? S_OK : S_FALSE;
  }

  int maxConnections = 0;
  if (const std::u16string why = ReadMaxConnections(&maxConnections); !why.empty())
    return com::ReportError(CLSID_FolioBroker, IFolioBroker::iid, why, E_INVALIDARG);
  state.maxConnections = maxConnections;

  const BrokerAddress address = GetBrokerAddress();
  // From now on the page's requests to the broker's address go out only
  // while a broker of this process listens there: a listener another
  // program put on the port never hears them. The pages the broker relays
  // are of the sites it relays.
  if (address.port > 0) net::ReserveLocalServicePort(address.host, address.port, &RelayedAtBroker);
  const int loopback = ListenSocket(address.port, kLoopback);
  if (loopback < 0) return CannotListen(kLoopback, address.port, errno);
  if (!state.wake->Open()) {
    CloseSocket(loopback);
    return S_FALSE;
  }
  state.listeners.push_back(loopback);
  state.listenerAddresses.push_back(kLoopback);
  state.port = SocketPort(loopback);
  auto release = [&state] {
    for (int s : state.listeners) CloseSocket(s);
    state.listeners.clear();
    state.listenerAddresses.clear();
    state.wake->Close();
    return S_FALSE;
  };
  // The broker's host too, when it names another address of this computer
  // (binding fails with EADDRNOTAVAIL for one that is not): the page is
  // sent there, so it is this broker's or none.
  if (const std::string other = HostAddressOf(Narrow(address.host)); !other.empty()) {
    if (const int s = ListenSocket(state.port, other); s >= 0) {
      state.listeners.push_back(s);
      state.listenerAddresses.push_back(other);
    } else if (errno != EADDRNOTAVAIL) {
      const int why = errno;
      release();
      return CannotListen(other, state.port, why);
    }
  }
  // The listener takes what waits and goes back to its other connections.
  for (int s : state.listeners) ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
  try {
    state.token = NewToken();
  } catch (const std::runtime_error&) {
    return release();
  }
  state.cookieName = BrokerCookieName(state.port);
  if (!state.HandCookie()) return release();
  state.stopped = false;
  state.stopping = false;
  // A port the system chose is the broker's from now on as well.
  net::ReserveLocalServicePort(address.host, state.port, &RelayedAtBroker);
  try {
    state.listener = std::thread([&state] { state.Listen(); });
  } catch (const std::system_error&) {
    return release();
  }
  for (const std::string& bound : state.listenerAddresses)
    net::ListeningOnLocalServicePort(state.port, core::Utf8ToUtf16(bound), true);
  return S_OK;
}

}  // namespace folio::dochost
