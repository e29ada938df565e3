// IObjectWithSite: an object that is told who its site is (a container
// hands it over when it places the object) and gives it back on request.
#pragma once

#include "com/object.h"
#include "com/ptr.h"
#include "core/unknown.h"

struct IObjectWithSite : IUnknown {
  FOLIO_IID("FC4801A3-2BA9-11CF-A229-00AA003D7352");
  virtual HRESULT SetSite(IUnknown* pUnkSite) = 0;
  virtual HRESULT GetSite(REFIID riid, void** ppvSite) = 0;

 protected:
  ~IObjectWithSite() = default;
};

namespace folio::com {

// Keeps the site it is given (one reference) until another or null comes.
class ObjectWithSiteImpl : public IObjectWithSite {
 public:
  using folio_interfaces = Interfaces<IObjectWithSite>;

  HRESULT SetSite(IUnknown* site) override {
    m_site = site;
    return S_OK;
  }
  HRESULT GetSite(REFIID riid, void** ppvSite) override {
    if (!ppvSite) return E_POINTER;
    *ppvSite = nullptr;
    return m_site ? m_site->QueryInterface(riid, ppvSite) : E_FAIL;
  }
  IUnknown* Site() const { return m_site.get(); }

 protected:
  ~ObjectWithSiteImpl() = default;

 private:
  ComPtr<IUnknown> m_site;
};

}  // namespace folio::com
