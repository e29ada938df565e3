#include "net/url_moniker.h"

#include "binding.h"
#include "moniker_base.h"
#include "core/taskmem.h"
#include "net/file_url.h"
#include "net/url.h"
#include "core/taskmem.h"

namespace folio::net::detail {

namespace {

// The display name of any moniker.
HRESULT DisplayNameOf(IMoniker* moniker, std::u16string& name) {
  com::ComPtr<IBindCtx> ctx;
  HRESULT hr = CreateBindCtx(0, ctx.put());
  if (FAILED(hr)) return hr;
  LPOLESTR text = nullptr;
  hr = moniker->GetDisplayName(ctx.get(), nullptr, &text);
  if (FAILED(hr)) return hr;
  name = text ? text : u"";
  CoTaskMemFree(text);
  return S_OK;
}

// A URL moniker names one URL for good; binding it downloads the URL.
class UrlMoniker final : public MonikerBase {
 public:
  explicit UrlMoniker(std::u16string url) : m_url(std::move(url)) {}

  HRESULT GetClassID(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_StdURLMoniker;
    return S_OK;
  }
  // URL monikers are not saved or loaded on this platform.
  HRESULT Load(IStream*) override { return E_NOTIMPL; }
  HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

  HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID, void** ppvResult) override {
    if (ppvResult) *ppvResult = nullptr;
    return E_NOTIMPL;  // only storage (the data) is bound to
  }
  HRESULT BindToStorage(IBindCtx* pbc, IMoniker*, REFIID riid, void** ppvObj) override {
    return Binding::BindToStorage(m_url, pbc, riid, ppvObj);
  }
  HRESULT IsEqual(IMoniker* pmkOtherMoniker) override {
    if (!pmkOtherMoniker) return E_INVALIDARG;
    DWORD kind = MKSYS_NONE;
    std::u16string other;
    if (pmkOtherMoniker->IsSystemMoniker(&kind) != S_OK || kind != MKSYS_URLMONIKER) return S_FALSE;
    if (FAILED(DisplayNameOf(pmkOtherMoniker, other))) return S_FALSE;
    return other == m_url ? S_OK : S_FALSE;
  }
  HRESULT Hash(DWORD* pdwHash) override {
    if (!pdwHash) return E_POINTER;
    DWORD hash = 2166136261u;
    for (char16_t c : m_url) hash = (hash ^ c) * 16777619u;
    *pdwHash = hash;
    return S_OK;
  }
  HRESULT IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_FALSE; }
  HRESULT GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return MK_E_UNAVAILABLE; }
  HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* ppszDisplayName) override {
    if (!ppszDisplayName) return E_POINTER;
    *ppszDisplayName = folio::core::TaskMemString(m_url);
    return *ppszDisplayName ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT IsSystemMoniker(DWORD* pdwMksys) override {
    if (!pdwMksys) return E_POINTER;
    *pdwMksys = MKSYS_URLMONIKER;
    return S_OK;
  }

 private:
  const std::u16string m_url;
};

}  // namespace

}  // namespace folio::net::detail

HRESULT CreateURLMoniker(IMoniker* pmkContext, LPCWSTR szURL, IMoniker** ppmk) {
  using namespace folio::net;
  if (!ppmk) return E_POINTER;
  *ppmk = nullptr;
  if (!szURL || !*szURL) return E_INVALIDARG;
  try {
    std::u16string url = szURL;
    if (pmkContext && !UrlScheme(url)) {
      std::u16string base;
      HRESULT hr = detail::DisplayNameOf(pmkContext, base);
      if (FAILED(hr)) return hr;
      if (IsLocalPath(base)) base = PathToFileUrl(base).value_or(base);
      auto resolved = ResolveUrl(base, url);
      if (!resolved) return INET_E_INVALID_URL;
      url = std::move(*resolved);
    }
    folio::com::ComPtr<detail::UrlMoniker> moniker;
    HRESULT hr = folio::com::MakeInto(std::addressof(moniker), std::move(url));
    if (FAILED(hr)) return hr;
    *ppmk = moniker.Detach();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
