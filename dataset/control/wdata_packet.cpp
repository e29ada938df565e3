// The server's error records of the last packet load.
#include "common/size_check.h"
#include "dataset/server_errors.h"
#include "wdata.h"

namespace folio::dataset {

namespace {
constexpr int kMaxErrorType = 256;
}  // namespace

// The type is matched in the system ANSI code page here, and the code and
// message come back from the page's.
HRESULT CPaxelWData::get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) {
  return ServerErrorCode(m_answer.ServerErrors(), ServerErrorType(core::BstrView(type), CP_ACP), index, m_codePage,
                         pVal);
}

HRESULT CPaxelWData::get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) {
  return ServerErrorMessage(m_answer.ServerErrors(), ServerErrorType(core::BstrView(type), CP_ACP), index,
                            m_codePage, pVal);
}

HRESULT CPaxelWData::get_SrvErrCount(BSTR type, LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (common::TxtCheckSizeOver(type, kMaxErrorType, u"SrvErrCount")) return S_OK;
  *pVal = CountServerErrors(m_answer.ServerErrors(), ServerErrorType(core::BstrView(type), m_codePage));
  return S_OK;
}

}  // namespace folio::dataset
