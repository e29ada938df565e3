// The RSA step of the session-key scheme: a server's public key read from PEM
// text in memory, and public-key encipherment with PKCS#1 v1.5 padding.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/types.h"

struct evp_pkey_st;

namespace folio::common {

// One RSA public key, owned; made for one encipherment and dropped after it.
class CzOpenSSL_RSA {
 public:
  CzOpenSSL_RSA();
  ~CzOpenSSL_RSA();
  CzOpenSSL_RSA(const CzOpenSSL_RSA&) = delete;
  CzOpenSSL_RSA& operator=(const CzOpenSSL_RSA&) = delete;

  // Reads an RSA public key from PEM text: "BEGIN PUBLIC KEY"
  // (SubjectPublicKeyInfo) or "BEGIN RSA PUBLIC KEY" (PKCS#1). Text after the
  // PEM block, such as a terminating zero, is ignored. False for empty text,
  // text that holds no RSA public key, or a key of another algorithm; the
  // key loaded before (if any) is then kept.
  bool LoadPublicKey(std::string_view pem);

  // Size of the loaded key's modulus in bytes (256 for a 2048-bit key), or 0.
  int KeySize() const;

  // The enciphered block, as long as RSA made it (the key size), or nothing
  // without a key or when the data does not fit (more than KeySize() - 11
  // bytes).
  std::optional<std::vector<BYTE>> PublicEncrypt(std::span<const BYTE> data) const;

 private:
  struct KeyFree {
    void operator()(evp_pkey_st* key) const;
  };
  std::unique_ptr<evp_pkey_st, KeyFree> m_key;
};

}  // namespace folio::common
