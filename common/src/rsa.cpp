#include "common/rsa.h"

#include "core/crypto_library.h"

namespace folio::common {
namespace {

// Keys and contexts are made only once the library is loaded.
const core::CryptoLibrary& Lib() { return *core::Crypto(); }

struct DecoderFree {
  void operator()(OSSL_DECODER_CTX* ctx) const { Lib().OSSL_DECODER_CTX_free(ctx); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { Lib().EVP_PKEY_CTX_free(ctx); }
};


}  // namespace

void CzOpenSSL_RSA::KeyFree::operator()(evp_pkey_st* key) const { Lib().EVP_PKEY_free(key); }

CzOpenSSL_RSA::CzOpenSSL_RSA() = default;
CzOpenSSL_RSA::~CzOpenSSL_RSA() = default;

bool CzOpenSSL_RSA::LoadPublicKey(std::string_view pem) {
  if (pem.empty() || !core::Crypto()) return false;
  const core::CryptoErrorScope errors(Lib());
  EVP_PKEY* key = nullptr;
  // The decoder takes either PEM form of an RSA public key and nothing but RSA.
  std::unique_ptr<OSSL_DECODER_CTX, DecoderFree> decoder(Lib().OSSL_DECODER_CTX_new_for_pkey(
      &key, "PEM", nullptr, "RSA", OSSL_KEYMGMT_SELECT_PUBLIC_KEY, nullptr, nullptr));
  if (!decoder) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(pem.data());
  size_t length = pem.size();
  if (Lib().OSSL_DECODER_from_data(decoder.get(), &data, &length) != 1 || key == nullptr) {
    Lib().EVP_PKEY_free(key);
    return false;
  }
  m_key.reset(key);
  return true;
}

int CzOpenSSL_RSA::KeySize() const { return m_key ? Lib().EVP_PKEY_get_size(m_key.get()) : 0; }

std::optional<std::vector<BYTE>> CzOpenSSL_RSA::PublicEncrypt(std::span<const BYTE> data) const {
  if (!m_key) return std::nullopt;
  const core::CryptoErrorScope errors(Lib());
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(Lib().EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr));
  if (!ctx || Lib().EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      Lib().EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
    return std::nullopt;
  size_t outLength = 0;
  if (Lib().EVP_PKEY_encrypt(ctx.get(), nullptr, &outLength, data.data(), data.size()) != 1) return std::nullopt;
  std::vector<BYTE> out(outLength, 0);
  if (Lib().EVP_PKEY_encrypt(ctx.get(), out.data(), &outLength, data.data(), data.size()) != 1 || outLength == 0)
    return std::nullopt;
  out.resize(outLength);
  return out;
}

}  // namespace folio::common
