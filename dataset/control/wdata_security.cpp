// The security plug-in named by SecurityID.
#include "core/wtext.h"
#include "wdata.h"

namespace folio::dataset {

HRESULT CPaxelWData::put_SecurityID(BSTR newVal) {
  if (core::WcsIEqualAscii(core::BstrView(newVal), m_securityId.view())) return S_OK;
  m_securityId = core::Bstr(core::BstrView(newVal));
  return S_OK;
}

}  // namespace folio::dataset
