// Protecting a post: the page's security plug-in, made ready at each post
// that asks for it, and the session key of UseEncrypt, sent RSA-enciphered
// with the page's public key.
#include "core/codepage.h"
#include "transaction/request_security.h"
#include "win/msgbox.h"
#include "wtr.h"

namespace folio::transaction {

void CPaxelWTR::PreparePlugin() {
  m_crypto = nullptr;
  m_pluginReady = false;
  if (!m_security) {
    MessageBoxW(nullptr, u"Failed to Create instance PaxelSecurity!", u"PaxelTR", MB_OK);
    return;
  }
  // Each post finds the plug-in anew.
  m_security->Connect(this, m_securityId.get(), 0);
  m_crypto = m_security->Crypto();
  VARIANT_BOOL ready = VARIANT_FALSE;
  m_pluginReady = m_crypto && SUCCEEDED(m_crypto->get_Ready(&ready)) && ready == VARIANT_TRUE;
  if (!m_pluginReady) MessageBoxW(nullptr, u"Failed to init PaxelSecurity!", u"PaxelTR", MB_OK);
}

void CPaxelWTR::PrepareSessionKey() {
  m_sessionKey.clear();
  m_encipheredSessionKey.reset();
  auto key = NewSessionKey();
  if (!key) return;
  m_sessionKey = std::move(*key);
  m_encipheredSessionKey = EncryptSessionKey(m_sessionKey, core::ToNarrow(m_rsapk.view(), m_codePage));
}

}  // namespace folio::transaction
