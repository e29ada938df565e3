#include <gtest/gtest.h>

#include <cstring>

#include "core/variant.h"

TEST(SafeArray, ByteVectorsHoldTheirBounds) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 5);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(sa), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(sa), 1u);
  VARTYPE vt;
  SafeArrayGetVartype(sa, &vt);
  EXPECT_EQ(vt, VT_UI1);
  LONG lo, hi;
  SafeArrayGetLBound(sa, 1, &lo);
  SafeArrayGetUBound(sa, 1, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
  EXPECT_EQ(SafeArrayGetUBound(sa, 2, &hi), DISP_E_BADINDEX);
  void* data;
  ASSERT_EQ(SafeArrayAccessData(sa, &data), S_OK);
  std::memcpy(data, "hello", 5);
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(sa);
  LONG i = 4;
  BYTE b;
  SafeArrayGetElement(sa, &i, &b);
  EXPECT_EQ(b, 'o');
  i = 5;
  EXPECT_EQ(SafeArrayGetElement(sa, &i, &b), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(sa), S_OK);
}

TEST(SafeArray, VariantAndTextElementsAreCopied) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 1, 2);
  folio::core::Variant text(u"abc");
  LONG i = 1;
  ASSERT_EQ(SafeArrayPutElement(sa, &i, &text), S_OK);
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(SafeArrayGetElement(sa, &i, &out), S_OK);
  EXPECT_NE(out.bstrVal, text.bstrVal);
  EXPECT_EQ(folio::core::BstrView(out.bstrVal), u"abc");
  VariantClear(&out);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(sa, &copy), S_OK);
  SafeArrayDestroy(sa);
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
  EXPECT_EQ(folio::core::BstrView(out.bstrVal), u"abc");
  VariantClear(&out);
  SafeArrayDestroy(copy);

  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 1);
  i = 0;
  BSTR s = SysAllocString(u"x");
  SafeArrayPutElement(texts, &i, s);
  SafeArrayPutElement(texts, &i, s);  // replaces (and frees) the first copy
  SysFreeString(s);
  BSTR got = nullptr;
  SafeArrayGetElement(texts, &i, &got);
  EXPECT_EQ(folio::core::BstrView(got), u"x");
  SysFreeString(got);
  SafeArrayDestroy(texts);
}

TEST(SafeArray, GrowsAndShrinks) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    BSTR s = SysAllocString(u"v");
    SafeArrayPutElement(sa, &i, s);
    SysFreeString(s);
  }
  SAFEARRAYBOUND smaller{1, 0};
  ASSERT_EQ(SafeArrayRedim(sa, &smaller), S_OK);
  SAFEARRAYBOUND larger{4, 0};
  ASSERT_EQ(SafeArrayRedim(sa, &larger), S_OK);
  LONG i = 3;
  BSTR got = nullptr;
  SafeArrayGetElement(sa, &i, &got);
  EXPECT_EQ(got, nullptr);
  SafeArrayDestroy(sa);
}

TEST(SafeArray, TheFirstDimensionVariesFastest) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
  SAFEARRAY* sa = SafeArrayCreate(VT_I4, 2, bounds);
  LONG lo;
  SafeArrayGetLBound(sa, 2, &lo);
  EXPECT_EQ(lo, 1);
  LONG idx[2] = {1, 2};
  LONG v = 77;
  ASSERT_EQ(SafeArrayPutElement(sa, idx, &v), S_OK);
  LONG* data;
  SafeArrayAccessData(sa, reinterpret_cast<void**>(&data));
  EXPECT_EQ(data[(2 - 1) * 2 + 1], 77);
  SafeArrayUnaccessData(sa);
  SafeArrayDestroy(sa);
  EXPECT_EQ(SafeArrayCreate(VT_USERDEFINED, 1, bounds), nullptr);
}
