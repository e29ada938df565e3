#include "dataset/security_codec.h"

#include "common/security_sink.h"

namespace folio::dataset {

void SecurityCodec::Bind(IQvSecurityCrypto* crypto) {
  m_ready = VARIANT_FALSE;
  m_crypto = crypto;
  VARIANT_BOOL ready = VARIANT_FALSE;
  if (m_crypto && SUCCEEDED(m_crypto->get_Ready(&ready))) m_ready = ready;
}

void SecurityCodec::Release() {
  m_crypto = nullptr;
  m_ready = VARIANT_FALSE;
}

bool SecurityCodec::Encode(std::string_view bytes, std::string& text) {
  if (!Ready() || !common::SecurityEncrypt(m_crypto.get(), bytes, text)) return false;
  if (size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  return true;
}

bool SecurityCodec::Decode(std::string_view text, std::string& bytes) {
  return Ready() && common::SecurityDecrypt(m_crypto.get(), text, bytes);
}

}  // namespace folio::dataset
