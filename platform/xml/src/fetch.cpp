#include "fetch.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "com/global_memory.h"
#include "com/object.h"
#include "com/ole.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "net/file_url.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "net/urlmon.h"
#include "net/wininet.h"

namespace folio::xml {

using folio::com::ComPtr;

namespace {

struct InternetCloser {
  void operator()(void* handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

HRESULT ReadFile(const std::u16string& path, std::string* bytes, std::u16string* reason) {
  std::ifstream in(folio::core::Utf16ToUtf8(path), std::ios::binary);
  if (!in) {
    *reason = u"The system cannot locate the object specified: " + path;
    return INET_E_OBJECT_NOT_FOUND;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *reason = u"The file cannot be read: " + path;
    return INET_E_DOWNLOAD_FAILURE;
  }
  return S_OK;
}

std::u16string QueryText(HINTERNET request, DWORD level) {
  DWORD size = 0;
  HttpQueryInfoW(request, level, nullptr, &size, nullptr);
  if (size == 0) return {};
  std::u16string text(size / sizeof(char16_t) + 1, u'\0');
  DWORD capacity = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (!HttpQueryInfoW(request, level, text.data(), &capacity, nullptr)) return {};
  text.resize(capacity / sizeof(char16_t));
  return text;
}

HRESULT FailureOf(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_TIMEOUT: return INET_E_CONNECTION_TIMEOUT;
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return INET_E_RESOURCE_NOT_FOUND;
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return INET_E_INVALID_URL;
    case ERROR_INTERNET_CANNOT_CONNECT: return INET_E_CANNOT_CONNECT;
    case ERROR_ACCESS_DENIED: return E_ACCESSDENIED;
    default: return INET_E_DOWNLOAD_FAILURE;
  }
}

// What a synchronous POST tells: the body it sends, the header lines it
// adds, and the answer's status and header lines.
class PostCallback final : public folio::com::Object<IBindStatusCallback, IHttpNegotiate> {
 public:
  PostCallback(std::u16string headers, const std::string& body) : m_headers(std::move(headers)), m_body(body) {}

  HRESULT OnStartBinding(DWORD, IBinding*) override { return S_OK; }
  HRESULT GetPriority(LONG* priority) override {
    if (priority) *priority = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR text) override {
    m_result = result;
    if (text) m_text = text;
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info) return E_POINTER;
    *flags = BINDF_GETNEWESTVERSION | BINDF_PRAGMA_NO_CACHE;
    ULONG size = info->cbSize;
    *info = BINDINFO{};
    info->cbSize = size;
    info->dwBindVerb = BINDVERB_POST;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(1, m_body.size()));
    if (!block) return E_OUTOFMEMORY;
    if (void* data = GlobalLock(block)) {
      if (!m_body.empty()) std::memcpy(data, m_body.data(), m_body.size());
      GlobalUnlock(block);
    }
    info->stgmedData.tymed = TYMED_HGLOBAL;
    info->stgmedData.hGlobal = block;
    info->cbstgmedData = static_cast<DWORD>(m_body.size());
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  HRESULT BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional) override {
    if (!additional) return E_POINTER;
    *additional = nullptr;
    if (m_headers.empty()) return S_OK;
    *additional = folio::core::TaskMemString(m_headers);
    return *additional ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT OnResponse(DWORD code, LPCWSTR headers, LPCWSTR, LPWSTR* additional) override {
    if (additional) *additional = nullptr;
    m_status = static_cast<LONG>(code);
    m_responseHeaders = headers ? headers : u"";
    return S_OK;
  }

  HRESULT Result() const { return m_result; }
  const std::u16string& Text() const { return m_text; }
  LONG Status() const { return m_status; }
  const std::u16string& ResponseHeaders() const { return m_responseHeaders; }

 private:
  std::u16string m_headers;
  const std::string& m_body;
  HRESULT m_result = S_OK;
  std::u16string m_text;
  LONG m_status = 0;
  std::u16string m_responseHeaders;
};

}  // namespace

std::u16string SitePage(IUnknown* site) { return folio::net::PageUrlOfSite(site).value_or(u""); }

std::u16string ResolveForSite(IUnknown* site, std::u16string_view url) {
  std::u16string name(url);
  ComPtr<IServiceProvider> services;
  ComPtr<IBindHost> host;
  ComPtr<IMoniker> moniker;
  if (!site || name.empty() || FAILED(site->QueryInterface(IServiceProvider::iid, services.put_void())) ||
      FAILED(services->QueryService(SID_SBindHost, IBindHost::iid, host.put_void())) || !host ||
      FAILED(host->CreateMoniker(name.data(), nullptr, moniker.put(), 0)) || !moniker)
    return name;
  LPOLESTR display = nullptr;
  if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &display)) || !display) return name;
  std::u16string resolved(display);
  CoTaskMemFree(display);
  return resolved;
}

HRESULT HttpPost(std::u16string_view page, std::u16string_view url, std::u16string_view extraHeaders,
                 const std::string& body, GetAnswer* answer, std::u16string* reason) {
  *answer = {};
  const std::u16string target(url);
  std::optional<std::u16string> scheme = folio::net::UrlScheme(url);
  if (!scheme || (*scheme != u"http" && *scheme != u"https")) {
    *reason = u"Only http: and https: URLs take a POST: " + target;
    return INET_E_INVALID_URL;
  }
  ComPtr<IMoniker> moniker;
  HRESULT hr = CreateURLMoniker(nullptr, target.c_str(), moniker.put());
  ComPtr<IBindCtx> context;
  if (SUCCEEDED(hr)) hr = CreateBindCtx(0, context.put());
  auto callback = folio::com::Make<PostCallback>(std::u16string(extraHeaders), body);
  if (SUCCEEDED(hr)) hr = RegisterBindStatusCallback(context.get(), callback.get(), nullptr, 0);
  if (SUCCEEDED(hr) && !page.empty()) hr = folio::net::SetBindPage(context.get(), page);
  if (FAILED(hr)) {
    *reason = u"The request failed: " + target;
    return hr;
  }
  ComPtr<IStream> stream;
  hr = moniker->BindToStorage(context.get(), nullptr, IStream::iid, stream.put_void());
  RevokeBindStatusCallback(context.get(), callback.get());
  if (FAILED(hr) || FAILED(callback->Result())) {
    *reason = u"The request failed: " + target + (callback->Text().empty() ? u"" : u": " + callback->Text());
    return FAILED(hr) ? hr : callback->Result();
  }
  answer->status = callback->Status() ? callback->Status() : 200;
  std::u16string headers = callback->ResponseHeaders();
  // The status line, when the headers start with it, gives the status text.
  if (headers.starts_with(u"HTTP/")) {
    const size_t end = headers.find(u"\r\n");
    const std::u16string line = headers.substr(0, end);
    const size_t first = line.find(u' '), second = first == std::u16string::npos ? first : line.find(u' ', first + 1);
    if (second != std::u16string::npos) answer->statusText = line.substr(second + 1);
    headers = end == std::u16string::npos ? std::u16string() : headers.substr(end + 2);
  }
  answer->headers = std::move(headers);
  char buffer[16384];
  while (stream) {
    ULONG read = 0;
    HRESULT status = stream->Read(buffer, sizeof buffer, &read);
    answer->body.append(buffer, read);
    if (FAILED(status) || read == 0 || status == S_FALSE) break;
  }
  return S_OK;
}

HRESULT HttpGet(std::u16string_view page, std::u16string_view url, std::u16string_view extraHeaders, GetAnswer* answer,
                std::u16string* reason) {
  *answer = {};
  std::u16string target(url), headers(extraHeaders);
  InternetHandle session(InternetOpenW(u"folio", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (session && !page.empty()) folio::net::SetInternetPage(session.get(), page);
  InternetHandle request(session ? InternetOpenUrlW(session.get(), target.c_str(), headers.c_str(),
                                                    static_cast<DWORD>(headers.size()), 0, 0)
                                 : nullptr);
  if (!request) {
    const DWORD error = GetLastError();
    *reason = error == ERROR_ACCESS_DENIED ? folio::net::AccessDeniedText(target) : u"The request failed: " + target;
    return FailureOf(error);
  }
  DWORD status = 0, size = sizeof status;
  if (HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    answer->status = static_cast<LONG>(status);
    answer->statusText = QueryText(request.get(), HTTP_QUERY_STATUS_TEXT);
    std::u16string raw = QueryText(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF);
    size_t firstLineEnd = raw.find(u"\r\n");
    if (firstLineEnd != std::u16string::npos) answer->headers = raw.substr(firstLineEnd + 2);
  } else {
    answer->status = 200;  // a local file answers as found
    answer->statusText = u"OK";
  }
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, sizeof buffer, &read)) {
      *reason = u"The answer broke off: " + target;
      return FailureOf(GetLastError());
    }
    if (read == 0) return S_OK;
    answer->body.append(buffer, read);
  }
}

HRESULT FetchBytes(std::u16string_view page, std::u16string_view url, std::string* bytes, std::u16string* reason) {
  bytes->clear();
  // A page's file is read only where the page may reach it.
  if (!page.empty() && folio::net::PageReachOf(page, url) != folio::net::PageReach::kAllowed) {
    *reason = folio::net::AccessDeniedText(url);
    return E_ACCESSDENIED;
  }
  std::optional<std::u16string> scheme = folio::net::UrlScheme(url);
  if (!scheme) return ReadFile(std::u16string(url), bytes, reason);
  if (*scheme == u"file") {
    std::optional<std::u16string> path = folio::net::FileUrlToPath(url);
    if (!path) {
      *reason = u"The URL does not name a local file: " + std::u16string(url);
      return INET_E_INVALID_URL;
    }
    return ReadFile(*path, bytes, reason);
  }
  GetAnswer answer;
  if (HRESULT hr = HttpGet(page, url, u"", &answer, reason); FAILED(hr)) return hr;
  if (answer.status >= 400) {
    *reason = u"The server answered with status " + folio::core::FormatInt(answer.status) + u": " + std::u16string(url);
    return answer.status == 404 || answer.status == 410 ? INET_E_OBJECT_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
  }
  *bytes = std::move(answer.body);
  return S_OK;
}

}  // namespace folio::xml
