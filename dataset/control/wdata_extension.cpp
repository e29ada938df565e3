// The extension property ExtProp and the command Do.
#include "wdata.h"

namespace folio::dataset {

// Not built yet.
HRESULT CPaxelWData::get_ExtProp(BSTR, VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::put_ExtProp(BSTR, VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWData::Do(BSTR, VARIANT) { return E_NOTIMPL; }

}  // namespace folio::dataset
