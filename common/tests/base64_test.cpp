#include "common/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using folio::common::Base64Decode;
using folio::common::Base64Encode;

namespace {

std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST(Base64, EncodesAndDecodesTheStandardsVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded) << plain;
    auto decoded = Base64Decode(std::string_view(encoded));
    EXPECT_EQ(Text(decoded.bytes), plain) << encoded;
    EXPECT_FALSE(decoded.badCharacter) << encoded;
  }
}

TEST(Base64, UsesUnsignedBytesAndRoundTripsEveryLength) {
  // Bytes of 0x80 and above (negative as char) in the last group.
  const BYTE high[] = {0x12, 0xFF, 0x80};
  EXPECT_EQ(Base64Encode(std::span(high)), "Ev+A");
  EXPECT_EQ(Base64Encode(std::span(high, 2)), "Ev8=");
  EXPECT_EQ(Base64Encode(std::span(high + 1, 2)), "/4A=");

  std::mt19937 rng(7);
  for (size_t length = 0; length < 70; ++length) {
    std::vector<BYTE> bytes(length);
    for (auto& b : bytes) b = static_cast<BYTE>(rng());
    const std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(std::string_view(text)).bytes, bytes) << length;
  }
}

TEST(Base64, DecodingSkipsLineBreaksQuietlyAndFlagsOtherStrangers) {
  struct Case {
    std::string text;
    std::string plain;
    bool bad;
  };
  const Case cases[] = {
      {"Zm9v\r\nYmFy\r\n", "foobar", false},
      {"Zm9v\nYmE=\n", "fooba", false},
      {"Zm9v YmFy", "foobar", true},
      {"Zm9v*YmFy", "foobar", true},
      {std::string("Zm9vYmFy\0\0\0\x05", 12), "foobar", true},  // deciphered padding behind the text
      {"Zm9vYmFy", "foobar", false},                           // four characters give three bytes, no "=" needed
      {"Zm9vYg", "foob", false},                               // a last group of two
      {"Zm9vYmE", "fooba", false},                             // a last group of three
      {"Zm9vY", "foo", false},                                 // a lone last character gives nothing
      {"Zg==Zm9v", "f", false},                                // reading stops at the first "="
      {"", "", false},
  };
  for (const auto& c : cases) {
    auto decoded = Base64Decode(std::string_view(c.text));
    EXPECT_EQ(Text(decoded.bytes), c.plain) << c.text;
    EXPECT_EQ(decoded.badCharacter, c.bad) << c.text;
  }
}
