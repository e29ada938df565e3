// The data header: columns declared by text, and read back as text.
#include "wdata.h"

namespace folio::dataset {

// Not built yet.
HRESULT CPaxelWData::SetDataHeader(BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_DataHeader(BSTR*) { return E_NOTIMPL; }

}  // namespace folio::dataset
