// The session-key scheme of enciphered data-set loads and transactions: a
// fresh 16-character key text per load or post, sent to the server
// RSA-enciphered and Base64-encoded; bodies travel as Base64 text enciphered
// with SEED under that key (the key text XOR SessionKeyMask()).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::common {

inline constexpr size_t kSessionKeyLength = 16;

// "%8X%4X%4X": upper-case hexadecimal, each field right-aligned and padded
// with blanks, not zeros; always 16 characters.
std::string FormatSessionKey(DWORD first, WORD second, WORD third);

// A new session-key text in that form, its 64 bits (the most the form holds)
// drawn from the system's cryptographic random source. Nothing when the
// source fails.
std::optional<std::string> MakeSessionKey();

// RSA-enciphers the bytes of the key text (no terminator) with the PEM public
// key, PKCS#1 v1.5 padding, and Base64-encodes the whole enciphered block, as
// long as RSA made it: 344 characters ending in "==" for a 2048-bit key.
// Nothing when the key cannot be read or the encipherment gives nothing.
std::optional<std::string> EncryptSessionKey(std::string_view sessionKey, std::string_view rsaPublicKeyPem);

// The only EncryptMethod the scheme knows (letter case counts).
inline constexpr std::u16string_view kSessionKeyMethod = u"SEED";

enum class EncipheredLoadStatus {
  kReady,              // urlAddition is set
  kUnsupportedMethod,  // EncryptMethod is not "SEED"
  kBadPublicKey,       // RSAPK could not encipher the key
  kNoSessionKey,       // the random source failed; nothing could be sent
};

struct EncipheredLoadRequest {
  // Replaces the data set's session key whatever the status: the key is made
  // before the checks.
  std::string sessionKey;
  // "&disposition=encryptdataset&Sessionkey=" and the enciphered key,
  // appended to the request URL as it is (Base64 is not URL-escaped).
  std::string urlAddition;
  EncipheredLoadStatus status = EncipheredLoadStatus::kNoSessionKey;
};

// What a data set's Reset with UseEncrypt does before it loads: a new key,
// its enciphered form, then the EncryptMethod check before the RSAPK check.
EncipheredLoadRequest PrepareEncipheredLoad(std::u16string_view encryptMethod, std::string_view rsaPublicKeyPem);

// A body in its enciphered travelling form: the Base64 text of the plain
// bytes, SEED-enciphered under the session key (SeedEncryptBuffer's padding).
std::vector<BYTE> EncipherSessionBody(std::string_view sessionKey, std::span<const BYTE> plain);

// The reverse: deciphers body in place, then decodes the Base64 text (the
// padding is skipped by the decoder). Nothing, with body unchanged, when its
// length is 0 or not a multiple of 16 (the caller's "Cannot Decrypt data.").
std::optional<std::vector<BYTE>> DecipherSessionBody(std::string_view sessionKey, std::span<BYTE> body);

}  // namespace folio::common
