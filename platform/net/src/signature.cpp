#include "net/signature.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "com/registry.h"
#include "core/crypto_library.h"
#include "core/wtext.h"

namespace folio::net {

namespace {

using core::CryptoLibrary;

// The objects are made only once the library is loaded.
const CryptoLibrary& Lib() { return *core::Crypto(); }

struct BioFree {
  void operator()(BIO* p) const { Lib().BIO_free_all(p); }
};
struct CmsFree {
  void operator()(CMS_ContentInfo* p) const { Lib().CMS_ContentInfo_free(p); }
};
struct StoreFree {
  void operator()(X509_STORE* p) const { Lib().X509_STORE_free(p); }
};
struct CertsFree {
  void operator()(STACK_OF(X509) * p) const { Lib().OPENSSL_sk_free(reinterpret_cast<OPENSSL_STACK*>(p)); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Cms = std::unique_ptr<CMS_ContentInfo, CmsFree>;
using Store = std::unique_ptr<X509_STORE, StoreFree>;

SignatureCheck Fail(HRESULT result, std::string reason) {
  SignatureCheck check;
  check.result = result;
  check.reason = std::move(reason);
  return check;
}

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The trusted publishers' certificates; false when none are configured.
bool TrustedStore(Store& store, std::string& reason) {
  std::u16string file;
  if (com::RegGetString(HKEY_LOCAL_MACHINE, kTrustSettingsKey, kTrustedPublishersValue, &file) != ERROR_SUCCESS ||
      file.empty()) {
    reason = "no publisher is trusted";
    return false;
  }
  bool ok = false;
  std::string pem = ReadFile(core::Utf16ToUtf8(file), ok);
  if (!ok) {
    reason = "the trusted publishers cannot be read";
    return false;
  }
  store.reset(Lib().X509_STORE_new());
  Bio bio(Lib().BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  int count = 0;
  while (X509* cert = Lib().PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    if (Lib().X509_STORE_add_cert(store.get(), cert) == 1) ++count;
    Lib().X509_free(cert);
  }
  if (count == 0) {
    reason = "no publisher is trusted";
    return false;
  }
  // The usage is checked by the signer's extended key usage below.
  Lib().X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  return true;
}

Cms ParseSignature(std::string_view signature) {
  Bio der(Lib().BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
  Cms cms(Lib().d2i_CMS_bio(der.get(), nullptr));
  if (!cms) {
    // The PEM form: its body is the DER form.
    Bio pem(Lib().BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* body = nullptr;
    long length = 0;
    if (Lib().PEM_read_bio(pem.get(), &name, &header, &body, &length) == 1) {
      const unsigned char* at = body;
      cms.reset(Lib().d2i_CMS_ContentInfo(nullptr, &at, length));
    }
    Lib().CRYPTO_free(name, OPENSSL_FILE, OPENSSL_LINE);
    Lib().CRYPTO_free(header, OPENSSL_FILE, OPENSSL_LINE);
    Lib().CRYPTO_free(body, OPENSSL_FILE, OPENSSL_LINE);
  }
  if (cms && Lib().OBJ_obj2nid(Lib().CMS_get0_type(cms.get())) != NID_pkcs7_signed) cms.reset();
  return cms;
}

bool VerifyWith(CMS_ContentInfo* cms, X509_STORE* store, std::string_view content, unsigned flags) {
  Bio data(Lib().BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  return Lib().CMS_verify(cms, nullptr, store, data.get(), nullptr, flags | CMS_BINARY | CMS_DETACHED) == 1;
}

std::string CommonName(X509* cert) {
  char name[256] = "";
  Lib().X509_NAME_get_text_by_NID(Lib().X509_get_subject_name(cert), NID_commonName, name, sizeof name);
  return name;
}

}  // namespace

SignatureCheck VerifyDetachedSignature(std::string_view content, std::string_view signature) {
  if (signature.empty()) return Fail(TRUST_E_NOSIGNATURE, "there is no signature");
  if (!core::Crypto()) return Fail(TRUST_E_PROVIDER_UNKNOWN, core::kCryptoMissing);
  const core::CryptoErrorScope errors(Lib());
  Store store;
  std::string reason;
  if (!TrustedStore(store, reason)) return Fail(TRUST_E_SUBJECT_NOT_TRUSTED, reason);
  Cms cms = ParseSignature(signature);
  if (!cms) return Fail(TRUST_E_NOSIGNATURE, "the signature is not a signature");
  // First the content against the signature alone, then the signer's chain.
  if (!VerifyWith(cms.get(), store.get(), content, CMS_NO_SIGNER_CERT_VERIFY))
    return Fail(TRUST_E_BAD_DIGEST, "the content is not what was signed");
  if (!VerifyWith(cms.get(), store.get(), content, 0))
    return Fail(CERT_E_UNTRUSTEDROOT, "the signer is not a trusted publisher");
  std::unique_ptr<STACK_OF(X509), CertsFree> signers(Lib().CMS_get0_signers(cms.get()));
  const auto* stack = reinterpret_cast<const OPENSSL_STACK*>(signers.get());
  SignatureCheck check;
  for (int i = 0; signers && i < Lib().OPENSSL_sk_num(stack); ++i) {
    X509* cert = static_cast<X509*>(Lib().OPENSSL_sk_value(stack, i));
    if ((Lib().X509_get_extension_flags(cert) & EXFLAG_XKUSAGE) &&
        !(Lib().X509_get_extended_key_usage(cert) & XKU_CODE_SIGN))
      return Fail(CERT_E_WRONG_USAGE, "the signer's certificate is not for code signing");
    if (check.signer.empty()) check.signer = CommonName(cert);
  }
  check.result = S_OK;
  return check;
}

SignatureCheck VerifyFileSignature(const std::string& path) {
  bool ok = false;
  std::string content = ReadFile(path, ok);
  if (!ok) return Fail(TRUST_E_NOSIGNATURE, "the file cannot be read");
  std::string signature = ReadFile(path + ".p7s", ok);
  if (!ok) return Fail(TRUST_E_NOSIGNATURE, "there is no signature");
  return VerifyDetachedSignature(content, signature);
}

std::u16string SignatureAddress(std::u16string_view address) { return std::u16string(address) + u".p7s"; }

}  // namespace folio::net
