#include "bind_ctx_internal.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "com/object.h"
#include "net/moniker.h"
#include "net/running_objects.h"

namespace folio::net {

namespace {

// The key under which a bind context keeps its bind-status callback.
constexpr char16_t kCallbackKey[] = u"_BSCB_Holder_";
// The key under which it keeps the page its binds are made for.
constexpr char16_t kPageKey[] = u"_Folio_Bind_Page_";

// The page's address, as a parameter of the context.
struct IBindPage : IUnknown {
  FOLIO_IID("8A9E57BF-52C2-4276-89FE-86EB7DC12724");
  virtual const std::u16string& PageUrl() const = 0;

 protected:
  ~IBindPage() = default;
};

class BindPage final : public com::Object<IBindPage> {
 public:
  explicit BindPage(std::u16string pageUrl) : m_pageUrl(std::move(pageUrl)) {}
  const std::u16string& PageUrl() const override { return m_pageUrl; }

 private:
  const std::u16string m_pageUrl;
};

// What one bind operation shares: options, the objects bound during it
// (kept alive until the context goes), and named parameters.
class BindCtx final : public com::Object<IBindCtx> {
 public:
  HRESULT RegisterObjectBound(IUnknown* punk) override {
    if (!punk) return E_INVALIDARG;
    m_bound.emplace_back(punk);
    return S_OK;
  }
  HRESULT RevokeObjectBound(IUnknown* punk) override {
    auto it = std::find(m_bound.begin(), m_bound.end(), punk);
    if (it == m_bound.end()) return MK_E_NOTBOUND;
    m_bound.erase(it);
    return S_OK;
  }
  HRESULT ReleaseBoundObjects() override {
    m_bound.clear();
    return S_OK;
  }
  HRESULT SetBindOptions(BIND_OPTS* pbindopts) override {
    if (!pbindopts || pbindopts->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
    m_options = *pbindopts;
    m_options.cbStruct = sizeof(BIND_OPTS);
    return S_OK;
  }
  HRESULT GetBindOptions(BIND_OPTS* pbindopts) override {
    if (!pbindopts || pbindopts->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
    DWORD size = pbindopts->cbStruct;
    *pbindopts = m_options;
    pbindopts->cbStruct = size;
    return S_OK;
  }
  HRESULT GetRunningObjectTable(IRunningObjectTable** pprot) override {
    return ::GetRunningObjectTable(0, pprot);
  }
  HRESULT RegisterObjectParam(LPOLESTR pszKey, IUnknown* punk) override {
    if (!pszKey || !punk) return E_INVALIDARG;
    m_params[pszKey] = punk;
    return S_OK;
  }
  HRESULT GetObjectParam(LPOLESTR pszKey, IUnknown** ppunk) override {
    if (!ppunk) return E_POINTER;
    *ppunk = nullptr;
    if (!pszKey) return E_INVALIDARG;
    auto it = m_params.find(pszKey);
    if (it == m_params.end()) return E_FAIL;
    return it->second.CopyTo(ppunk);
  }
  HRESULT EnumObjectParam(IEnumString** ppenum) override {
    if (ppenum) *ppenum = nullptr;
    return E_NOTIMPL;
  }
  HRESULT RevokeObjectParam(LPOLESTR pszKey) override {
    if (!pszKey) return E_INVALIDARG;
    return m_params.erase(pszKey) ? S_OK : E_FAIL;
  }

 private:
  BIND_OPTS m_options{sizeof(BIND_OPTS), 0, STGM_READWRITE, 0};
  std::vector<com::ComPtr<IUnknown>> m_bound;
  std::map<std::u16string, com::ComPtr<IUnknown>, std::less<>> m_params;
};

}  // namespace

com::ComPtr<IBindStatusCallback> RegisteredCallback(IBindCtx* pbc) {
  com::ComPtr<IUnknown> holder;
  if (!pbc || FAILED(pbc->GetObjectParam(const_cast<LPOLESTR>(kCallbackKey), holder.put()))) return nullptr;
  return holder.As<IBindStatusCallback>();
}

HRESULT SetBindPage(IBindCtx* pbc, std::u16string_view pageUrl) {
  if (!pbc) return E_INVALIDARG;
  return pbc->RegisterObjectParam(const_cast<LPOLESTR>(kPageKey), com::Make<BindPage>(std::u16string(pageUrl)).get());
}

std::u16string BindPageOf(IBindCtx* pbc) {
  com::ComPtr<IUnknown> holder;
  if (!pbc || FAILED(pbc->GetObjectParam(const_cast<LPOLESTR>(kPageKey), holder.put()))) return {};
  com::ComPtr<IBindPage> page = holder.As<IBindPage>();
  return page ? page->PageUrl() : std::u16string();
}

}  // namespace folio::net

using folio::com::ComPtr;

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ppbc) {
  if (!ppbc) return E_POINTER;
  *ppbc = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  ComPtr<folio::net::BindCtx> ctx;
  HRESULT hr = folio::com::MakeInto(std::addressof(ctx));
  if (FAILED(hr)) return hr;
  *ppbc = ctx.Detach();
  return S_OK;
}

HRESULT RegisterBindStatusCallback(IBindCtx* pbc, IBindStatusCallback* pbsc, IBindStatusCallback** ppbscPrevious,
                                   DWORD) {
  if (ppbscPrevious) *ppbscPrevious = nullptr;
  if (!pbc || !pbsc) return E_INVALIDARG;
  ComPtr<IBindStatusCallback> previous = folio::net::RegisteredCallback(pbc);
  HRESULT hr = pbc->RegisterObjectParam(const_cast<LPOLESTR>(folio::net::kCallbackKey), pbsc);
  if (SUCCEEDED(hr) && ppbscPrevious) *ppbscPrevious = previous.Detach();
  return hr;
}

HRESULT RevokeBindStatusCallback(IBindCtx* pbc, IBindStatusCallback* pbsc) {
  if (!pbc || !pbsc) return E_INVALIDARG;
  ComPtr<IBindStatusCallback> current = folio::net::RegisteredCallback(pbc);
  if (!current || !folio::com::IsSameObject(current.get(), pbsc)) return E_INVALIDARG;
  return pbc->RevokeObjectParam(const_cast<LPOLESTR>(folio::net::kCallbackKey));
}
