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
#include "core/bstr.h"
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

constexpr int kRequestWait = 5;  // seconds for the browser's request
constexpr int kAnswerWait = 1;   // seconds for each send of the answer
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

}  // namespace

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
  int port = 0;
  int wake[2] = {-1, -1};  // a byte on wake[1] ends the listener
  std::thread listener;
  // Set when the broker goes: connections then send nothing more.
  std::atomic<bool> stopped = false;
  std::set<int> connections;  // the browser sockets of the connections answering

  bool Listening() const { return !listeners.empty(); }
  void Listen();
  void Stop();
  // Hands the token to the browser for the broker's address as it is now.
  bool HandCookie();
  void Accept(int listener, const std::string& hostAddress);
  // Takes the connection's socket out of the set (before it is closed).
  void Forget(int socket) {
    std::lock_guard hold(lock);
    connections.erase(socket);
  }
};

namespace {

// One connection: reads one request, answers it, closes. As the holder of
// the answer's translation it sends each piece of the page as a chunk the
// moment the translation writes it, so the browser gets the page one
// top-level element at a time, and keeps what came before a failure.
class BrokerConnection final : public CTranslateBuffer {
 public:
  BrokerConnection(std::shared_ptr<BrokerState> state, int socket) : m_state(std::move(state)), m_socket(socket) {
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
  bool ReadRequest(std::string* text);
  // Every byte for the browser goes through these two; once the broker has
  // gone or a send failed, nothing more is sent and the answer ends cut.
  size_t SendBytes(const void* data, size_t length);
  bool SendChunk(const void* data, size_t length);
  bool Send(const std::string& bytes) { return SendBytes(bytes.data(), bytes.size()) == bytes.size(); }
  void AnswerScript();
  void Relay();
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
  HttpResponse m_response;
  MappingTableRef m_table;  // held for the document's translation
  bool m_translating = false, m_compressed = false, m_failed = false;
  unsigned long long m_relayed = 0;  // body bytes of a plain answer
  bool m_cutShort = false;
  XCompress m_inflater;
};

bool BrokerConnection::ReadRequest(std::string* text) {
  char buffer[kMaxBrokerRequest];
  for (;;) {
    const long long complete = CompleteRequestLength(*text);
    if (complete < 0) return false;
    if (complete > 0) {
      text->resize(static_cast<size_t>(complete));
      return true;
    }
    const size_t room = kMaxBrokerRequest + 1 - std::min(text->size(), kMaxBrokerRequest);
    const size_t n = RecvSome(m_socket, buffer, std::min(room, sizeof buffer), kRequestWait);
    if (n == 0) return false;
    text->append(buffer, n);
  }
}

void BrokerConnection::Run() {
  std::string text;
  if (!ReadRequest(&text)) return;
  const BrokerAddress broker = GetBrokerAddress();
  const int parsed = ParseRequest(text, broker, &m_request);
  if (parsed == BROKER_REFUSED || !HostIsBroker(m_request, broker) || m_token.empty() ||
      !CarriesCookie(m_request, m_cookieName, m_token))
    return;
  if (m_request.command == BROKER_DEFAULT_SCRIPT) {
    AnswerScript();
  } else if (m_request.wnd != 0 && m_request.parameters) {
    if (m_request.command == BROKER_NOCTRL && !MayFrame(m_request.url)) return;
    const std::string page = FrameWrapperPage(m_request, broker);
    if (Send(OwnAnswerHead("text/html", page.size()))) Send(page);
  } else if (parsed == 0) {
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

void RunConnection(std::shared_ptr<BrokerState> state, int socket) {
  bool cutShort = false;
  {
    BrokerConnection connection(state, socket);
    connection.Run();
    cutShort = connection.CutShort();
  }
  state->Forget(socket);
  if (cutShort) {
    // A reset: the browser sees the answer broken off, never one that ended whole.
    const linger reset{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  } else {
    ::shutdown(socket, SHUT_WR);
  }
  CloseSocket(socket);
  --g_liveConnections;
  com::UnlockModule();
}

}  // namespace

void BrokerState::Listen() {
  std::string hostAddress;
  LocalHostAddress(nullptr, &hostAddress);
  std::vector<pollfd> waits;
  for (int s : listeners) waits.push_back({s, POLLIN, 0});
  waits.push_back({wake[0], POLLIN, 0});
  for (;;) {
    for (pollfd& p : waits) p.revents = 0;
    const int r = ::poll(waits.data(), waits.size(), -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || waits.back().revents) return;
    for (size_t i = 0; i + 1 < waits.size(); ++i)
      if (waits[i].revents & POLLIN) Accept(waits[i].fd, hostAddress);
  }
}

void BrokerState::Accept(int listener, const std::string& hostAddress) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  const int socket = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (socket < 0) return;
  char peerText[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
  // Only this computer is answered.
  if (!IsLoopback(peer.sin_addr) && peerText != hostAddress) {
    CloseSocket(socket);
    return;
  }
  {
    std::lock_guard hold(lock);
    if (stopped) {
      CloseSocket(socket);
      return;
    }
    connections.insert(socket);
  }
  com::LockModule();
  ++g_liveConnections;
  try {
    std::thread(RunConnection, shared_from_this(), socket).detach();
  } catch (const std::system_error&) {
    Forget(socket);
    CloseSocket(socket);
    --g_liveConnections;
    com::UnlockModule();
  }
}

void BrokerState::Stop() {
  if (listener.joinable()) {
    const char byte = 0;
    while (::write(wake[1], &byte, 1) < 0 && errno == EINTR) {
    }
    listener.join();
    net::ListeningOnLocalServicePort(port, false);
  }
  for (int s : listeners) CloseSocket(s);
  listeners.clear();
  for (int& end : wake) {
    if (end >= 0) ::close(end);
    end = -1;
  }
  // Connections still answering send nothing more: their answers end cut
  // (those waiting for a request end at once).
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
  // to the address the page now uses.
  if (state.Listening()) return state.HandCookie() ? S_OK : S_FALSE;

  const BrokerAddress address = GetBrokerAddress();
  // From now on the page's requests to the broker's address go out only
  // while a broker of this process listens there: a listener another
  // program put on the port never hears them.
  if (address.port > 0) net::ReserveLocalServicePort(address.host, address.port);
  const int loopback = ListenSocket(address.port, kLoopback);
  if (loopback < 0) return CannotListen(kLoopback, address.port, errno);
  if (::pipe2(state.wake, O_CLOEXEC) != 0) {
    CloseSocket(loopback);
    return S_FALSE;
  }
  state.listeners.push_back(loopback);
  state.port = SocketPort(loopback);
  auto release = [&state] {
    for (int s : state.listeners) CloseSocket(s);
    state.listeners.clear();
    for (int& end : state.wake) {
      ::close(end);
      end = -1;
    }
    return S_FALSE;
  };
  // The broker's host too, when it names another address of this computer
  // (binding fails with EADDRNOTAVAIL for one that is not): the page is
  // sent there, so it is this broker's or none.
  if (const std::string other = HostAddressOf(Narrow(address.host)); !other.empty()) {
    if (const int s = ListenSocket(state.port, other); s >= 0) {
      state.listeners.push_back(s);
    } else if (errno != EADDRNOTAVAIL) {
      const int why = errno;
      release();
      return CannotListen(other, state.port, why);
    }
  }
  try {
    state.token = NewToken();
  } catch (const std::runtime_error&) {
    return release();
  }
  state.cookieName = BrokerCookieName(state.port);
  if (!state.HandCookie()) return release();
  state.stopped = false;
  try {
    state.listener = std::thread([&state] { state.Listen(); });
  } catch (const std::system_error&) {
    return release();
  }
  net::ListeningOnLocalServicePort(state.port, true);
  return S_OK;
}

}  // namespace folio::dochost
