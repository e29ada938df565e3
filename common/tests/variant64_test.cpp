#include <gtest/gtest.h>

#include "common/variant64.h"

using folio::common::CVariant64;

namespace {

TEST(CVariant64, ChangesSixtyFourBitValuesItself) {
  CVariant64 v;
  v = static_cast<LONGLONG>(4294967297LL);
  EXPECT_EQ(v.ChangeType(VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 1);

  v = std::u16string_view(u"12");
  EXPECT_EQ(v.ChangeType(VT_I8), S_OK);
  EXPECT_EQ(v.vt, VT_I8);
  EXPECT_EQ(v.llVal, 12);

  v = -2.9;
  EXPECT_EQ(v.ChangeType(VT_I8), S_OK);
  EXPECT_EQ(v.llVal, -2);

  v = static_cast<LONGLONG>(-5000000000LL);
  EXPECT_EQ(v.ChangeType(VT_BSTR), S_OK);
  EXPECT_EQ(folio::core::BstrView(v.bstrVal), u"-5000000000");

  v = static_cast<LONGLONG>(7);
  EXPECT_EQ(v.ChangeType(VT_BOOL), 1);  // not a pair this holder converts
  EXPECT_EQ(v.vt, VT_I8);

  v = static_cast<LONG>(3);
  EXPECT_EQ(v.ChangeType(VT_BSTR), S_OK);
  EXPECT_EQ(folio::core::BstrView(v.bstrVal), u"3");
  v = std::u16string_view(u"abc");
  EXPECT_EQ(v.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
}

TEST(CVariant64, AttachAndDetachMoveTheValue) {
  VARIANT outside;
  VariantInit(&outside);
  outside.vt = VT_BSTR;
  outside.bstrVal = SysAllocString(u"text");
  CVariant64 holder;
  holder.Attach(&outside);
  EXPECT_EQ(outside.vt, VT_EMPTY);
  holder = static_cast<LONGLONG>(9);
  holder.Detach(&outside);
  EXPECT_EQ(holder.vt, VT_EMPTY);
  EXPECT_EQ(outside.vt, VT_I8);
  EXPECT_EQ(outside.llVal, 9);

  CVariant64 copy;
  EXPECT_EQ(copy.Copy(outside), S_OK);
  EXPECT_EQ(copy.llVal, 9);
}

}  // namespace
