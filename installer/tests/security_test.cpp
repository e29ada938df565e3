// The install information's envelope: fetched, checked against its
// signature, recognised, deciphered and decoded; every form fed whole and
// split at every byte.
#include "installer/security.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <string>

#include "common/crypto_settings.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "net/scripted_source.h"
#include "test_signer.h"
#include "test_support.h"

namespace folio::installer {
namespace {

using com::testing::StaThread;
using com::testing::TempHome;
using net::Script;
using net::testing::TestSigner;

const std::string kDocument = "<?xml version=\"1.0\"?><DeltaLoad><Options/><Update/></DeltaLoad>";

class Envelope : public ::testing::Test {
 protected:
  void SetUp() override {
    m_source = std::make_shared<net::ScriptedSource>(m_clock);
    m_installed = std::make_unique<net::ScopedSource>(m_source);
    m_signer.Trust(m_home.dir() + "/trusted.pem");
  }
  // Serves the bytes at the address, in two pieces split at `split` (none
  // when 0), announcing their size unless told not to; and their signature.
  std::u16string Serve(const std::u16string& name, const std::string& bytes, size_t split = 0, bool announce = true,
                       const std::string* signature = nullptr) {
    // A new address each time: the source keeps the first rule for one.
    const std::u16string url = u"http://example.test/" + core::Utf8ToUtf16(std::to_string(++m_served)) + u"/" + name;
    Script script;
    script.Respond(200, u"application/octet-stream");
    if (!announce) script.TotalSize(std::nullopt);
    if (split > 0 && split < bytes.size()) script.Data(bytes.substr(0, split)).Data(bytes.substr(split));
    else script.Data(bytes);
    m_source->On(url, script.Finish());
    m_source->On(url + u".p7s", Script::Ok(signature ? *signature : m_signer.Sign(bytes)));
    return url;
  }
  std::u16string Load(const std::u16string& url, const std::string& pass, CSecurity* security = nullptr) {
    CSecurity own;
    return (security ? *security : own).LoadInstallInfo(nullptr, url, pass);
  }

  TempHome m_home;
  StaThread m_sta;
  std::shared_ptr<core::VirtualClock> m_clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock m_scopedClock{m_clock};
  std::shared_ptr<net::ScriptedSource> m_source;
  std::unique_ptr<net::ScopedSource> m_installed;
  TestSigner m_signer;
  int m_served = 0;
};

TEST_F(Envelope, EachFormDeciphersWholeAndSplitAtEveryByte) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string pass;
  } cases[] = {
      {"JS01 under the caller's pass string", WriteEnvelope(kDocument, false, "example.test", false), "example.test"},
      {"JS01 under the address's domain", WriteEnvelope(kDocument, false, "example.test", false), ""},
      {"TL01 under the stored pass string", WriteEnvelope(kDocument, true, "", false), "anything.test"},
      {"JS01 behind its length prefix", WriteEnvelope(kDocument, false, "example.test", true), "example.test"},
      {"a plain signed document", kDocument, "example.test"},
  };
  const std::u16string expected = core::Utf8ToUtf16(kDocument);
  for (const auto& c : cases)
    for (size_t split = 0; split < c.bytes.size(); ++split) {
      const std::u16string url = Serve(u"info.xml", c.bytes, split);
      ASSERT_EQ(Load(url, c.pass), expected) << c.what << ", split at " << split;
    }
}

TEST_F(Envelope, APrefixTellsTheSizeBeforeTheFirstChunk) {
  std::string plain(100, 'x');
  std::string envelope = WriteEnvelope(plain, false, "example.test", false);
  const std::string bytes = "0000000123" + envelope;
  std::u16string url = Serve(u"prefixed.enc", bytes, 0, /*announce=*/false);
  CSecurity security;
  EXPECT_EQ(Load(url, "example.test", &security), core::Utf8ToUtf16(plain));
  EXPECT_EQ(security.AnnouncedSize(), 133u);
  EXPECT_EQ(security.EnvelopeOffset(), 10u);

  // Without a size or a prefix, nothing can be stored.
  url = Serve(u"unknown.enc", envelope, 0, /*announce=*/false);
  CSecurity unknown;
  EXPECT_EQ(Load(url, "example.test", &unknown), u"");
  EXPECT_NE(unknown.ErrorText(), u"");
}

TEST_F(Envelope, LengthsAndByteOrderMarksDecide) {
  auto envelopeOf = [](const std::string& plain) { return WriteEnvelope(plain, false, "example.test", false); };
  // L above the bytes that follow the header, and L = 0.
  std::string tooLong = envelopeOf(kDocument);
  tooLong[15] = static_cast<char>(tooLong[15] + 16);
  std::string zero = envelopeOf(kDocument);
  zero[12] = zero[13] = zero[14] = zero[15] = 0;
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"L above the bytes received", tooLong, u""},
      {"L = 0", zero, u""},
      {"UTF-8 with its mark", envelopeOf("\xEF\xBB\xBF<a>\xED\x95\x9C</a>"), u"<a>한</a>"},
      {"UTF-16 little-endian", envelopeOf("\xFF\xFE<\0a\0>\0"), u""},
      {"UTF-16 big-endian", envelopeOf("\xFE\xFF\0<\0a\0>"), u""},
      {"EF BB and another byte", envelopeOf("\xEF\xBBX<a/>"), u""},
      {"fewer than three bytes", envelopeOf("<a"), u""},
      {"no mark", envelopeOf("<a>b</a>"), u"<a>b</a>"},
      {"a zero byte ends the text", envelopeOf(std::string("<a/>\0<b/>", 9)), u"<a/>"},
  };
  for (const auto& c : cases) {
    const std::u16string url = Serve(u"info.enc", c.bytes);
    EXPECT_EQ(Load(url, "example.test"), c.text) << c.what;
  }
  EXPECT_EQ(DetectTextEncoding(reinterpret_cast<const BYTE*>("\xEF\xBB\xBF"), 3), TextEncoding::Utf8);
  EXPECT_EQ(DetectTextEncoding(reinterpret_cast<const BYTE*>("ab"), 2), TextEncoding::Other);
}

TEST_F(Envelope, WhatIsNotSignedByATrustedPublisherIsRefusedBeforeDeciphering) {
  const std::string envelope = WriteEnvelope(kDocument, true, "", false);
  std::string altered = envelope;
  altered[20] ^= 1;
  const std::string original = m_signer.Sign(envelope);
  const std::string foreign = TestSigner("Someone Else").Sign(envelope);
  struct Case {
    const char* what;
    std::string bytes;
    const std::string* signature;
    bool served;
  } cases[] = {
      {"unsigned", envelope, nullptr, false},
      {"altered", altered, &original, true},
      {"untrusted", envelope, &foreign, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::u16string url = u"http://example.test/refused" + core::Utf8ToUtf16(std::to_string(++n)) + u".enc";
    m_source->On(url, Script::Ok(c.bytes));
    if (c.served) m_source->On(url + u".p7s", Script::Ok(*c.signature));
    else m_source->On(url + u".p7s", Script().Respond(404).Finish());
    CSecurity security;
    EXPECT_EQ(security.LoadInstallInfo(nullptr, url, "example.test"), u"") << c.what;
    EXPECT_NE(core::Utf16ToUtf8(security.ErrorText()).find("sign"), std::string::npos) << c.what;
  }
}

TEST(EnvelopeWriter, WritesWhatOpenSslDeciphersWithSeedEcb) {
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
  ASSERT_NE(legacy, nullptr);
  const std::string plain = "<DeltaLoad>written for the manager</DeltaLoad>";
  const std::string envelope = WriteEnvelope(plain, false, "example.test", false);
  ASSERT_EQ(envelope.substr(0, 12), "vorl.secJS01");
  EXPECT_EQ(envelope.substr(12, 4), std::string("\0\0\0\x2E", 4));
  const common::SeedKey key = DeriveEnvelopeKey("example.test");
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EVP_CIPHER* seed = EVP_CIPHER_fetch(nullptr, "SEED-ECB", nullptr);
  ASSERT_NE(seed, nullptr);
  ASSERT_EQ(EVP_DecryptInit_ex(context, seed, nullptr, key.data(), nullptr), 1);
  EVP_CIPHER_CTX_set_padding(context, 0);
  std::string out(envelope.size(), '\0');
  int n = 0, tail = 0;
  ASSERT_EQ(EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &n,
                              reinterpret_cast<const unsigned char*>(envelope.data() + 16),
                              static_cast<int>(envelope.size() - 16)),
            1);
  EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
  EXPECT_EQ(out.substr(0, plain.size()), plain);
  EVP_CIPHER_free(seed);
  EVP_CIPHER_CTX_free(context);
  OSSL_PROVIDER_unload(legacy);
  OSSL_PROVIDER_unload(base);
}

}  // namespace
}  // namespace folio::installer
