#include "common/crypto_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "com/registry.h"
#include "common/seed_ecb.h"
#include "test_support.h"

using namespace folio::common;

namespace {

class CryptoSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCryptoSettingReader({}); }

  void Serve(std::map<std::u16string, std::string> values) {
    SetCryptoSettingReader([values = std::move(values)](std::u16string_view name) -> std::optional<std::string> {
      auto it = values.find(std::u16string(name));
      if (it == values.end()) return std::nullopt;
      return it->second;
    });
  }
};

}  // namespace

TEST_F(CryptoSettingsTest, DefaultsAreTheSharedValues) {
  EXPECT_EQ(DocumentPassString(), "QZ58VN31K");
  const std::string install = InstallInfoPassString();
  EXPECT_EQ(install.size(), 9u);
  for (char c : install) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << install;
  // One block, chosen once, for every key derivation until a setting says otherwise.
  EXPECT_EQ(SessionKeyMask(), DocumentKeyBlock());
  EXPECT_EQ(SessionKeyMask(), InstallInfoKeyBlock());
  EXPECT_NE(SessionKeyMask(), SeedKey{});
}

TEST_F(CryptoSettingsTest, ValuesOfTheRightFormReplaceTheDefaults) {
  const SeedKey defaultMask = SessionKeyMask();
  const auto defaultKey = SeedKeyFromSessionKey("0123456789ABCDEF");
  const std::string block(16, '\x42');
  Serve({{u"SessionKeyMask", block},
         {u"DocumentKeyBlock", std::string(15, '\x42')},  // not 16 bytes: ignored
         {u"DocumentPassString", ""},                     // empty: ignored
         {u"InstallInfoPassString", "ZZ11"}});

  SeedKey expectedMask;
  expectedMask.fill(0x42);
  EXPECT_EQ(SessionKeyMask(), expectedMask);
  EXPECT_NE(SeedKeyFromSessionKey("0123456789ABCDEF"), defaultKey);
  EXPECT_EQ(DocumentKeyBlock(), defaultMask);
  EXPECT_EQ(InstallInfoKeyBlock(), defaultMask);
  EXPECT_EQ(DocumentPassString(), "QZ58VN31K");
  EXPECT_EQ(InstallInfoPassString(), "ZZ11");

  // Body encipherment follows the setting, so client and server must agree on it.
  const std::vector<BYTE> plain = {'d', 'a', 't', 'a'};
  std::vector<BYTE> body = SeedEncryptBuffer("0123456789ABCDEF", plain);
  SetCryptoSettingReader({});
  EXPECT_EQ(SeedKeyFromSessionKey("0123456789ABCDEF"), defaultKey);
  std::vector<BYTE> other = SeedEncryptBuffer("0123456789ABCDEF", plain);
  EXPECT_NE(body, other);
}

TEST_F(CryptoSettingsTest, EachEnvelopeKeyComesFromItsOwnSettings) {
  SeedKey documentKey = SeedKeyFromText("QZ58VN31K", SeedKey{});
  const SeedKey block = DocumentKeyBlock();
  for (size_t i = 0; i < documentKey.size(); ++i) documentKey[i] ^= block[i];
  EXPECT_EQ(DocumentEnvelopeKey(), documentKey);
  EXPECT_EQ(InstallInfoEnvelopeKey("example.com"), SeedKeyFromText("example.com", InstallInfoKeyBlock()));

  Serve({{u"DocumentPassString", "OTHERPASS"}, {u"InstallInfoKeyBlock", std::string(16, '\x01')}});
  EXPECT_EQ(DocumentEnvelopeKey(), SeedKeyFromText("OTHERPASS", block));
  SeedKey ones;
  ones.fill(0x01);
  EXPECT_EQ(InstallInfoEnvelopeKey("example.com"), SeedKeyFromText("example.com", ones));
  EXPECT_NE(InstallInfoEnvelopeKey("example.com"), SeedKeyFromText("example.com", block));
}

// Out of the box the values are read from the registry, where an
// administrator sets them for client and server alike.
TEST_F(CryptoSettingsTest, TheRegistryUnderThePlatformsKeyHoldsTheSettings) {
  folio::com::testing::TempHome home;
  const SeedKey defaultBlock = SessionKeyMask();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCryptoSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  auto setBinary = [&](const char16_t* name, std::string bytes) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  };
  auto setText = [&](const char16_t* name, std::u16string text) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  };
  setBinary(u"SessionKeyMask", std::string(16, '\x5A'));
  setBinary(u"DocumentKeyBlock", std::string(17, '\x5A'));  // not 16 bytes
  setText(u"InstallInfoKeyBlock", u"0123456789ABCDEF");     // a text, not a block
  setText(u"DocumentPassString", u"NEWPASS1");
  setBinary(u"InstallInfoPassString", "BINARY");  // a block, not a text
  RegCloseKey(key);

  SeedKey mask;
  mask.fill(0x5A);
  EXPECT_EQ(SessionKeyMask(), mask);
  EXPECT_EQ(SeedKeyFromSessionKey("0123456789ABCDEF"), SeedKeyFromText("0123456789ABCDEF", mask));
  EXPECT_EQ(DocumentKeyBlock(), defaultBlock);
  EXPECT_EQ(InstallInfoKeyBlock(), defaultBlock);
  EXPECT_EQ(DocumentPassString(), "NEWPASS1");
  EXPECT_EQ(InstallInfoPassString().size(), 9u);

  // A value taken away brings its default back with the next use.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCryptoSettingsKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"SessionKeyMask"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(SessionKeyMask(), defaultBlock);
}
