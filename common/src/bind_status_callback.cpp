// The parts of the download callback that do not depend on its owner: how a
// URL is bound, how the binding's stop is reported, and the page's URL.
#include "common/bind_status_callback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/wtext.h"
#include "net/page_reach.h"
#include "net/url_moniker.h"

namespace folio::common {

namespace {

// The page document's interface, asked of the site's container by its IID
// alone: a page is all the rule needs to know of it.
constexpr IID kIIDHtmlDocument2 = core::MakeGuid("332C4425-26CB-11D0-B483-00C04FD90119");

com::ComPtr<IBindHost> BindHostOf(IOleClientSite* site) {
  com::ComPtr<IBindHost> host;
  if (!site) return host;
  com::ComPtr<IServiceProvider> services;
  if (SUCCEEDED(site->QueryInterface(IServiceProvider::iid, services.put_void())) && services)
    services->QueryService(SID_SBindHost, IBindHost::iid, host.put_void());
  return host;
}

HRESULT DisplayName(IMoniker* moniker, IBindCtx* context, LPWSTR* name) {
  com::ComPtr<IBindCtx> own;
  if (!context) {
    HRESULT hr = CreateBindCtx(0, own.put());
    if (FAILED(hr)) return hr;
    context = own.get();
  }
  return moniker->GetDisplayName(context, nullptr, name);
}

}  // namespace

BindingStop OnBindingStopped(HRESULT result, LPCWSTR text, bool timedOut, bool active) {
  BindingStop stop;
  if (timedOut) {
    stop.report = BindingStop::kStatus;
    stop.code = result;
    stop.text = u"TimeOut";
  } else if (FAILED(result) && result != E_ABORT) {
    stop.report = BindingStop::kStatus;
    stop.code = result;
    if (text && *text) {
      stop.text = text;
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
      stop.text = core::Widen(hex);
    }
  } else if (active) {
    stop.report = BindingStop::kEndOfData;
  }
  return stop;
}

HRESULT AnnouncedStream::ReadAnnounced(DWORD announced, std::string_view& chunk) {
  chunk = {};
  if (!Pending(announced)) return S_OK;
  const ULONGLONG count = announced == kSizeUncounted ? 0 : announced - m_read;
  constexpr ULONG kStep = 1u << 20;
  size_t filled = 0;
  for (;;) {
    const ULONG want = static_cast<ULONG>(count ? std::min<ULONGLONG>(count - filled, kStep) : kStep);
    if (filled + want > m_capacity) {
      const size_t capacity = std::max<size_t>(filled + want, m_capacity * 2);
      std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
      if (!grown) {
        m_stream = nullptr;
        return E_OUTOFMEMORY;
      }
      if (filled) std::memcpy(grown.get(), m_buffer.get(), filled);
      m_buffer = std::move(grown);
      m_capacity = capacity;
    }
    ULONG got = 0;
    const HRESULT hr = m_stream->Read(m_buffer.get() + filled, want, &got);
    if (hr == E_PENDING) {  // all there is for now
      filled += got;
      m_read += got;
      break;
    }
    if (FAILED(hr)) {
      m_stream = nullptr;
      return hr;
    }
    filled += got;
    m_read += got;
    if (got < want || (count && filled >= count)) break;
  }
  chunk = std::string_view(m_buffer.get(), filled);
  return S_OK;
}

bool ContainerIsDocument(IOleClientSite* site) {
  if (!site) return false;
  com::ComPtr<IOleContainer> container;
  if (FAILED(site->GetContainer(container.put())) || !container) return false;
  com::ComPtr<IUnknown> document;
  return SUCCEEDED(container->QueryInterface(kIIDHtmlDocument2, document.put_void())) && document;
}

HRESULT BindUrl(IBindStatusCallback* callback, IOleClientSite* site, std::u16string_view url, bool resolveRelative,
                BindObjects& out, BindReach reach) {
  com::ComPtr<IBindHost> host = BindHostOf(site);
  HRESULT hr = CreateBindCtx(0, out.context.put());
  if (FAILED(hr)) return hr;
  hr = RegisterBindStatusCallback(out.context.get(), callback, nullptr, 0);
  if (FAILED(hr)) return hr;
  std::u16string name(url);
  if (host && resolveRelative)
    hr = host->CreateMoniker(name.data(), out.context.get(), out.moniker.put(), 0);
  else
    hr = CreateURLMoniker(nullptr, name.c_str(), out.moniker.put());
  if (FAILED(hr)) return hr;
  LPWSTR shown = nullptr;
  hr = DisplayName(out.moniker.get(), out.context.get(), &shown);
  if (FAILED(hr)) return hr;
  std::u16string display(shown ? shown : u"");
  CoTaskMemFree(shown);
  if (display.size() > kMaxBindUrl) {
    out.urlTooLong = true;
    return E_UNEXPECTED;
  }
  out.url = std::move(display);
  if (host && reach == BindReach::kPage)
    return host->MonikerBindToStorage(out.moniker.get(), out.context.get(), nullptr, IStream::iid,
                                      out.stream.put_void());
  // No cross-domain line can let a page read a file of this machine it
  // may not reach: it is not read at all.
  if (host && reach == BindReach::kCrossDomain &&
      net::PageReachOf(net::PageUrlOfSite(site).value_or(u""), out.url) == net::PageReach::kLocalFile)
    return E_ACCESSDENIED;
  return out.moniker->BindToStorage(out.context.get(), nullptr, IStream::iid, out.stream.put_void());
}

HRESULT GetContainerUrl(IOleClientSite* site, LPWSTR* url) {
  if (!url) return E_POINTER;
  *url = nullptr;
  if (!site) return E_INVALIDARG;
  com::ComPtr<IMoniker> moniker;
  HRESULT hr = site->GetMoniker(OLEGETMONIKER_TEMPFORUSER, OLEWHICHMK_CONTAINER, moniker.put());
  if (FAILED(hr)) return hr;
  if (!moniker) return E_FAIL;
  return DisplayName(moniker.get(), nullptr, url);
}

std::u16string ContainerUrl(IOleClientSite* site) {
  LPWSTR name = nullptr;
  std::u16string url;
  if (SUCCEEDED(GetContainerUrl(site, &name)) && name) url = name;
  CoTaskMemFree(name);
  return url;
}

HRESULT ResolveUrl(IOleClientSite* site, LPCWSTR relative, LPWSTR* url) {
  if (!url) return E_POINTER;
  *url = nullptr;
  com::ComPtr<IBindHost> host = BindHostOf(site);
  if (!host) return E_FAIL;
  std::u16string name(relative ? relative : u"");
  com::ComPtr<IMoniker> moniker;
  HRESULT hr = host->CreateMoniker(name.data(), nullptr, moniker.put(), 0);
  if (FAILED(hr)) return hr;
  return DisplayName(moniker.get(), nullptr, url);
}

}  // namespace folio::common
