// How a post protects and shrinks what it sends, and reads back what the
// server protected: the data part compressed (zlib level 9), enciphered
// with SEED under the post's session key (UseEncrypt) or by the page's
// security plug-in (PacketSecurity); the parameters written for either;
// the enciphered answer bodies read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/security_interfaces.h"
#include "core/types.h"

namespace folio::transaction {

// The whole data deflated at level 9 into an output sized by deflateBound,
// so that no input is too large to fit; nothing when the stream cannot be
// made or does not finish (never a part cut short).
std::optional<std::string> CompressData(std::string_view data);

// UseEncrypt: the Base64 text of the data, SEED-enciphered under the
// session key (padded to 16 bytes, the last byte telling how many were
// added). Nothing without a session key.
std::optional<std::string> EncryptSeed(std::string_view sessionKey, std::string_view data);

// PacketSecurity: the Base64 text of the data enciphered by the plug-in
// (mode 2), then deflated. Nothing when the plug-in fails or is missing.
std::optional<std::string> EncryptByPlugin(IQvSecurityCrypto* crypto, std::string_view data);

// A new session-key text, from a cryptographic random source.
std::optional<std::string> NewSessionKey();
// The session key RSA-enciphered with the page's public key (PEM) and
// Base64-encoded, as long as the key's size makes it.
std::optional<std::string> EncryptSessionKey(std::string_view sessionKey, std::string_view rsaPublicKeyPem);

// Parameters "a=1,b=2" (split at "," and "=", backslash escapes, double
// quotes grouping) written again as "a = 1, b = 2", not enciphered. Nothing
// for an item with more than one "=".
std::optional<std::string> FormatParameters(std::string_view parameters, UINT codePage);
// The same walk with every value (and its terminating zero) enciphered by
// the plug-in: "a=<text>, b=<text>". Nothing when an item or the plug-in
// fails.
std::optional<std::string> EncodeParametersByPlugin(IQvSecurityCrypto* crypto, std::string_view parameters,
                                                    UINT codePage);

// An enciphered answer body (already inflated) read back: SEED under the
// session key with UseEncrypt, else the plug-in's decipher; then Base64.
struct DecipheredBody {
  std::string bytes;
  int error = 0;  // 51021 "Cannot Decrypt data.", 51031 "Cannot Base64 Decode."
};
DecipheredBody DecipherAnswerBody(bool useEncrypt, std::string_view sessionKey, IQvSecurityCrypto* crypto,
                                  std::string_view body);

}  // namespace folio::transaction
