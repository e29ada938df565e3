#include "net/wininet.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/clock.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "net/file_url.h"
#include "net/transfer.h"
#include "net/url.h"

namespace {

using folio::core::Clock;
using folio::core::CurrentClock;

DWORD ErrorOfResult(HRESULT result, bool local) {
  switch (result) {
    case INET_E_INVALID_URL: return ERROR_INTERNET_INVALID_URL;
    case INET_E_UNKNOWN_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case INET_E_RESOURCE_NOT_FOUND: return local ? ERROR_FILE_NOT_FOUND : ERROR_INTERNET_NAME_NOT_RESOLVED;
    case INET_E_CANNOT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case INET_E_CONNECTION_TIMEOUT: return ERROR_INTERNET_TIMEOUT;
    case INET_E_REDIRECT_FAILED: return ERROR_HTTP_REDIRECT_FAILED;
    case INET_E_SECURITY_PROBLEM: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case INET_E_DOWNLOAD_FAILURE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case E_ABORT: return ERROR_INTERNET_OPERATION_CANCELLED;
    case E_ACCESSDENIED: return ERROR_ACCESS_DENIED;
    case E_OUTOFMEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// An open URL: the sink of its transfer, holding what has arrived until the
// caller reads it.
class UrlRequest final : public folio::net::TransferSink, public std::enable_shared_from_this<UrlRequest> {
 public:
  UrlRequest(bool local, Clock::duration timeout) : m_local(local), m_timeout(timeout) {}

  void OnResponse(const folio::net::Response& response) override {
    std::lock_guard guard(m_lock);
    m_response = response;
    m_responded = true;
    m_changed.notify_all();
  }
  void OnData(std::string_view bytes) override {
    std::lock_guard guard(m_lock);
    m_unread += bytes;
    m_changed.notify_all();
  }
  void OnComplete(HRESULT result, const std::u16string&) override {
    std::lock_guard guard(m_lock);
    m_result = result;
    m_complete = true;
    m_changed.notify_all();
  }

  void SetTransfer(std::shared_ptr<folio::net::Transfer> transfer) {
    std::lock_guard guard(m_lock);
    m_transfer = std::move(transfer);
  }
  void Abort() {
    std::shared_ptr<folio::net::Transfer> transfer;
    {
      std::lock_guard guard(m_lock);
      transfer = m_transfer;
    }
    if (transfer) transfer->Abort();
  }

  // Waits for the headers; false with the last error set when the transfer
  // failed or the deadline passed.
  bool WaitForResponse(Clock::time_point deadline) {
    std::unique_lock guard(m_lock);
    if (!WaitLocked(guard, deadline, [&] { return m_responded || m_complete; })) return TimedOut(guard);
    if (m_responded) return true;
    SetLastError(ErrorOfResult(m_result, m_local));
    return false;
  }

  BOOL Read(void* buffer, DWORD toRead, DWORD* read) {
    std::unique_lock guard(m_lock);
    *read = 0;
    if (toRead == 0) return TRUE;
    auto deadline = CurrentClock().Now() + m_timeout;
    if (!WaitLocked(guard, deadline, [&] { return !m_unread.empty() || m_complete; })) return TimedOut(guard);
    if (!m_unread.empty()) {
      size_t n = std::min<size_t>(toRead, m_unread.size());
      std::memcpy(buffer, m_unread.data(), n);
      m_unread.erase(0, n);
      *read = static_cast<DWORD>(n);
      return TRUE;
    }
    if (SUCCEEDED(m_result)) return TRUE;
    SetLastError(ErrorOfResult(m_result, m_local));
    return FALSE;
  }

  BOOL Available(DWORD* available) {
    std::unique_lock guard(m_lock);
    *available = 0;
    auto deadline = CurrentClock().Now() + m_timeout;
    if (!WaitLocked(guard, deadline, [&] { return !m_unread.empty() || m_complete; })) return TimedOut(guard);
    if (!m_unread.empty() || SUCCEEDED(m_result)) {
      *available = static_cast<DWORD>(std::min<size_t>(m_unread.size(), 0xFFFFFFFFu));
      return TRUE;
    }
    SetLastError(ErrorOfResult(m_result, m_local));
    return FALSE;
  }

  folio::net::Response GetResponse() const {
    std::lock_guard guard(m_lock);
    return m_response;
  }

 private:
  // Waits until pred holds or the deadline passes on the current clock; a
  // virtual clock wakes the wait when it is advanced.
  template <class Pred>
  bool WaitLocked(std::unique_lock<std::mutex>& guard, Clock::time_point deadline, Pred pred) {
    Clock& clock = CurrentClock();
    int token = 0;
    if (clock.IsVirtual()) {
      guard.unlock();
      token = clock.Subscribe([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
          std::lock_guard g(self->m_lock);
          self->m_changed.notify_all();
        }
      });
      guard.lock();
    }
    bool met = false;
    for (;;) {
      if (pred()) {
        met = true;
        break;
      }
      auto now = clock.Now();
      if (now >= deadline) break;
      if (clock.IsVirtual()) m_changed.wait(guard);
      else m_changed.wait_for(guard, deadline - now);
    }
    if (token) {
      guard.unlock();
      clock.Unsubscribe(token);
      guard.lock();
    }
    return met;
  }

  bool TimedOut(std::unique_lock<std::mutex>& guard) {
    guard.unlock();
    Abort();
    guard.lock();
    SetLastError(ERROR_INTERNET_TIMEOUT);
    return false;
  }

  const bool m_local;
  const Clock::duration m_timeout;
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::shared_ptr<folio::net::Transfer> m_transfer;
  folio::net::Response m_response;
  bool m_responded = false;
  bool m_complete = false;
  HRESULT m_result = S_OK;
  std::string m_unread;
};

struct Session {
  std::u16string agent;
  std::u16string page;  // the page its requests are made for; empty for none
  // How long one wait of its requests may last.
  std::atomic<Clock::duration::rep> receiveTimeout{folio::net::kInternetReceiveTimeout.count()};
  std::set<HINTERNET> requests;
};

// Handles name live objects only: a handle that was closed, or never
// opened, is refused with ERROR_INVALID_HANDLE rather than followed.
class Handles {
 public:
  static Handles& Get() {
    static Handles handles;
    return handles;
  }

  HINTERNET AddSession(std::u16string agent) {
    auto session = std::make_shared<Session>();
    session->agent = std::move(agent);
    std::lock_guard guard(m_lock);
    HINTERNET h = session.get();
    m_sessions[h] = std::move(session);
    return h;
  }

  std::shared_ptr<Session> FindSession(HINTERNET h) {
    std::lock_guard guard(m_lock);
    auto it = m_sessions.find(h);
    return it == m_sessions.end() ? nullptr : it->second;
  }

  HINTERNET AddRequest(HINTERNET session, std::shared_ptr<UrlRequest> request) {
    std::lock_guard guard(m_lock);
    auto it = m_sessions.find(session);
    if (it == m_sessions.end()) return nullptr;  // closed meanwhile
    HINTERNET h = request.get();
    it->second->requests.insert(h);
    m_requests[h] = {session, std::move(request)};
    return h;
  }

  std::shared_ptr<UrlRequest> FindRequest(HINTERNET h) {
    std::lock_guard guard(m_lock);
    auto it = m_requests.find(h);
    return it == m_requests.end() ? nullptr : it->second.second;
  }

  bool IsSession(HINTERNET h) {
    std::lock_guard guard(m_lock);
    return m_sessions.contains(h);
  }

  // Forgets the handle (and a session's requests); answers the requests to
  // abort, or false when the handle is unknown.
  bool Close(HINTERNET h, std::vector<std::shared_ptr<UrlRequest>>& closed) {
    std::lock_guard guard(m_lock);
    if (auto it = m_requests.find(h); it != m_requests.end()) {
      if (auto s = m_sessions.find(it->second.first); s != m_sessions.end()) s->second->requests.erase(h);
      closed.push_back(std::move(it->second.second));
      m_requests.erase(it);
      return true;
    }
    auto s = m_sessions.find(h);
    if (s == m_sessions.end()) return false;
    for (HINTERNET r : s->second->requests) {
      if (auto it = m_requests.find(r); it != m_requests.end()) {
        closed.push_back(std::move(it->second.second));
        m_requests.erase(it);
      }
    }
    m_sessions.erase(s);
    return true;
  }

 private:
  std::mutex m_lock;
  std::map<HINTERNET, std::shared_ptr<Session>> m_sessions;
  std::map<HINTERNET, std::pair<HINTERNET, std::shared_ptr<UrlRequest>>> m_requests;
};

BOOL CopyText(const std::u16string& text, LPVOID buffer, LPDWORD bufferLength) {
  DWORD needed = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
  if (!buffer || *bufferLength < needed) {
    *bufferLength = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* out = static_cast<WCHAR*>(buffer);
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  *bufferLength = static_cast<DWORD>(text.size() * sizeof(WCHAR));
  return TRUE;
}

}  // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR /*proxy*/, LPCWSTR /*proxyBypass*/, DWORD flags) {
  if ((flags & INTERNET_FLAG_ASYNC) ||
      (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Handles::Get().AddSession(agent ? std::u16string(agent) : std::u16string());
}

HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR /*context*/) {
  auto owner = Handles::Get().FindSession(session);
  if (!owner) {
    SetLastError(Handles::Get().FindRequest(session) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!url) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  folio::net::Request request;
  request.url = url;
  request.userAgent = owner->agent;
  request.page = owner->page;
  if (headers) {
    request.headers = headersLength == static_cast<DWORD>(-1) ? std::u16string(headers)
                                                              : std::u16string(headers, headersLength);
    if (!request.headers.empty() && !request.headers.ends_with(u"\r\n")) request.headers += u"\r\n";
  }
  request.flags = folio::net::kRequestErrorStatusAsData;
  if (flags & (INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE)) request.flags |= folio::net::kRequestNoCache;
  if (flags & INTERNET_FLAG_NO_AUTO_REDIRECT) request.flags |= folio::net::kRequestNoRedirect;

  bool local = folio::net::IsLocalPath(request.url) || folio::net::UrlScheme(request.url) == u"file";
  const Clock::duration timeout{owner->receiveTimeout.load()};
  auto sink = std::make_shared<UrlRequest>(local, timeout);
  auto deadline = CurrentClock().Now() + timeout;
  sink->SetTransfer(folio::net::StartTransfer(std::move(request), sink));
  if (!sink->WaitForResponse(deadline)) return nullptr;
  HINTERNET h = Handles::Get().AddRequest(session, sink);
  if (!h) {
    sink->Abort();
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return h;
}

BOOL folio::net::SetInternetPage(HINTERNET handle, std::u16string_view pageUrl) {
  auto session = Handles::Get().FindSession(handle);
  if (!session) {
    SetLastError(Handles::Get().FindRequest(handle) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  session->page = pageUrl;
  return TRUE;
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
  auto session = Handles::Get().FindSession(handle);
  if (!session) {
    SetLastError(Handles::Get().FindRequest(handle) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (option != INTERNET_OPTION_RECEIVE_TIMEOUT || !buffer || length != sizeof(DWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD milliseconds = 0;
  std::memcpy(&milliseconds, buffer, sizeof milliseconds);
  session->receiveTimeout = milliseconds;
  return TRUE;
}

BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read) {
  auto open = Handles::Get().FindRequest(request);
  if (!open) {
    SetLastError(Handles::Get().IsSession(request) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!read || (!buffer && toRead)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return open->Read(buffer, toRead, read);
}

BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
  auto open = Handles::Get().FindRequest(request);
  if (!open) {
    SetLastError(Handles::Get().IsSession(request) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!bufferLength || (index && *index != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  folio::net::Response response = open->GetResponse();
  if (response.statusCode == 0) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return FALSE;
  }
  std::optional<std::u16string> value;
  switch (infoLevel & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE: value = folio::core::FormatUInt(response.statusCode); break;
    case HTTP_QUERY_STATUS_TEXT: value = response.statusText; break;
    case HTTP_QUERY_CONTENT_TYPE: value = response.Header(u"Content-Type"); break;
    case HTTP_QUERY_CONTENT_LENGTH: value = response.Header(u"Content-Length"); break;
    case HTTP_QUERY_LOCATION: value = response.Header(u"Location"); break;
    case HTTP_QUERY_RAW_HEADERS_CRLF: value = response.headers + u"\r\n"; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  if (!value) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  if (index) *index = 1;
  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
    auto number = folio::core::ParseInt64(*value);
    if (!number || *number < 0 || *number > 0xFFFFFFFFll) {
      SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
      return FALSE;
    }
    if (!buffer || *bufferLength < sizeof(DWORD)) {
      *bufferLength = sizeof(DWORD);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    DWORD n = static_cast<DWORD>(*number);
    std::memcpy(buffer, &n, sizeof n);
    *bufferLength = sizeof n;
    return TRUE;
  }
  return CopyText(*value, buffer, bufferLength);
}

BOOL InternetQueryDataAvailable(HINTERNET request, LPDWORD available, DWORD, DWORD_PTR) {
  auto open = Handles::Get().FindRequest(request);
  if (!open) {
    SetLastError(Handles::Get().IsSession(request) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!available) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return open->Available(available);
}

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags) {
  const std::u16string a = agent ? folio::core::ToWide(agent, CP_ACP) : u"";
  const std::u16string p = proxy ? folio::core::ToWide(proxy, CP_ACP) : u"";
  const std::u16string b = proxyBypass ? folio::core::ToWide(proxyBypass, CP_ACP) : u"";
  return InternetOpenW(agent ? a.c_str() : nullptr, accessType, proxy ? p.c_str() : nullptr,
                       proxyBypass ? b.c_str() : nullptr, flags);
}

HINTERNET InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context) {
  const std::u16string u = url ? folio::core::ToWide(url, CP_ACP) : u"";
  std::u16string h;
  if (headers)
    h = folio::core::ToWide(headersLength == static_cast<DWORD>(-1) ? std::string_view(headers)
                                                                    : std::string_view(headers, headersLength),
                            CP_ACP);
  return InternetOpenUrlW(session, url ? u.c_str() : nullptr, headers ? h.c_str() : nullptr,
                          headers ? static_cast<DWORD>(-1) : 0, flags, context);
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
  if (!bufferLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) return HttpQueryInfoW(request, infoLevel, buffer, bufferLength, index);
  // The wide text first, whatever its length, then in the ANSI code page.
  const DWORD first = index ? *index : 0;
  DWORD probe = first;
  DWORD wideLength = 0;
  HttpQueryInfoW(request, infoLevel, nullptr, &wideLength, index ? &probe : nullptr);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return FALSE;
  std::u16string wide(wideLength / sizeof(WCHAR), u'\0');
  probe = first;
  if (!HttpQueryInfoW(request, infoLevel, wide.data(), &wideLength, index ? &probe : nullptr)) return FALSE;
  wide.resize(wideLength / sizeof(WCHAR));
  const std::string narrow = folio::core::ToNarrow(wide, CP_ACP);
  const DWORD needed = static_cast<DWORD>(narrow.size() + 1);
  if (!buffer || *bufferLength < needed) {
    *bufferLength = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, narrow.c_str(), needed);
  *bufferLength = static_cast<DWORD>(narrow.size());
  if (index) *index = probe;
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
  std::vector<std::shared_ptr<UrlRequest>> closed;
  if (!Handles::Get().Close(handle, closed)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (auto& request : closed) request->Abort();
  return TRUE;
}
