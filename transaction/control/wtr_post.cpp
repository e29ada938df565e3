// Post and the server's error lines of its answer.
#include "wtr.h"

namespace folio::transaction {

HRESULT CPaxelWTR::Post() { return E_NOTIMPL; }

HRESULT CPaxelWTR::get_SrvErrCode(BSTR, LONG, VARIANT* pVal) { return pVal ? E_NOTIMPL : E_POINTER; }
HRESULT CPaxelWTR::get_SrvErrMsg(BSTR, LONG, BSTR* pVal) { return pVal ? E_NOTIMPL : E_POINTER; }
HRESULT CPaxelWTR::get_SrvErrCount(BSTR, LONG* pVal) { return pVal ? E_NOTIMPL : E_POINTER; }

}  // namespace folio::transaction
