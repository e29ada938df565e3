#include "common/session_key.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <set>

#include "common/base64.h"
#include "common/crypto_settings.h"
#include "common/rsa.h"
#include "common/seed_ecb.h"
#include "crypto_checks.h"
#include "rsa_test_keys.h"

using namespace folio::common;
namespace keys = folio::common::test;
using folio::common::test::PrivateDecrypt;

namespace {

// Blanks, then at least one upper-case hexadecimal digit, then nothing else.
bool IsRightAlignedHex(std::string_view field) {
  const size_t digits = field.find_first_not_of(' ');
  if (digits == std::string_view::npos) return false;
  return field.substr(digits).find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

std::span<const BYTE> Bytes(std::string_view text) {
  return std::span(reinterpret_cast<const BYTE*>(text.data()), text.size());
}

}  // namespace

TEST(SessionKey, FormatsThreeFieldsInHexPaddedWithBlanks) {
  struct Case {
    DWORD first;
    WORD second, third;
    const char* text;
  };
  const Case cases[] = {
      {0x1A2B3C4D, 0xABCD, 0xEF01, "1A2B3C4DABCDEF01"},
      {0x00ABCDEF, 0x0123, 0x4567, "  ABCDEF 1234567"},
      {0, 0, 0, "       0   0   0"},
      {0xFFFFFFFF, 0xFFFF, 0x000F, "FFFFFFFFFFFF   F"},
  };
  for (const auto& c : cases) {
    const std::string key = FormatSessionKey(c.first, c.second, c.third);
    EXPECT_EQ(key, c.text);
    EXPECT_EQ(key.size(), kSessionKeyLength);
  }
}

TEST(SessionKey, NewKeysHaveTheFormAndDoNotRepeat) {
  std::set<std::string> seen;
  std::set<char> thirdFieldLeads;
  for (int i = 0; i < 200; ++i) {
    auto key = MakeSessionKey();
    ASSERT_TRUE(key);
    ASSERT_EQ(key->size(), kSessionKeyLength);
    const std::string_view text(*key);
    EXPECT_TRUE(IsRightAlignedHex(text.substr(0, 8)) && IsRightAlignedHex(text.substr(8, 4)) &&
                IsRightAlignedHex(text.substr(12, 4)))
        << *key;
    seen.insert(*key);
    thirdFieldLeads.insert((*key)[12]);
  }
  EXPECT_EQ(seen.size(), 200u);
  // All 64 bits are random: a GUID's third field would always lead with
  // its version digit "4" (and give about 60 random bits).
  EXPECT_GT(thirdFieldLeads.size(), 8u);
}

TEST(SessionKey, EnciphersWithTheServersPublicKeyForItsPrivateKey) {
  const std::string key = "  ABCDEF 1234567";
  auto text = EncryptSessionKey(key, keys::kPublic2048);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 344u);
  EXPECT_EQ(text->substr(342), "==");
  auto decoded = Base64Decode(std::string_view(*text));
  EXPECT_FALSE(decoded.badCharacter);
  ASSERT_EQ(decoded.bytes.size(), 256u);
  EXPECT_EQ(PrivateDecrypt(keys::kPrivate2048, decoded.bytes), key);

  // PKCS#1 v1.5 padding is randomised: the same key never gives the same text.
  EXPECT_NE(EncryptSessionKey(key, keys::kPublic2048), text);
}

// The whole enciphered block is encoded, whatever the key size: a fixed 256
// bytes would read past a 1024-bit key's block and cut a 4096-bit key's.
TEST(SessionKey, EncodesTheBlockRsaMadeForEveryKeySize) {
  struct Case {
    const char* publicPem;
    const char* privatePem;
    size_t blockBytes, textLength;
  };
  const Case cases[] = {
      {keys::kPublic1024, keys::kPrivate1024, 128, 172},
      {keys::kPublic2048, keys::kPrivate2048, 256, 344},
      {keys::kPublic2048Pkcs1, keys::kPrivate2048, 256, 344},
      {keys::kPublic4096, keys::kPrivate4096, 512, 684},
  };
  for (const auto& c : cases) {
    auto key = MakeSessionKey();
    ASSERT_TRUE(key);
    auto text = EncryptSessionKey(*key, c.publicPem);
    ASSERT_TRUE(text) << c.blockBytes;
    EXPECT_EQ(text->size(), c.textLength);
    auto block = Base64Decode(std::string_view(*text)).bytes;
    EXPECT_EQ(block.size(), c.blockBytes);
    EXPECT_EQ(PrivateDecrypt(c.privatePem, block), *key) << c.blockBytes;
  }
}

TEST(SessionKey, RefusesTextsThatHoldNoRsaPublicKey) {
  const std::string truncated = std::string(keys::kPublic2048).substr(0, 200);
  const std::string withTerminator = std::string(keys::kPublic2048) + '\0';
  for (std::string_view pem : {std::string_view(""), std::string_view("not a key"), std::string_view(truncated),
                               std::string_view(keys::kPublicEc)}) {
    EXPECT_FALSE(EncryptSessionKey("0123456789ABCDEF", pem)) << pem;
    // A refused key leaves nothing behind on the thread's OpenSSL error queue.
    EXPECT_EQ(ERR_peek_error(), 0u);
  }
  // The length handed over may count the text's terminating zero.
  EXPECT_TRUE(EncryptSessionKey("0123456789ABCDEF", withTerminator));
}

TEST(SessionKey, RsaWrapperKeepsItsKeyWhenALaterLoadFails) {
  CzOpenSSL_RSA rsa;
  EXPECT_EQ(rsa.KeySize(), 0);
  EXPECT_FALSE(rsa.PublicEncrypt(Bytes("0123456789ABCDEF")));
  ASSERT_TRUE(rsa.LoadPublicKey(keys::kPublic1024));
  EXPECT_FALSE(rsa.LoadPublicKey("garbage"));
  EXPECT_EQ(rsa.KeySize(), 128);
  // PKCS#1 v1.5 takes at most the key size less 11 bytes.
  EXPECT_TRUE(rsa.PublicEncrypt(std::vector<BYTE>(117, 'x')));
  EXPECT_FALSE(rsa.PublicEncrypt(std::vector<BYTE>(118, 'x')));
}

TEST(EncipheredLoad, BuildsTheRequestAdditionOrSaysWhyNot) {
  auto ready = PrepareEncipheredLoad(u"SEED", keys::kPublic2048);
  ASSERT_EQ(ready.status, EncipheredLoadStatus::kReady);
  ASSERT_EQ(ready.sessionKey.size(), kSessionKeyLength);
  const std::string prefix = "&disposition=encryptdataset&Sessionkey=";
  ASSERT_EQ(ready.urlAddition.substr(0, prefix.size()), prefix);
  const std::string enciphered = ready.urlAddition.substr(prefix.size());
  EXPECT_EQ(enciphered.size(), 344u);
  EXPECT_EQ(PrivateDecrypt(keys::kPrivate2048, Base64Decode(std::string_view(enciphered)).bytes), ready.sessionKey);

  // The key is replaced even when the load goes no further; the method is
  // checked before the public key.
  for (auto [method, pem, status] : {std::tuple{u"seed", keys::kPublic2048, EncipheredLoadStatus::kUnsupportedMethod},
                                     std::tuple{u"", "bad", EncipheredLoadStatus::kUnsupportedMethod},
                                     std::tuple{u"SEED", "bad", EncipheredLoadStatus::kBadPublicKey}}) {
    auto request = PrepareEncipheredLoad(method, pem);
    EXPECT_EQ(request.status, status);
    EXPECT_EQ(request.sessionKey.size(), kSessionKeyLength);
    EXPECT_NE(request.sessionKey, ready.sessionKey);
    EXPECT_TRUE(request.urlAddition.empty());
  }
}

TEST(SessionBody, PadsTheBase64TextToWholeBlocksWithTheCountInTheLastByte) {
  const std::string key = "1A2B3C4DABCDEF01";
  std::vector<BYTE> plain(32);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<BYTE>(i * 7);

  auto body = EncipherSessionBody(key, plain);
  ASSERT_EQ(body.size(), 48u);  // 32 bytes -> 44 Base64 characters -> 3 blocks

  auto opened = body;
  ASSERT_TRUE(SeedDecryptEcb(SeedKeyFromText(key, SessionKeyMask()), opened));
  const std::string text = Base64Encode(plain);
  ASSERT_EQ(text.size(), 44u);
  EXPECT_EQ(std::string(opened.begin(), opened.begin() + 44), text);
  EXPECT_EQ(std::vector<BYTE>(opened.begin() + 44, opened.end()), (std::vector<BYTE>{0, 0, 0, 4}));

  EXPECT_EQ(DecipherSessionBody(key, body), plain);
}

TEST(SessionBody, RoundTripsEveryShapeAndRefusesPartialBlocks) {
  const std::string key = "       0   0   0";
  for (size_t length : {0u, 1u, 2u, 3u, 11u, 12u, 13u, 100u, 1000u}) {
    std::vector<BYTE> plain(length);
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<BYTE>(0xFF - i);
    auto body = EncipherSessionBody(key, plain);
    EXPECT_EQ(body.size() % 16, 0u);
    if (body.empty()) {
      EXPECT_FALSE(DecipherSessionBody(key, body)) << length;
      continue;
    }
    auto reopened = body;
    EXPECT_EQ(DecipherSessionBody(key, reopened), plain) << length;
    // Under another key the text is garbage, but still no crash.
    auto wrong = body;
    EXPECT_NE(DecipherSessionBody("FFFFFFFFFFFF   F", wrong), plain) << length;

    body.pop_back();
    const auto before = body;
    EXPECT_FALSE(DecipherSessionBody(key, body)) << length;
    EXPECT_EQ(body, before);
  }
}
