#include "common/seed.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/seed_ecb.h"
#include "crypto_checks.h"

using namespace folio::common;

namespace {

std::vector<BYTE> Hex(std::string_view hex) {
  std::vector<BYTE> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<BYTE>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

SeedKey KeyOf(std::string_view hex) {
  SeedKey key{};
  auto bytes = Hex(hex);
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

SeedKey KeyOfText(std::string_view text) {
  SeedKey key{};
  std::copy(text.begin(), text.end(), key.begin());
  return key;
}

std::vector<BYTE> RandomBytes(std::mt19937& rng, size_t n) {
  std::vector<BYTE> out(n);
  for (auto& b : out) b = static_cast<BYTE>(rng());
  return out;
}

}  // namespace

TEST(Seed, MatchesTheStandardsTestVectors) {
  struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Vector vectors[] = {
      {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F", "5EBAC6E0054E166819AFF1CC6D346CDB"},
      {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000", "C11F22F20140505084483597E4370F43"},
      {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D", "EE54D13EBCAE706D226BC3142CD40D4A"},
      {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7", "9B9B7BFCD1813CB95D0B3618F40F5122"},
  };
  for (const auto& v : vectors) {
    const SeedRoundKeys rk = SeedKeySchedule(KeyOf(v.key));
    auto block = Hex(v.plain);
    SeedEncryptBlock(std::span<BYTE, 16>(block.data(), 16), rk);
    EXPECT_EQ(block, Hex(v.cipher)) << v.key;
    SeedDecryptBlock(std::span<BYTE, 16>(block.data(), 16), rk);
    EXPECT_EQ(block, Hex(v.plain)) << v.key;
  }
}

TEST(Seed, AgreesWithOpenSslSeedEcbOnRandomData) {
  std::mt19937 rng(20240613);
  for (int round = 0; round < 64; ++round) {
    BYTE raw[16];
    auto bytes = RandomBytes(rng, 16);
    std::copy(bytes.begin(), bytes.end(), raw);
    SeedKey key;
    std::copy(std::begin(raw), std::end(raw), key.begin());
    const auto plain = RandomBytes(rng, 16 * (1 + rng() % 8));

    auto expected = folio::common::test::OpenSslSeedEcb(true, raw, plain);
    ASSERT_TRUE(expected) << "OpenSSL's legacy provider and its SEED-ECB are needed";

    auto data = plain;
    ASSERT_TRUE(SeedEncryptEcb(key, data));
    EXPECT_EQ(data, *expected) << "round " << round;
    ASSERT_TRUE(SeedDecryptEcb(key, data));
    EXPECT_EQ(data, plain) << "round " << round;
  }
}

TEST(SeedEcb, RefusesLengthsThatAreNotWholeBlocksAndLeavesTheDataAlone) {
  const SeedKey key = KeyOf("000102030405060708090A0B0C0D0E0F");
  for (size_t length : {0u, 1u, 15u, 17u, 31u}) {
    std::vector<BYTE> data(length, 0x5A);
    const auto before = data;
    EXPECT_FALSE(SeedEncryptEcb(key, data)) << length;
    EXPECT_FALSE(SeedDecryptEcb(key, data)) << length;
    EXPECT_FALSE(SeedDecryptBuffer("0123456789ABCDEF", data)) << length;
    EXPECT_EQ(data, before) << length;
  }
}

TEST(SeedEcb, EnciphersEachBlockOnItsOwn) {
  const SeedKey key = KeyOf("4706480851E61BE85D74BFB3FD956185");
  auto data = Hex("83A2F8A288641FB9A4E9A5CC2F131C7D83A2F8A288641FB9A4E9A5CC2F131C7D");
  ASSERT_TRUE(SeedEncryptEcb(key, data));
  const auto expected = Hex("EE54D13EBCAE706D226BC3142CD40D4AEE54D13EBCAE706D226BC3142CD40D4A");
  EXPECT_EQ(data, expected);
}

TEST(SeedKeyFromText, RepeatsShortTextsAndFoldsOthers) {
  const SeedKey zero{};
  struct Case {
    std::string text;
    SeedKey key;
  };
  std::string long200(200, '\0');
  for (size_t i = 0; i < long200.size(); ++i) long200[i] = static_cast<char>(i);
  // Folding 0..127 into 16 positions: position p gets p ^ (p+16) ^ ... ^ (p+112),
  // eight values whose high bits cancel in pairs, so every position ends at 0.
  const Case cases[] = {
      {"QZ58VN31K", KeyOfText("QZ58VN31KQZ58VN3")},
      {"0123456789ABCDEF", KeyOfText("0123456789ABCDEF")},
      {"A", KeyOfText("AAAAAAAAAAAAAAAA")},
      {"", zero},
      // 17 characters: folded, the 17th back into position 0.
      {"0123456789ABCDEFG", [] {
         SeedKey k = KeyOfText("0123456789ABCDEF");
         k[0] ^= 'G';
         return k;
       }()},
      // Only the first 128 bytes count.
      {long200, zero},
  };
  for (const auto& c : cases) EXPECT_EQ(SeedKeyFromText(c.text, zero), c.key) << c.text.size();

  SeedKey block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(0x11 * i);
  SeedKey masked = KeyOfText("QZ58VN31KQZ58VN3");
  for (size_t i = 0; i < masked.size(); ++i) masked[i] ^= block[i];
  EXPECT_EQ(SeedKeyFromText("QZ58VN31K", block), masked);
}
