#include "download.h"

#include "com/message_queue.h"
#include "com/object.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "net/urlmon.h"

namespace folio::host {

using folio::com::ComPtr;

namespace {

class Collector final : public folio::com::Object<IBindStatusCallback, IHttpNegotiate> {
 public:
  HRESULT OnStartBinding(DWORD, IBinding* binding) override {
    m_binding = binding;
    return S_OK;
  }
  HRESULT GetPriority(LONG* priority) override {
    if (priority) *priority = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG status, LPCWSTR text) override {
    if ((status == BINDSTATUS_MIMETYPEAVAILABLE || status == BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE) && text)
      m_mimeType = folio::core::ToLowerAscii(text);
    if (status == BINDSTATUS_REDIRECTING && text) m_url = text;
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR text) override {
    m_done = true;
    m_result = result;
    if (text) m_text = text;
    m_binding = nullptr;
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info) return E_POINTER;
    *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA | BINDF_GETNEWESTVERSION;
    ULONG size = info->cbSize;
    *info = BINDINFO{};
    info->cbSize = size;
    info->dwBindVerb = BINDVERB_GET;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) override {
    if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm) return S_OK;
    char buffer[16384];
    for (;;) {
      ULONG read = 0;
      HRESULT hr = medium->pstm->Read(buffer, sizeof buffer, &read);
      m_bytes.append(buffer, read);
      if (FAILED(hr) || read == 0 || hr == S_FALSE) break;
    }
    return S_OK;
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  HRESULT BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional) override {
    if (additional) *additional = nullptr;
    return S_OK;
  }
  HRESULT OnResponse(DWORD, LPCWSTR headers, LPCWSTR, LPWSTR* additional) override {
    if (additional) *additional = nullptr;
    m_contentType = HeaderValue(headers ? std::u16string_view(headers) : std::u16string_view(), u"content-type");
    return S_OK;
  }

  bool Done() const { return m_done; }
  void Abort() {
    if (m_binding) m_binding->Abort();
  }
  HRESULT Result() const { return m_result; }
  const std::u16string& Text() const { return m_text; }
  std::string TakeBytes() { return std::move(m_bytes); }
  const std::u16string& ContentType() const { return m_contentType; }
  const std::u16string& MimeType() const { return m_mimeType; }
  // The address a redirection led to last (empty: none).
  const std::u16string& RedirectedTo() const { return m_url; }

 private:
  // The value of the first header line named `name` (lower case).
  static std::u16string HeaderValue(std::u16string_view headers, std::u16string_view name) {
    while (!headers.empty()) {
      size_t end = headers.find(u"\r\n");
      std::u16string_view line = headers.substr(0, end);
      headers = end == std::u16string_view::npos ? std::u16string_view() : headers.substr(end + 2);
      size_t colon = line.find(u':');
      if (colon == std::u16string_view::npos || !core::WcsIEqualAscii(line.substr(0, colon), name)) continue;
      std::u16string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == u' ' || value.front() == u'\t')) value.remove_prefix(1);
      return std::u16string(value);
    }
    return {};
  }

  ComPtr<IBinding> m_binding;
  bool m_done = false;
  HRESULT m_result = E_PENDING;
  std::u16string m_text;
  std::string m_bytes;
  std::u16string m_contentType;
  std::u16string m_mimeType;
  std::u16string m_url;
};

}  // namespace

std::optional<DownloadFailure> Download(const std::u16string& url, core::Clock::time_point deadline,
                                        const std::function<bool()>& stop, Downloaded* out, std::u16string_view page) {
  ComPtr<IMoniker> moniker;
  HRESULT hr = CreateURLMoniker(nullptr, url.c_str(), moniker.put());
  if (FAILED(hr)) return DownloadFailure{hr, u"not a URL"};
  ComPtr<IBindCtx> context;
  hr = CreateBindCtx(0, context.put());
  if (FAILED(hr)) return DownloadFailure{hr, u"no bind context"};
  auto collector = folio::com::Make<Collector>();
  hr = RegisterBindStatusCallback(context.get(), collector.get(), nullptr, 0);
  if (FAILED(hr)) return DownloadFailure{hr, u"no callback"};
  if (!page.empty() && FAILED(hr = folio::net::SetBindPage(context.get(), page)))
    return DownloadFailure{hr, u"no bind context"};
  ComPtr<IStream> stream;
  hr = moniker->BindToStorage(context.get(), nullptr, IStream::iid, stream.put_void());
  if (FAILED(hr) && !collector->Done()) return DownloadFailure{hr, u"the download did not start"};

  // Serve the page's queue until this download ends: its notifications
  // come through it, and so does everything else the page has going.
  auto queue = folio::com::MessageQueue::Current();
  bool timedOut = false, stopped = false;
  for (;;) {
    folio::com::PumpMessages();
    if (collector->Done()) break;
    // Not a Peek for WM_QUIT alone: the Wait below would then sleep on what
    // was posted since the pump (the download's own notifications).
    if (queue->QuitPosted() || stop()) {
      stopped = true;
    } else if (folio::core::CurrentClock().Now() >= deadline) {
      timedOut = true;
    } else {
      queue->Wait(deadline);
      continue;
    }
    collector->Abort();
    break;
  }
  RevokeBindStatusCallback(context.get(), collector.get());
  if (timedOut) return DownloadFailure{INET_E_CONNECTION_TIMEOUT, u"the page's time ran out"};
  if (stopped) return DownloadFailure{E_ABORT, u"the page closed"};
  if (FAILED(collector->Result()))
    return DownloadFailure{collector->Result(), collector->Text().empty() ? u"failed" : collector->Text()};
  out->bytes = collector->TakeBytes();
  out->contentType = collector->ContentType();
  out->mimeType = collector->MimeType();
  out->url = collector->RedirectedTo().empty() ? url : collector->RedirectedTo();
  return std::nullopt;
}

}  // namespace folio::host
