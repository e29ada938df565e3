// What the platform's monikers answer alike: they are never dirty, reduce
// to themselves, have no parts, no inverse, and neither compose nor parse.
#pragma once

#include "com/object.h"
#include "net/moniker.h"

namespace folio::net::detail {

class MonikerBase : public com::Object<IMoniker> {
 public:
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Reduce(IBindCtx*, DWORD, IMoniker** ppmkToLeft, IMoniker** ppmkReduced) override {
    if (ppmkToLeft) *ppmkToLeft = nullptr;
    if (!ppmkReduced) return E_POINTER;
    *ppmkReduced = this;
    AddRef();
    return MK_S_REDUCED_TO_SELF;
  }
  HRESULT ComposeWith(IMoniker*, BOOL, IMoniker** ppmkComposite) override {
    if (ppmkComposite) *ppmkComposite = nullptr;
    return E_NOTIMPL;
  }
  HRESULT Enum(BOOL, IEnumMoniker** ppenumMoniker) override {
    if (!ppenumMoniker) return E_POINTER;
    *ppenumMoniker = nullptr;  // no parts
    return S_OK;
  }
  HRESULT Inverse(IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return MK_E_NOINVERSE;
  }
  HRESULT CommonPrefixWith(IMoniker*, IMoniker** ppmkPrefix) override {
    if (ppmkPrefix) *ppmkPrefix = nullptr;
    return E_NOTIMPL;
  }
  HRESULT RelativePathTo(IMoniker*, IMoniker** ppmkRelPath) override {
    if (ppmkRelPath) *ppmkRelPath = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* pchEaten, IMoniker** ppmkOut) override {
    if (pchEaten) *pchEaten = 0;
    if (ppmkOut) *ppmkOut = nullptr;
    return E_NOTIMPL;
  }
};

}  // namespace folio::net::detail
