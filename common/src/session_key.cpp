#include "common/session_key.h"

#include <cstdio>

#include "common/base64.h"
#include "common/rsa.h"
#include "common/seed_ecb.h"
#include "core/crypto_library.h"

namespace folio::common {

std::string FormatSessionKey(DWORD first, WORD second, WORD third) {
  char text[kSessionKeyLength + 1];
  std::snprintf(text, sizeof text, "%8X%4X%4X", static_cast<unsigned>(first), static_cast<unsigned>(second),
                static_cast<unsigned>(third));
  return std::string(text, kSessionKeyLength);
}

std::optional<std::string> MakeSessionKey() {
  BYTE random[8];
  const core::CryptoLibrary* crypto = core::Crypto();
  if (!crypto || crypto->RAND_bytes(random, sizeof random) != 1) return std::nullopt;
  const DWORD first = (DWORD{random[0]} << 24) | (DWORD{random[1]} << 16) | (DWORD{random[2]} << 8) | DWORD{random[3]};
  const WORD second = static_cast<WORD>((random[4] << 8) | random[5]);
  const WORD third = static_cast<WORD>((random[6] << 8) | random[7]);
  return FormatSessionKey(first, second, third);
}

std::optional<std::string> EncryptSessionKey(std::string_view sessionKey, std::string_view rsaPublicKeyPem) {
  CzOpenSSL_RSA rsa;
  if (!rsa.LoadPublicKey(rsaPublicKeyPem)) return std::nullopt;
  auto enciphered = rsa.PublicEncrypt(std::span(reinterpret_cast<const BYTE*>(sessionKey.data()), sessionKey.size()));
  if (!enciphered || enciphered->empty()) return std::nullopt;
  return Base64Encode(*enciphered);
}

EncipheredLoadRequest PrepareEncipheredLoad(std::u16string_view encryptMethod, std::string_view rsaPublicKeyPem) {
  EncipheredLoadRequest request;
  auto key = MakeSessionKey();
  if (!key) return request;
  request.sessionKey = std::move(*key);
  if (encryptMethod != kSessionKeyMethod) {
    request.status = EncipheredLoadStatus::kUnsupportedMethod;
    return request;
  }
  auto enciphered = EncryptSessionKey(request.sessionKey, rsaPublicKeyPem);
  if (!enciphered) {
    request.status = EncipheredLoadStatus::kBadPublicKey;
    return request;
  }
  request.urlAddition = "&disposition=encryptdataset&Sessionkey=" + *enciphered;
  request.status = EncipheredLoadStatus::kReady;
  return request;
}

std::vector<BYTE> EncipherSessionBody(std::string_view sessionKey, std::span<const BYTE> plain) {
  const std::string text = Base64Encode(plain);
  return SeedEncryptBuffer(sessionKey, std::span(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

std::optional<std::vector<BYTE>> DecipherSessionBody(std::string_view sessionKey, std::span<BYTE> body) {
  if (!SeedDecryptBuffer(sessionKey, body)) return std::nullopt;
  return Base64Decode(std::span<const BYTE>(body)).bytes;
}

}  // namespace folio::common
