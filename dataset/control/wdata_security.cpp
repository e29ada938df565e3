// The security plug-in named by SecurityID: found on the page and bound
// when the name changes; its crypto interface encodes the EncodeColumns
// columns of the data set's buffers while it says it is ready.
#include "core/wtext.h"
#include "wdata.h"
#include "win/msgbox.h"

namespace folio::dataset {

HRESULT CPaxelWData::put_SecurityID(BSTR newVal) {
  if (core::WcsIEqualAscii(core::BstrView(newVal), m_securityId.view())) return S_OK;
  m_securityId = core::Bstr(core::BstrView(newVal));
  if (m_security) {
    m_securityCodec.Release();
    m_security->Connect(this, m_securityId.get(), 0);
    m_securityCodec.Bind(m_security->Crypto());
    m_buffer.codec = &m_securityCodec;
  }
  if (m_securityCodec.ReadyFlag() != VARIANT_FALSE) return S_OK;
  MessageBoxW(nullptr, m_security ? u"Failed to init PaxelSecurity !" : u"Failed to Create instance PaxelSecurity !",
              u"PaxelDataset", MB_OK);
  return S_OK;
}

HRESULT CPaxelWData::OnSecurityNotify(LONG) { return S_OK; }

// When the data set goes: the crypto interface first, then the sink leaves
// the plug-in and drops the data set's reference to it.
void CPaxelWData::ReleaseSecurity() {
  m_buffer.codec = nullptr;
  m_securityCodec.Release();
  if (common::CPaxelSecurity* security = m_security.Detach()) security->Disconnect();
}

}  // namespace folio::dataset
