// A publisher for tests, made when the test runs: a certificate authority
// and a publisher certificate it issued (for code signing unless asked
// otherwise), both with new keys; detached signatures made with them; and
// the trust setting pointed at the authority. No key outlives the test.
#pragma once

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "com/registry.h"
#include "core/wtext.h"
#include "net/signature.h"

namespace folio::net::testing {

class TestSigner {
 public:
  // `usage`: the publisher certificate's extended key usage ("codeSigning",
  // "serverAuth", or empty for none listed).
  explicit TestSigner(const std::string& publisher = "Folio Test Publisher", const std::string& usage = "codeSigning")
      : m_authorityKey(EVP_EC_gen("P-256")), m_publisherKey(EVP_EC_gen("P-256")) {
    m_authority.reset(MakeCert("Folio Test Authority", m_authorityKey.get(), nullptr, m_authorityKey.get(), true, ""));
    m_publisher.reset(MakeCert(publisher, m_publisherKey.get(), m_authority.get(), m_authorityKey.get(), false, usage));
  }

  // A detached signature (DER) of the content.
  std::string Sign(std::string_view content) const {
    BIO* data = BIO_new_mem_buf(content.data(), static_cast<int>(content.size()));
    CMS_ContentInfo* cms =
        CMS_sign(m_publisher.get(), m_publisherKey.get(), nullptr, data, CMS_BINARY | CMS_DETACHED);
    BIO_free(data);
    BIO* out = BIO_new(BIO_s_mem());
    i2d_CMS_bio(out, cms);
    CMS_ContentInfo_free(cms);
    std::string der = Contents(out);
    BIO_free(out);
    return der;
  }
  // Writes the signature of a file beside it (its path plus ".p7s").
  void SignFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path + ".p7s", std::ios::binary) << Sign(content);
  }
  std::string AuthorityPem() const { return Pem(m_authority.get()); }
  std::string PublisherPem() const { return Pem(m_publisher.get()); }
  // Makes this signer's authority the trusted publishers (a PEM file at
  // `pemPath`, named in the setting of the current registry).
  void Trust(const std::string& pemPath) const {
    std::ofstream(pemPath, std::ios::binary) << AuthorityPem();
    com::RegSetString(HKEY_LOCAL_MACHINE, kTrustSettingsKey, kTrustedPublishersValue, core::Utf8ToUtf16(pemPath));
  }

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
  };

  static std::string Contents(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(n));
  }
  static std::string Pem(X509* cert) {
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, cert);
    std::string pem = Contents(out);
    BIO_free(out);
    return pem;
  }
  static void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  static X509* MakeCert(const std::string& name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                        const std::string& usage) {
    static long serial = 1;
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(name.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    AddExtension(cert, issuer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE");
    AddExtension(cert, issuer, NID_key_usage, authority ? "keyCertSign,cRLSign" : "digitalSignature");
    if (!usage.empty()) AddExtension(cert, issuer, NID_ext_key_usage, usage.c_str());
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
  }

  std::unique_ptr<EVP_PKEY, KeyFree> m_authorityKey;
  std::unique_ptr<EVP_PKEY, KeyFree> m_publisherKey;
  std::unique_ptr<X509, CertFree> m_authority;
  std::unique_ptr<X509, CertFree> m_publisher;
};

}  // namespace folio::net::testing
