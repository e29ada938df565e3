// IDispatch for objects that describe no type information: scripts and
// components find their members by name and try them.
#pragma once

#include "com/object.h"
#include "core/unknown.h"

namespace folio::script::detail {

// `I` is IDispatch or an interface built on it (IDispatchEx).
template <class I = IDispatch>
class UntypedDispatch : public I {
 public:
  using folio_interfaces = folio::com::Interfaces<I>;

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }

 protected:
  ~UntypedDispatch() = default;
};

}  // namespace folio::script::detail
