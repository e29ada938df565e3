// Class factories: how an in-process server hands out new objects of a class.
#pragma once

#include "com/object.h"
#include "core/unknown.h"

struct IClassFactory : IUnknown {
  FOLIO_IID("00000001-0000-0000-C000-000000000046");
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  // Keeps the server's library loaded while locked.
  virtual HRESULT LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

namespace folio::com {

// The factory of a class T made with Object<...> (default-constructible).
template <class T>
class ClassFactory final : public Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return T::template CreateInstance<T>(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) LockModule();
    else UnlockModule();
    return S_OK;
  }
};

}  // namespace folio::com
