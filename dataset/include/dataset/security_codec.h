// The security plug-in as the data set's buffer uses it: the plug-in's
// crypto interface, found when SecurityID was assigned, and what the plug-in
// answered then to whether it is ready. Encoded columns go through it only
// while that answer is TRUE.
#pragma once

#include "com/ptr.h"
#include "common/security_interfaces.h"
#include "dataset/buffer_context.h"

namespace folio::dataset {

class SecurityCodec final : public IValueCodec {
 public:
  // Takes the crypto interface (null: none) and asks it whether it is ready.
  void Bind(IQvSecurityCrypto* crypto);
  void Release();
  IQvSecurityCrypto* Crypto() const { return m_crypto.get(); }
  VARIANT_BOOL ReadyFlag() const { return m_ready; }

  bool Ready() override { return m_crypto && m_ready == VARIANT_TRUE; }
  // The plug-in's text, up to a terminating zero it may have included.
  bool Encode(std::string_view bytes, std::string& text) override;
  bool Decode(std::string_view text, std::string& bytes) override;

 private:
  com::ComPtr<IQvSecurityCrypto> m_crypto;
  VARIANT_BOOL m_ready = VARIANT_FALSE;
};

}  // namespace folio::dataset
