// The server's error records of the last packet load.
#include "common/server_errors.h"
#include "wdata.h"

namespace folio::dataset {

// The type is matched in the system ANSI code page here, and the code and
// message come back from the page's.
HRESULT CPaxelWData::get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) {
  return common::SrvErrCode(m_answer.ServerErrors(), type, index, m_codePage, pVal);
}

HRESULT CPaxelWData::get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) {
  return common::SrvErrMsg(m_answer.ServerErrors(), type, index, m_codePage, pVal);
}

HRESULT CPaxelWData::get_SrvErrCount(BSTR type, LONG* pVal) {
  return common::SrvErrCount(m_answer.ServerErrors(), type, m_codePage, pVal);
}

}  // namespace folio::dataset
