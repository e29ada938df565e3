// What a server does with what the controls encipher, done with OpenSSL
// alone, so that tests check the controls' bytes against an independent
// implementation: the RSA private key's decipherment of a session key, and
// SEED-ECB without padding.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace folio::common::test {

inline std::optional<std::string> PrivateDecrypt(const char* privatePem, const std::vector<BYTE>& enciphered) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(privatePem, -1), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                          EVP_PKEY_free);
  if (!key) return std::nullopt;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  EVP_PKEY_CTX_free);
  if (EVP_PKEY_decrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
    return std::nullopt;
  std::vector<BYTE> out(EVP_PKEY_get_size(key.get()));
  size_t length = out.size();
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &length, enciphered.data(), enciphered.size()) != 1) return std::nullopt;
  return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

// OpenSSL's SEED lives in its legacy provider; a library context of our own
// keeps the providers loaded here away from the rest of the program.
// Nothing when the provider or the cipher is missing, or the data is not
// whole blocks.
inline std::optional<std::vector<BYTE>> OpenSslSeedEcb(bool encrypt, const BYTE (&key)[16],
                                                       const std::vector<BYTE>& data) {
  std::unique_ptr<OSSL_LIB_CTX, decltype(&OSSL_LIB_CTX_free)> libctx(OSSL_LIB_CTX_new(), OSSL_LIB_CTX_free);
  if (!libctx) return std::nullopt;
  std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)> legacy(OSSL_PROVIDER_load(libctx.get(), "legacy"),
                                                                         OSSL_PROVIDER_unload);
  std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)> base(OSSL_PROVIDER_load(libctx.get(), "default"),
                                                                       OSSL_PROVIDER_unload);
  std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(libctx.get(), "SEED-ECB", nullptr),
                                                                 EVP_CIPHER_free);
  if (!legacy || !cipher) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), key, nullptr, encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  std::vector<BYTE> out(data.size() + 16);
  int written = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(written + tail));
  return out;
}

}  // namespace folio::common::test
