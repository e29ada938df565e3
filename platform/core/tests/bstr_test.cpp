#include <gtest/gtest.h>

#include <cstring>

#include "core/bstr.h"

using folio::core::Bstr;

TEST(Bstr, KeepsLengthPrefixAndTerminator) {
  BSTR s = SysAllocString(u"abc");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(SysStringByteLen(s), 6u);
  EXPECT_EQ(s[3], 0);
  UINT prefix;
  std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
  EXPECT_EQ(prefix, 6u);
  SysFreeString(s);
}

TEST(Bstr, EmbeddedZerosCountInTheLength) {
  const OLECHAR text[] = {u'a', 0, u'b', 0, 0};
  BSTR s = SysAllocStringLen(text, 4);
  EXPECT_EQ(SysStringLen(s), 4u);
  EXPECT_EQ(s[2], u'b');
  EXPECT_EQ(s[4], 0);
  // SysAllocString stops at the first zero.
  BSTR t = SysAllocString(text);
  EXPECT_EQ(SysStringLen(t), 1u);
  SysFreeString(s);
  SysFreeString(t);
}

TEST(Bstr, ByteLengthsMayBeOdd) {
  BSTR s = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(s), 3u);
  EXPECT_EQ(SysStringLen(s), 1u);
  EXPECT_EQ(std::memcmp(s, "abc\0\0", 5), 0);
  SysFreeString(s);
  // A null source allocates zeroed room.
  BSTR z = SysAllocStringByteLen(nullptr, 4);
  EXPECT_EQ(SysStringByteLen(z), 4u);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 0);
  SysFreeString(z);
}

TEST(Bstr, NullIsTheEmptyText) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
  BSTR empty = SysAllocString(u"");
  EXPECT_EQ(VarBstrCmp(nullptr, empty, 0, 0), VARCMP_EQ);
  EXPECT_EQ(VarBstrCmp(nullptr, nullptr, 0, 0), VARCMP_EQ);
  SysFreeString(empty);
}

TEST(Bstr, ComparesByValueWithOptionalAsciiCase) {
  Bstr a(u"Apple"), b(u"apple"), c(u"apples");
  EXPECT_EQ(VarBstrCmp(a, b, 0, 0), VARCMP_LT);
  EXPECT_EQ(VarBstrCmp(a, b, 0, NORM_IGNORECASE), VARCMP_EQ);
  EXPECT_EQ(VarBstrCmp(c, b, 0, NORM_IGNORECASE), VARCMP_GT);
  // Embedded zeros take part in the comparison.
  const OLECHAR x[] = {u'a', 0, u'b'}, y[] = {u'a', 0, u'c'};
  Bstr bx = Bstr::Attach(SysAllocStringLen(x, 3)), by = Bstr::Attach(SysAllocStringLen(y, 3));
  EXPECT_EQ(VarBstrCmp(bx, by, 0, 0), VARCMP_LT);
}

TEST(Bstr, ReallocationMayReadFromItself) {
  BSTR s = SysAllocString(u"hello world");
  ASSERT_TRUE(SysReAllocString(&s, s + 6));
  EXPECT_EQ(std::u16string_view(s, SysStringLen(s)), u"world");
  ASSERT_TRUE(SysReAllocStringLen(&s, s, 3));
  EXPECT_EQ(std::u16string_view(s, SysStringLen(s)), u"wor");
  SysFreeString(s);
}

TEST(Bstr, OwnerCopiesMovesAndDetaches) {
  Bstr a = Bstr::FromUtf8("\xED\x95\x9C");
  EXPECT_EQ(a.view(), u"\uD55C");
  Bstr b = a;
  EXPECT_NE(a.get(), b.get());
  Bstr c = std::move(a);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(c.utf8(), "\xED\x95\x9C");
  BSTR raw = c.Detach();
  EXPECT_EQ(c.get(), nullptr);
  SysFreeString(raw);
  Bstr out;
  EXPECT_TRUE(out.empty());
  *(&out) = SysAllocString(u"x");
  EXPECT_EQ(out.view(), u"x");
}
