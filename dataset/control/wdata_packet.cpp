// The server's error records of the last packet load.
#include "wdata.h"

namespace folio::dataset {

// Not built yet.
HRESULT CPaxelWData::get_SrvErrCode(BSTR, LONG, VARIANT*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_SrvErrMsg(BSTR, LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CPaxelWData::get_SrvErrCount(BSTR, LONG*) { return E_NOTIMPL; }

}  // namespace folio::dataset
