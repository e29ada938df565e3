#include <gtest/gtest.h>

#include <set>

#include "core/guid.h"

using folio::core::GuidToString;
using folio::core::ParseGuid;

TEST(Guid, FormatsAndParsesTheRegistryForm) {
  constexpr GUID g = folio::core::MakeGuid("{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(g.Data1, 0x00020400u);
  EXPECT_EQ(g.Data4[0], 0xC0);
  EXPECT_EQ(g.Data4[7], 0x46);
  EXPECT_EQ(GuidToString(g), "{00020400-0000-0000-C000-000000000046}");

  auto parsed = ParseGuid(std::string_view("{a088c94f-cfe1-43e4-963e-fb46e521259f}"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(GuidToString(*parsed), "{A088C94F-CFE1-43E4-963E-FB46E521259F}");
  EXPECT_EQ(ParseGuid(std::string_view("A088C94F-CFE1-43E4-963E-FB46E521259F")), parsed);
  EXPECT_EQ(ParseGuid(std::u16string_view(u"{A088C94F-CFE1-43E4-963E-FB46E521259F}")), parsed);
}

TEST(Guid, RefusesMalformedTexts) {
  for (const char* bad : {"", "{}", "{A088C94F-CFE1-43E4-963E-FB46E521259}", "{A088C94F-CFE1-43E4-963E-FB46E521259FF}",
                          "{A088C94F CFE1-43E4-963E-FB46E521259F}", "{A088C94G-CFE1-43E4-963E-FB46E521259F}",
                          "A088C94F-CFE1-43E4-963E-FB46E521259F}", "{A088C94F-CFE1-43E4-963E-FB46E521259F",
                          "(A088C94F-CFE1-43E4-963E-FB46E521259F)", "{A088C94F-CFE143E4-963E-FB46E521259F-}"}) {
    EXPECT_FALSE(ParseGuid(std::string_view(bad))) << bad;
  }
  EXPECT_FALSE(ParseGuid(std::u16string_view(u"{A088C94F-CFE1-43E4-963E-FB46E521259\u00C4}")));
}

TEST(Guid, RoundTripsThroughText) {
  for (int i = 0; i < 100; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    EXPECT_EQ(ParseGuid(std::string_view(GuidToString(g))), g);
    OLECHAR buf[39];
    ASSERT_EQ(StringFromGUID2(g, buf, 39), 39);
    EXPECT_EQ(ParseGuid(std::u16string_view(buf)), g);
  }
  OLECHAR small[38];
  EXPECT_EQ(StringFromGUID2(GUID_NULL, small, 38), 0);
}

TEST(Guid, CreatedGuidsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    seen.insert(GuidToString(g));
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(Guid, TestsCanInjectTheSource) {
  DWORD n = 0;
  folio::core::SetGuidSource([&n] {
    GUID g{};
    g.Data1 = ++n;
    return g;
  });
  GUID a, b;
  CoCreateGuid(&a);
  CoCreateGuid(&b);
  folio::core::SetGuidSource(nullptr);
  EXPECT_EQ(a.Data1, 1u);
  EXPECT_EQ(b.Data1, 2u);
  GUID c;
  CoCreateGuid(&c);
  EXPECT_EQ(c.Data3 >> 12, 4);
}

TEST(Guid, HashesForUnorderedLookups) {
  constexpr GUID a = folio::core::MakeGuid("{00000000-0000-0000-C000-000000000046}");
  constexpr GUID b = folio::core::MakeGuid("{00020400-0000-0000-C000-000000000046}");
  EXPECT_NE(std::hash<GUID>{}(a), std::hash<GUID>{}(b));
  EXPECT_TRUE(IsEqualGUID(a, a));
  EXPECT_FALSE(IsEqualIID(a, b));
}
