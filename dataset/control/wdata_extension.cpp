// The extension property ExtProp and the command Do.
#include "wdata.h"

namespace folio::dataset {

// Not built yet.
HRESULT CPaxelWData::get_ExtProp(BSTR, VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_ExtProp(BSTR name, VARIANT param, BSTR newVal) {
  HRESULT hr = E_NOTIMPL;
  if (PutFrameProperty(name, param, newVal, &hr)) return hr;
  return E_NOTIMPL;
}
HRESULT CPaxelWData::Do(BSTR, VARIANT) { return E_NOTIMPL; }

}  // namespace folio::dataset
