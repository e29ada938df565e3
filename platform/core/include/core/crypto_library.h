// OpenSSL's libcrypto, loaded when a signature, a key or a random number is
// first needed rather than with the program: most runs need none, and a
// linked libcrypto is loaded, relocated and started at every start.
#pragma once

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "core/system_library.h"

namespace folio::core {

// The calls the program makes, each by its own name.
#define FOLIO_CRYPTO_CALLS(X)                                                                                   \
  X(BIO_free_all) X(BIO_new_mem_buf) X(CMS_ContentInfo_free) X(CMS_get0_signers) X(CMS_get0_type)             \
  X(CMS_verify) X(CRYPTO_free) X(d2i_CMS_bio) X(d2i_CMS_ContentInfo) X(ERR_clear_error) X(ERR_pop_to_mark)     \
  X(ERR_set_mark) X(EVP_PKEY_CTX_free) X(EVP_PKEY_CTX_new_from_pkey) X(EVP_PKEY_CTX_set_rsa_padding)           \
  X(EVP_PKEY_encrypt) X(EVP_PKEY_encrypt_init) X(EVP_PKEY_free) X(EVP_PKEY_get_size) X(OBJ_obj2nid)            \
  X(OPENSSL_sk_free) X(OPENSSL_sk_num) X(OPENSSL_sk_value) X(OSSL_DECODER_CTX_free)                           \
  X(OSSL_DECODER_CTX_new_for_pkey) X(OSSL_DECODER_from_data) X(PEM_read_bio) X(PEM_read_bio_X509) X(RAND_bytes) \
  X(X509_free) X(X509_get_extended_key_usage) X(X509_get_extension_flags) X(X509_get_subject_name)              \
  X(X509_NAME_get_text_by_NID) X(X509_STORE_add_cert) X(X509_STORE_free) X(X509_STORE_new)                     \
  X(X509_STORE_set_purpose)

struct CryptoLibrary {
  FOLIO_CRYPTO_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The library, loaded once and kept; null when it cannot be loaded or
// lacks a call (the reason on standard error).
const CryptoLibrary* Crypto();

// Leaves the thread's OpenSSL error queue as it found it: what a failed
// check or a refused key queued must not show up later as a stale error in
// another OpenSSL user of the thread (TLS downloads). Only for a loaded
// library.
class CryptoErrorScope {
 public:
  explicit CryptoErrorScope(const CryptoLibrary& lib) : m_lib(lib) { m_lib.ERR_set_mark(); }
  ~CryptoErrorScope() { m_lib.ERR_pop_to_mark(); }
  CryptoErrorScope(const CryptoErrorScope&) = delete;
  CryptoErrorScope& operator=(const CryptoErrorScope&) = delete;

 private:
  const CryptoLibrary& m_lib;
};

// What a feature reports when the library is missing.
inline constexpr char kCryptoMissing[] = "the cryptography library (libcrypto) is not available";

}  // namespace folio::core
