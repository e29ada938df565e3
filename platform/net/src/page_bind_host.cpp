#include "com/object.h"
#include "net/security_manager.h"
#include "com/ole.h"
#include "core/taskmem.h"
#include "net/url_moniker.h"
#include "security_id_out.h"

namespace folio::net {

namespace {

class PageBindHost final : public com::Object<IBindHost, IServiceProvider, IInternetHostSecurityManager> {
 public:
  explicit PageBindHost(std::u16string pageUrl) : m_pageUrl(std::move(pageUrl)) {}

  HRESULT CreateMoniker(LPOLESTR szName, IBindCtx*, IMoniker** ppmk, DWORD) override {
    if (!ppmk) return E_POINTER;
    *ppmk = nullptr;
    if (!m_page) {
      HRESULT hr = CreateURLMoniker(nullptr, m_pageUrl.c_str(), m_page.put());
      if (FAILED(hr)) return hr;
    }
    if (!szName || !*szName) return m_page.CopyTo(ppmk);
    return CreateURLMoniker(m_page.get(), szName, ppmk);
  }
  HRESULT MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                               void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (!pMk) return E_INVALIDARG;
    com::ComPtr<IBindCtx> ctx(pBC);
    if (!ctx) {
      HRESULT hr = CreateBindCtx(0, ctx.put());
      if (FAILED(hr)) return hr;
    }
    if (pBSC) {
      HRESULT hr = RegisterBindStatusCallback(ctx.get(), pBSC, nullptr, 0);
      if (FAILED(hr)) return hr;
    }
    if (HRESULT hr = SetBindPage(ctx.get(), m_pageUrl); FAILED(hr)) return hr;
    return pMk->BindToStorage(ctx.get(), nullptr, riid, ppvObj);
  }
  HRESULT MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void** ppvObj) override {
    if (ppvObj) *ppvObj = nullptr;
    return E_NOTIMPL;
  }

  HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (guidService == SID_SBindHost || guidService == IInternetHostSecurityManager::iid)
      return QueryInterface(riid, ppvObject);
    return E_NOINTERFACE;
  }

  HRESULT GetSecurityId(BYTE* pbSecurityId, DWORD* pcbSecurityId, DWORD_PTR) override {
    return detail::CopySecurityId(m_pageUrl, pbSecurityId, pcbSecurityId);
  }
  HRESULT ProcessUrlAction(DWORD, BYTE*, DWORD, BYTE*, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT QueryCustomPolicy(REFGUID, BYTE** ppPolicy, DWORD* pcbPolicy, BYTE*, DWORD, DWORD) override {
    if (ppPolicy) *ppPolicy = nullptr;
    if (pcbPolicy) *pcbPolicy = 0;
    return E_NOTIMPL;
  }

 private:
  const std::u16string m_pageUrl;
  com::ComPtr<IMoniker> m_page;
};

}  // namespace

com::ComPtr<IBindHost> CreatePageBindHost(std::u16string pageUrl) {
  return com::Make<PageBindHost>(std::move(pageUrl));
}

std::optional<std::u16string> PageUrlOfSite(IUnknown* site) {
  com::ComPtr<IServiceProvider> services;
  com::ComPtr<IBindHost> host;
  com::ComPtr<IMoniker> page;
  WCHAR empty[1] = {u'\0'};
  if (!site || FAILED(site->QueryInterface(IServiceProvider::iid, services.put_void())) || !services ||
      FAILED(services->QueryService(SID_SBindHost, IBindHost::iid, host.put_void())) || !host ||
      FAILED(host->CreateMoniker(empty, nullptr, page.put(), 0)) || !page)
    return std::nullopt;
  LPOLESTR name = nullptr;
  if (FAILED(page->GetDisplayName(nullptr, nullptr, &name)) || !name) return std::nullopt;
  std::u16string url(name);
  CoTaskMemFree(name);
  return url;
}

}  // namespace folio::net
