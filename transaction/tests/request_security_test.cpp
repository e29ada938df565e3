// The transforms of a post, each undone by an independent implementation:
// zlib inflates the compressed part, OpenSSL's SEED-ECB and a plain Base64
// reading recover the enciphered one, the RSA private key recovers the
// session key; and the parameters in both written forms.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "com/com.h"
#include "common/base64.h"
#include "common/crypto_settings.h"
#include "common/seed_ecb.h"
#include "crypto_checks.h"
#include "rsa_test_keys.h"
#include "transaction/request_security.h"

namespace folio::transaction {
namespace {

std::string Inflate(const std::string& compressed, size_t size) {
  std::string out(size, '\0');
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(compressed.data()),
                       static_cast<uLong>(compressed.size())),
            Z_OK);
  out.resize(length);
  return out;
}

std::string RandomText(size_t size) {
  std::mt19937 rng(77);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(rng());
  return text;
}

// A plug-in whose cipher is "R:" and the bytes reversed; it refuses texts
// holding "!".
class ReversingCrypto final : public com::Object<IQvSecurityCrypto> {
 public:
  HRESULT get_Ready(VARIANT_BOOL* ready) override {
    *ready = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT Encrypt(BYTE* data, LONG length, BYTE** out, LONG* outLength, LONG mode) override {
    std::string text(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    if (mode != 2 || text.find('!') != std::string::npos) return E_FAIL;
    return Answer("R:" + std::string(text.rbegin(), text.rend()), out, outLength);
  }
  HRESULT Decrypt(BYTE* data, LONG length, BYTE** out, LONG* outLength, LONG) override {
    std::string text(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    if (!text.starts_with("R:")) return E_FAIL;
    return Answer(std::string(text.rbegin(), text.rend() - 2), out, outLength);
  }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT MakeSessionKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Algorithm(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_SessionKey(BSTR*) override { return E_NOTIMPL; }

 private:
  static HRESULT Answer(const std::string& text, BYTE** out, LONG* outLength) {
    *out = static_cast<BYTE*>(CoTaskMemAlloc(text.size() ? text.size() : 1));
    std::copy(text.begin(), text.end(), *out);
    *outLength = static_cast<LONG>(text.size());
    return S_OK;
  }
};

TEST(RequestSecurity, CompressedPartsInflateBackWhateverTheirSize) {
  for (const std::string& data : {std::string(100000, 'a'), RandomText(1 << 20), std::string()}) {
    auto compressed = CompressData(data);
    ASSERT_TRUE(compressed);
    EXPECT_EQ(Inflate(*compressed, data.size() + 1), data);
  }
  // Incompressible data grows past its length plus 1024 bytes, and still fits.
  const std::string random = RandomText(1 << 20);
  EXPECT_GT(CompressData(random)->size(), random.size());
}

TEST(RequestSecurity, SeedPartsDecipherWithOpenSslAndDecodeAsBase64) {
  const std::string key = "1A2B3C4D5E6F7081";
  for (size_t size : {32u, 7u, 1000u}) {
    SCOPED_TRACE(size);
    const std::string data = RandomText(size);
    auto enciphered = EncryptSeed(key, data);
    ASSERT_TRUE(enciphered);
    const std::string base64 = common::Base64Encode(data);
    const size_t padded = (base64.size() + 15) / 16 * 16;
    ASSERT_EQ(enciphered->size(), padded);
    const common::SeedKey seedKey = common::SeedKeyFromSessionKey(key);
    BYTE raw[16];
    std::copy(seedKey.begin(), seedKey.end(), raw);
    auto plain = common::test::OpenSslSeedEcb(false, raw, std::vector<BYTE>(enciphered->begin(), enciphered->end()));
    ASSERT_TRUE(plain) << "OpenSSL's legacy provider and its SEED-ECB are needed";
    EXPECT_EQ(std::string(plain->begin(), plain->begin() + base64.size()), base64);
    if (padded > base64.size()) EXPECT_EQ(plain->back(), padded - base64.size());
    if (size == 32) {
      EXPECT_EQ(base64.size(), 44u);
      EXPECT_EQ(enciphered->size(), 48u);
      EXPECT_EQ(plain->back(), 4);
    }
    // And the answer side reads it back.
    DecipheredBody back = DecipherAnswerBody(true, key, nullptr, *enciphered);
    EXPECT_EQ(back.error, 0);
    EXPECT_EQ(back.bytes, data);
  }
  EXPECT_FALSE(EncryptSeed("", "data"));
}

TEST(RequestSecurity, SessionKeysDecipherWithThePrivateKeyOfEverySize) {
  namespace keys = common::test;
  struct Case {
    const char* publicPem;
    const char* privatePem;
    size_t characters;
  } cases[] = {
      {keys::kPublic1024, keys::kPrivate1024, 172},
      {keys::kPublic2048, keys::kPrivate2048, 344},
      {keys::kPublic4096, keys::kPrivate4096, 684},
  };
  auto key = NewSessionKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 16u);
  for (const Case& c : cases) {
    auto enciphered = EncryptSessionKey(*key, c.publicPem);
    ASSERT_TRUE(enciphered);
    EXPECT_EQ(enciphered->size(), c.characters);
    EXPECT_EQ(keys::PrivateDecrypt(c.privatePem, common::Base64Decode(*enciphered).bytes), *key);
  }
  EXPECT_FALSE(EncryptSessionKey(*key, "not a key"));
}

TEST(RequestSecurity, ParametersInBothWrittenForms) {
  struct Case {
    std::string parameters;
    std::optional<std::string> formatted;
  } cases[] = {
      {"a=1,b=2", "a = 1, b = 2"},
      {"name=\"Kim, Lee\",x=", "name = Kim, Lee, x = "},
      {"alone", "alone = "},
      {"a=1=2", std::nullopt},  // more than one "="
  };
  for (const Case& c : cases) EXPECT_EQ(FormatParameters(c.parameters, 949), c.formatted) << c.parameters;

  auto crypto = com::Make<ReversingCrypto>();
  // Each value goes with its terminating zero.
  EXPECT_EQ(EncodeParametersByPlugin(crypto.get(), "a=12,b=xy", 949),
            std::string("a=R:") + '\0' + "21, b=R:" + '\0' + "yx");
  EXPECT_FALSE(EncodeParametersByPlugin(crypto.get(), "a=bad!", 949));
  EXPECT_FALSE(EncodeParametersByPlugin(nullptr, "a=1", 949));
}

TEST(RequestSecurity, PluginPartsAreEncodedEncipheredThenCompressed) {
  auto crypto = com::Make<ReversingCrypto>();
  const std::string data = RandomText(300);
  auto part = EncryptByPlugin(crypto.get(), data);
  ASSERT_TRUE(part);
  const std::string base64 = common::Base64Encode(data);
  EXPECT_EQ(Inflate(*part, base64.size() + 3), "R:" + std::string(base64.rbegin(), base64.rend()));
  EXPECT_FALSE(EncryptByPlugin(nullptr, data));

  // The answer side: the plug-in's decipher, then Base64.
  const std::string reversed = std::string(base64.rbegin(), base64.rend());
  DecipheredBody back = DecipherAnswerBody(false, "", crypto.get(), "R:" + reversed);
  EXPECT_EQ(back.error, 0);
  EXPECT_EQ(back.bytes, data);
  EXPECT_EQ(DecipherAnswerBody(false, "", crypto.get(), "plain").error, 51021);
  EXPECT_EQ(DecipherAnswerBody(false, "", nullptr, "R:x").error, 51021);
  EXPECT_EQ(DecipherAnswerBody(false, "", crypto.get(), "R:*!").error, 51031);
  EXPECT_EQ(DecipherAnswerBody(true, "1A2B3C4D5E6F7081", nullptr, "fifteen bytes!!").error, 51021);
}

}  // namespace
}  // namespace folio::transaction
