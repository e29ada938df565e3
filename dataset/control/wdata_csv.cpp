// Rows in and out as comma-separated text.
#include "wdata.h"

namespace folio::dataset {

// Not built yet.
HRESULT CPaxelWData::ImportData(BSTR) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_ExportData(LONG, LONG, VARIANT_BOOL, BSTR*) { return E_NOTIMPL; }

}  // namespace folio::dataset
