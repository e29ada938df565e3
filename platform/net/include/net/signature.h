// Signatures of downloaded code. Whatever is downloaded and then loaded or
// run (a cabinet, a library, an install document) carries a detached CMS
// signature beside it, at its address plus ".p7s" (DER or PEM), made by a
// publisher whose certificate chains to one of the trusted publisher
// certificates. Nothing is trusted until that setting names them.
//
// The setting: HKEY_LOCAL_MACHINE\SOFTWARE\Folio\Trust, value
// "TrustedPublishers" (REG_SZ), the path of a PEM file holding the trusted
// certificates (publishers or the authorities that issue theirs). The update
// manager's check of the installer's signer reads the same setting.
//
// A signing certificate that lists extended key usages must list code
// signing.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"

inline constexpr HRESULT TRUST_E_PROVIDER_UNKNOWN = FOLIO_HR(0x800B0001);
inline constexpr HRESULT TRUST_E_SUBJECT_NOT_TRUSTED = FOLIO_HR(0x800B0004);
inline constexpr HRESULT TRUST_E_NOSIGNATURE = FOLIO_HR(0x800B0100);
inline constexpr HRESULT CERT_E_UNTRUSTEDROOT = FOLIO_HR(0x800B0109);
inline constexpr HRESULT CERT_E_WRONG_USAGE = FOLIO_HR(0x800B0110);
inline constexpr HRESULT TRUST_E_BAD_DIGEST = FOLIO_HR(0x80096010);

namespace folio::net {

inline constexpr char16_t kTrustSettingsKey[] = u"SOFTWARE\\Folio\\Trust";
inline constexpr char16_t kTrustedPublishersValue[] = u"TrustedPublishers";

struct SignatureCheck {
  // S_OK; TRUST_E_NOSIGNATURE (no signature, or not one), TRUST_E_BAD_DIGEST
  // (the content is not what was signed), CERT_E_UNTRUSTEDROOT (the signer
  // does not chain to a trusted publisher), CERT_E_WRONG_USAGE (the signer's
  // certificate is not for code signing), TRUST_E_SUBJECT_NOT_TRUSTED (no
  // publisher is trusted at all), TRUST_E_PROVIDER_UNKNOWN (the cryptography
  // library is missing: nothing can be checked).
  HRESULT result = TRUST_E_NOSIGNATURE;
  std::string signer;  // the signer's common name, when verified
  std::string reason;  // for people, when not verified
  explicit operator bool() const { return result == S_OK; }
};

// Verifies a detached signature over the content.
SignatureCheck VerifyDetachedSignature(std::string_view content, std::string_view signature);
// Verifies a file by the signature beside it (its path plus ".p7s").
SignatureCheck VerifyFileSignature(const std::string& path);
// Where a file's signature is: its address plus ".p7s".
std::u16string SignatureAddress(std::u16string_view address);

}  // namespace folio::net
