#include "bind_request.h"

#include "com/ole.h"

namespace folio::net::detail {

namespace {

// Frees what the callback put in the BINDINFO, whatever way the reading ends.
class BindInfoHolder {
 public:
  BindInfoHolder() {
    m_info = BINDINFO{};
    m_info.cbSize = sizeof m_info;
  }
  ~BindInfoHolder() { ReleaseBindInfo(&m_info); }
  BindInfoHolder(const BindInfoHolder&) = delete;
  BindInfoHolder& operator=(const BindInfoHolder&) = delete;
  BINDINFO* get() { return &m_info; }

 private:
  BINDINFO m_info;
};

HRESULT ReadBody(const BINDINFO& info, std::string& body) {
  switch (info.stgmedData.tymed) {
    case TYMED_NULL:
      return S_OK;
    case TYMED_HGLOBAL: {
      if (info.cbstgmedData == 0) return S_OK;
      HGLOBAL block = info.stgmedData.hGlobal;
      // A length beyond the block would read memory that is not the body.
      if (!block || GlobalSize(block) < info.cbstgmedData) return E_INVALIDARG;
      const void* data = GlobalLock(block);
      if (!data) return E_INVALIDARG;
      body.assign(static_cast<const char*>(data), info.cbstgmedData);
      GlobalUnlock(block);
      return S_OK;
    }
    default:
      return E_NOTIMPL;  // bodies travel in global memory on this platform
  }
}

}  // namespace

HRESULT ReadBindInfo(IBindStatusCallback* callback, Request& request, DWORD& bindFlags) {
  bindFlags = 0;
  if (!callback) return S_OK;
  BindInfoHolder info;
  DWORD flags = 0;
  HRESULT hr = callback->GetBindInfo(&flags, info.get());
  if (FAILED(hr)) return hr;
  switch (info.get()->dwBindVerb) {
    case BINDVERB_GET:
      request.verb = Verb::Get;
      break;
    case BINDVERB_POST:
      request.verb = Verb::Post;
      hr = ReadBody(*info.get(), request.body);
      if (FAILED(hr)) return hr;
      break;
    default:
      return E_NOTIMPL;  // PUT and custom verbs are not sent by this platform
  }
  if (flags & BINDF_PRAGMA_NO_CACHE) request.flags |= kRequestNoCache;
  bindFlags = flags;
  return S_OK;
}

com::ComPtr<IHttpNegotiate> FindHttpNegotiate(IBindStatusCallback* callback) {
  if (!callback) return nullptr;
  com::ComPtr<IBindStatusCallback> held(callback);
  if (auto negotiate = held.As<IHttpNegotiate>()) return negotiate;
  com::ComPtr<IHttpNegotiate> served;
  if (auto provider = held.As<IServiceProvider>())
    provider->QueryService(IHttpNegotiate::iid, IHttpNegotiate::iid, served.put_void());
  return served;
}

std::u16string NormalizeHeaderLines(std::u16string_view lines) {
  std::u16string out;
  while (!lines.empty()) {
    auto end = lines.find(u'\n');
    std::u16string_view line = lines.substr(0, end);
    lines = end == std::u16string_view::npos ? std::u16string_view{} : lines.substr(end + 1);
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    out += line;
    out += u"\r\n";
  }
  return out;
}

}  // namespace folio::net::detail
