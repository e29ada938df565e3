#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/variant.h"
#include "core/variant_compare.h"
#include "core/wtext.h"

using folio::core::BstrView;
using folio::core::Variant;

namespace {

Variant Typed(VARTYPE vt, auto setter) {
  Variant v;
  v.vt = vt;
  setter(v);
  return v;
}
Variant I1(signed char x) { return Typed(VT_I1, [&](VARIANT& v) { v.cVal = x; }); }
Variant UI1(BYTE x) { return Typed(VT_UI1, [&](VARIANT& v) { v.bVal = x; }); }
Variant I2(short x) { return Typed(VT_I2, [&](VARIANT& v) { v.iVal = x; }); }
Variant UI4(ULONG x) { return Typed(VT_UI4, [&](VARIANT& v) { v.ulVal = x; }); }
Variant I4(LONG x) { return Typed(VT_I4, [&](VARIANT& v) { v.lVal = x; }); }
Variant I8(LONGLONG x) { return Typed(VT_I8, [&](VARIANT& v) { v.llVal = x; }); }
Variant UI8(ULONGLONG x) { return Typed(VT_UI8, [&](VARIANT& v) { v.ullVal = x; }); }
Variant R4(float x) { return Typed(VT_R4, [&](VARIANT& v) { v.fltVal = x; }); }
Variant R8(double x) { return Variant(x); }
Variant Bool(bool x) { return Variant(x); }
Variant Cy(LONGLONG scaled) { return Typed(VT_CY, [&](VARIANT& v) { v.cyVal.int64 = scaled; }); }
Variant Date(double d) { return Typed(VT_DATE, [&](VARIANT& v) { v.date = d; }); }
Variant Str(std::u16string_view s) { return Variant(s); }
Variant Empty() { return Variant(); }
Variant Null() { return Variant::Null(); }
Variant Error(SCODE e) { return Typed(VT_ERROR, [&](VARIANT& v) { v.scode = e; }); }
Variant Dec(ULONGLONG lo, ULONG hi, BYTE scale, bool neg) {
  Variant v;
  std::memset(&v.decVal, 0, sizeof v.decVal);
  v.decVal.Lo64 = lo;
  v.decVal.Hi32 = hi;
  v.decVal.scale = scale;
  v.decVal.sign = neg ? DECIMAL_NEG : 0;
  v.vt = VT_DECIMAL;
  return v;
}

// Same type and same value (texts by content, doubles exactly).
::testing::AssertionResult SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return ::testing::AssertionFailure() << "type " << a.vt << " != " << b.vt;
  bool same = false;
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: same = true; break;
    case VT_BSTR: same = BstrView(a.bstrVal) == BstrView(b.bstrVal); break;
    case VT_R4: same = a.fltVal == b.fltVal; break;
    case VT_R8:
    case VT_DATE: same = a.dblVal == b.dblVal; break;
    case VT_DECIMAL:
      same = a.decVal.scale == b.decVal.scale && a.decVal.sign == b.decVal.sign && a.decVal.Hi32 == b.decVal.Hi32 &&
             a.decVal.Lo64 == b.decVal.Lo64;
      break;
    case VT_I1:
    case VT_UI1: same = a.bVal == b.bVal; break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: same = a.iVal == b.iVal; break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: same = a.lVal == b.lVal; break;
    default: same = a.llVal == b.llVal; break;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "values differ: " << std::string(folio::core::Utf16ToUtf8(
                                              folio::core::VariantToText(a)))
                                       << " vs " << folio::core::Utf16ToUtf8(folio::core::VariantToText(b));
}

struct Conversion {
  const char* name;
  Variant from;
  VARTYPE to;
  HRESULT hr;
  Variant expected;
  USHORT flags = 0;
};

}  // namespace

TEST(VariantChangeType, ConvertsByFixedRules) {
  const Conversion cases[] = {
      // Numbers to text: "." and no grouping, 15 digits for doubles, 7 for singles.
      {"int to text", I4(-42), VT_BSTR, S_OK, Str(u"-42")},
      {"double to text", R8(2.5), VT_BSTR, S_OK, Str(u"2.5")},
      {"tenth to text", R8(0.1), VT_BSTR, S_OK, Str(u"0.1")},
      {"big double to text", R8(1e20), VT_BSTR, S_OK, Str(u"1E+20")},
      {"third to text", R8(1.0 / 3), VT_BSTR, S_OK, Str(u"0.333333333333333")},
      {"single to text", R4(0.1f), VT_BSTR, S_OK, Str(u"0.1")},
      {"uint64 to text", UI8(18446744073709551615ull), VT_BSTR, S_OK, Str(u"18446744073709551615")},
      {"currency to text", Cy(12345), VT_BSTR, S_OK, Str(u"1.2345")},
      {"whole currency to text", Cy(-20000), VT_BSTR, S_OK, Str(u"-2")},
      {"decimal to text", Dec(250, 0, 2, false), VT_BSTR, S_OK, Str(u"2.5")},
      {"small decimal to text", Dec(5, 0, 3, true), VT_BSTR, S_OK, Str(u"-0.005")},
      // Booleans: -1/0, or words when asked.
      {"true to text", Bool(true), VT_BSTR, S_OK, Str(u"-1")},
      {"false to text", Bool(false), VT_BSTR, S_OK, Str(u"0")},
      {"true to word", Bool(true), VT_BSTR, S_OK, Str(u"True"), VARIANT_ALPHABOOL},
      {"false to word", Bool(false), VT_BSTR, S_OK, Str(u"False"), VARIANT_ALPHABOOL},
      {"true to int", Bool(true), VT_I4, S_OK, I4(-1)},
      {"word to bool", Str(u"True"), VT_BOOL, S_OK, Bool(true)},
      {"lower word to bool", Str(u" false "), VT_BOOL, S_OK, Bool(false)},
      {"number text to bool", Str(u"2"), VT_BOOL, S_OK, Bool(true)},
      {"zero to bool", R8(0.0), VT_BOOL, S_OK, Bool(false)},
      {"other text to bool", Str(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, Empty()},
      // Text to numbers.
      {"text to double", Str(u"2.5"), VT_R8, S_OK, R8(2.5)},
      {"padded text to int", Str(u" 12 "), VT_I4, S_OK, I4(12)},
      {"exponent text to int", Str(u"1.5e3"), VT_I4, S_OK, I4(1500)},
      {"comma is no decimal point", Str(u"1,5"), VT_R8, DISP_E_TYPEMISMATCH, Empty()},
      {"empty text to int", Str(u""), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {"word to int", Str(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {"wide digits are no number", Str(u"\uFF11"), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {"max int64 text", Str(u"9223372036854775807"), VT_I8, S_OK, I8(INT64_MAX)},
      {"int64 overflow text", Str(u"9223372036854775808"), VT_I8, DISP_E_OVERFLOW, Empty()},
      {"huge text to double", Str(u"1e999"), VT_R8, DISP_E_OVERFLOW, Empty()},
      // Rounding to integers is half to even.
      {"2.5 rounds to 2", Str(u"2.5"), VT_I4, S_OK, I4(2)},
      {"3.5 rounds to 4", Str(u"3.5"), VT_I4, S_OK, I4(4)},
      {"-2.5 rounds to -2", R8(-2.5), VT_I4, S_OK, I4(-2)},
      {"2.51 rounds to 3", R8(2.51), VT_I2, S_OK, I2(3)},
      {"currency rounds", Cy(25000), VT_I4, S_OK, I4(2)},
      // Ranges.
      {"int too big for byte", I4(300), VT_UI1, DISP_E_OVERFLOW, Empty()},
      {"negative to byte", I4(-1), VT_UI1, DISP_E_OVERFLOW, Empty()},
      {"negative to uint", I4(-1), VT_UI4, DISP_E_OVERFLOW, Empty()},
      {"byte fits", I4(255), VT_UI1, S_OK, UI1(255)},
      {"signed char", I2(-128), VT_I1, S_OK, I1(-128)},
      {"text too big for int", Str(u"99999999999"), VT_I4, DISP_E_OVERFLOW, Empty()},
      {"double too big for int", R8(1e10), VT_I4, DISP_E_OVERFLOW, Empty()},
      {"nan to int", R8(std::nan("")), VT_I4, DISP_E_OVERFLOW, Empty()},
      {"double too big for single", R8(1e39), VT_R4, DISP_E_OVERFLOW, Empty()},
      {"uint to int overflow", UI4(0x80000000u), VT_I4, DISP_E_OVERFLOW, Empty()},
      // Currency and decimal keep their digits.
      {"double to currency", R8(2.5), VT_CY, S_OK, Cy(25000)},
      {"text to currency rounds", Str(u"1.23456"), VT_CY, S_OK, Cy(12346)},
      {"text to decimal", Str(u"2.50"), VT_DECIMAL, S_OK, Dec(250, 0, 2, false)},
      {"largest decimal", Str(u"79228162514264337593543950335"), VT_DECIMAL, S_OK,
       Dec(0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu, 0, false)},
      {"decimal overflow", Str(u"79228162514264337593543950336"), VT_DECIMAL, DISP_E_OVERFLOW, Empty()},
      {"double to decimal", R8(0.1), VT_DECIMAL, S_OK, Dec(1, 0, 1, false)},
      {"decimal to double", Dec(5, 0, 3, false), VT_R8, S_OK, R8(0.005)},
      {"decimal to int", Dec(35, 0, 1, true), VT_I4, S_OK, I4(-4)},
      // Dates.
      {"text to date", Str(u"2026-12-13"), VT_DATE, S_OK, Date(46369)},
      {"text with time to date", Str(u"2026/12/13 18:00"), VT_DATE, S_OK, Date(46369.75)},
      {"time text to date", Str(u"06:00:00"), VT_DATE, S_OK, Date(0.25)},
      {"date to text", Date(46369), VT_BSTR, S_OK, Str(u"2026-12-13")},
      {"date and time to text", Date(2.5), VT_BSTR, S_OK, Str(u"1900-01-01 12:00:00")},
      {"time to text", Date(0.75), VT_BSTR, S_OK, Str(u"18:00:00")},
      {"before the epoch", Date(-1.25), VT_BSTR, S_OK, Str(u"1899-12-29 06:00:00")},
      {"old date to text", Date(-36522), VT_BSTR, S_OK, Str(u"1800-01-01")},
      {"bad date text", Str(u"2026-02-30"), VT_DATE, DISP_E_TYPEMISMATCH, Empty()},
      {"date to double", Date(1.5), VT_R8, S_OK, R8(1.5)},
      {"number to date", I4(3), VT_DATE, S_OK, Date(3)},
      {"date out of range", R8(1e8), VT_DATE, DISP_E_OVERFLOW, Empty()},
      // Empty, null and errors.
      {"empty to int", Empty(), VT_I4, S_OK, I4(0)},
      {"empty to text", Empty(), VT_BSTR, S_OK, Str(u"")},
      {"empty to bool", Empty(), VT_BOOL, S_OK, Bool(false)},
      {"null to int", Null(), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {"null to text", Null(), VT_BSTR, DISP_E_TYPEMISMATCH, Empty()},
      {"null to empty", Null(), VT_EMPTY, S_OK, Empty()},
      {"error to int", Error(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, Empty()},
      {"int to error", I4(5), VT_ERROR, DISP_E_TYPEMISMATCH, Empty()},
      {"same type copies", Str(u"x"), VT_BSTR, S_OK, Str(u"x")},
      {"unknown target type", I4(1), VARTYPE(99), DISP_E_BADVARTYPE, Empty()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Variant dest = Str(u"untouched");
    HRESULT hr = VariantChangeType(&dest, &c.from, c.flags, c.to);
    EXPECT_EQ(hr, c.hr);
    if (SUCCEEDED(c.hr)) EXPECT_TRUE(SameValue(dest, c.expected));
    else EXPECT_TRUE(SameValue(dest, Str(u"untouched")));  // left as it was on failure
  }
}

TEST(VariantChangeType, ConvertsInPlaceWithoutLeaking) {
  Variant v = Str(u"123");
  ASSERT_EQ(v.ChangeType(VT_I4), S_OK);
  EXPECT_TRUE(SameValue(v, I4(123)));
  ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
  EXPECT_TRUE(SameValue(v, Str(u"123")));
  Variant bad = Str(u"x");
  EXPECT_EQ(bad.ChangeType(VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_TRUE(SameValue(bad, Str(u"x")));
}

// Pairs of mixed kinds as automation orders them: numbers of every type by
// value, texts after every number, the empty value as 0 or the empty text,
// Null unordered.
TEST(VarCmp, OrdersMixedPairs) {
  struct Case {
    const char* name;
    Variant left, right;
    HRESULT expected;
    ULONG flags = 0;
  } cases[] = {
      {"integers of two widths", I2(7), I8(7), VARCMP_EQ},
      {"unsigned beside negative", UI4(4000000000u), I4(-1), VARCMP_GT},
      {"64-bit integers past a double's digits", I8(9007199254740993LL), I8(9007199254740992LL), VARCMP_GT},
      {"an integer beside a double", I4(2), R8(2.5), VARCMP_LT},
      {"a date beside a double", Date(45000.5), R8(45000.5), VARCMP_EQ},
      {"a date beside an integer", Date(45001), I4(45000), VARCMP_GT},
      {"true is -1", Bool(true), I4(-1), VARCMP_EQ},
      {"true is less than false", Bool(true), Bool(false), VARCMP_LT},
      {"currency beside an integer", Cy(25000), I4(2), VARCMP_GT},
      {"a double rounded to currency", R8(1.00001), Cy(10000), VARCMP_EQ},
      {"a single beside a double at single precision", R4(0.1f), R8(0.1), VARCMP_EQ},
      {"two doubles exactly", R8(0.1), R8(0.1000000001), VARCMP_LT},
      {"a decimal beside a double", Dec(125, 0, 2, true), R8(-1.25), VARCMP_EQ},
      {"decimals of far scales", Dec(1, 0, 28, false), Dec(0, 0, 0, false), VARCMP_GT},
      {"a large decimal beside a fine one", Dec(0, 1, 0, false), Dec(1, 0, 28, false), VARCMP_GT},
      {"a number is less than a text", I4(99), Str(u"1"), VARCMP_LT},
      {"a text is greater than a date", Str(u""), Date(1), VARCMP_GT},
      {"a text is greater than a boolean", Str(u"True"), Bool(true), VARCMP_GT},
      {"texts by character", Str(u"apple"), Str(u"banana"), VARCMP_LT},
      {"texts with case", Str(u"A"), Str(u"a"), VARCMP_LT},
      {"texts without case", Str(u"A"), Str(u"a"), VARCMP_EQ, NORM_IGNORECASE},
      {"empty beside a text", Empty(), Str(u""), VARCMP_EQ},
      {"empty before a text", Empty(), Str(u"a"), VARCMP_LT},
      {"empty beside a number", Empty(), I4(0), VARCMP_EQ},
      {"empty above a negative", Empty(), R8(-0.5), VARCMP_GT},
      {"both empty", Empty(), Empty(), VARCMP_EQ},
      {"null beside a number", Null(), I4(1), VARCMP_NULL},
      {"null beside a text", Str(u"x"), Null(), VARCMP_NULL},
      {"null beside null", Null(), Null(), VARCMP_NULL},
      {"an error value", Error(DISP_E_PARAMNOTFOUND), I4(1), DISP_E_TYPEMISMATCH},
      {"an error beside null", Null(), Error(5), DISP_E_TYPEMISMATCH},
      {"no such type", Typed(0x7F, [](VARIANT&) {}), I4(1), DISP_E_BADVARTYPE},
  };
  for (Case& c : cases) {
    EXPECT_EQ(VarCmp(&c.left, &c.right, LOCALE_USER_DEFAULT, c.flags), c.expected) << c.name;
    // Swapped, the order turns round.
    const HRESULT swapped = c.expected == VARCMP_LT   ? VARCMP_GT
                            : c.expected == VARCMP_GT ? VARCMP_LT
                                                      : c.expected;
    EXPECT_EQ(VarCmp(&c.right, &c.left, LOCALE_USER_DEFAULT, c.flags), swapped) << c.name << ", swapped";
  }

  // References are read through.
  LONG number = 3;
  BSTR text = SysAllocString(u"3");
  Variant byNumber, byText, three = R8(3);
  byNumber.vt = VT_I4 | VT_BYREF;
  byNumber.plVal = &number;
  byText.vt = VT_BSTR | VT_BYREF;
  byText.pbstrVal = &text;
  EXPECT_EQ(VarCmp(&byNumber, &three, LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
  EXPECT_EQ(VarCmp(&byNumber, &byText, LOCALE_USER_DEFAULT, 0), VARCMP_LT);
  SysFreeString(text);
  EXPECT_EQ(VarCmp(nullptr, &three, LOCALE_USER_DEFAULT, 0), E_INVALIDARG);
}

TEST(VariantCopyInd, ReadsThroughReferences) {
  LONG number = 7;
  BSTR text = SysAllocString(u"by ref");
  Variant inner = Str(u"inner");
  DECIMAL dec = Dec(15, 0, 1, false).decVal;

  Variant ref;
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &number;
  Variant out;
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_TRUE(SameValue(out, I4(7)));

  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_NE(out.bstrVal, text);  // a copy of the text, not the caller's
  EXPECT_TRUE(SameValue(out, Str(u"by ref")));

  ref.vt = VT_VARIANT | VT_BYREF;
  ref.pvarVal = &inner;
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_TRUE(SameValue(out, Str(u"inner")));

  ref.vt = VT_DECIMAL | VT_BYREF;
  ref.pdecVal = &dec;
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_TRUE(SameValue(out, Dec(15, 0, 1, false)));

  // A reference to a reference is refused; VariantCopy keeps references as they are.
  Variant refToRef;
  refToRef.vt = VT_VARIANT | VT_BYREF;
  refToRef.pvarVal = &ref;
  EXPECT_EQ(VariantCopyInd(&out, &refToRef), E_INVALIDARG);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &number;
  ASSERT_EQ(VariantCopy(&out, &ref), S_OK);
  EXPECT_EQ(out.plVal, &number);

  // Conversions read through the reference too.
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text;
  BSTR replaced = SysAllocString(u"42");
  SysFreeString(text);
  text = replaced;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
  EXPECT_TRUE(SameValue(out, I4(42)));
  SysFreeString(text);
  // Clearing a reference leaves the referenced value alone.
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &number;
  ref.Clear();
  EXPECT_EQ(number, 7);
}

namespace {

// An object whose default value is a text, counting its references.
class ValueObject final : public IDispatch {
 public:
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params->cArgs) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocString(u"17");
    return S_OK;
  }
};

}  // namespace

TEST(Variant, ObjectsConvertThroughTheirDefaultValueAndKeepCountsBalanced) {
  ValueObject obj;
  {
    Variant v(static_cast<IDispatch*>(&obj));
    EXPECT_EQ(obj.refs, 2u);
    Variant copy(v);
    EXPECT_EQ(obj.refs, 3u);
    Variant out;
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_I4), S_OK);
    EXPECT_TRUE(SameValue(out, I4(17)));
    EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(obj.refs, 4u);
    Variant back;
    ASSERT_EQ(VariantChangeType(&back, &out, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(back.pdispVal, &obj);
    EXPECT_EQ(obj.refs, 5u);
  }
  EXPECT_EQ(obj.refs, 1u);
}

TEST(Variant, CopiesAreDeep) {
  Variant a = Str(u"text");
  Variant b(a);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 3);
  Variant arr;
  arr.vt = VT_ARRAY | VT_UI1;
  arr.parray = sa;
  Variant arrCopy(arr);
  EXPECT_NE(arrCopy.parray, sa);
  EXPECT_EQ(arrCopy.parray->rgsabound[0].cElements, 3u);
  // Self-copy is harmless.
  EXPECT_EQ(VariantCopy(&a, &a), S_OK);
  EXPECT_TRUE(SameValue(a, Str(u"text")));
  // Moving leaves the source empty.
  Variant moved(std::move(a));
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_TRUE(SameValue(moved, Str(u"text")));
  EXPECT_EQ(Variant::Missing().scode, DISP_E_PARAMNOTFOUND);
}

TEST(Variant, SystemTimeRoundTrips) {
  SYSTEMTIME st{2026, 12, 0, 13, 18, 30, 15, 0};
  double d;
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &d));
  SYSTEMTIME back{};
  ASSERT_TRUE(VariantTimeToSystemTime(d, &back));
  EXPECT_EQ(back.wYear, 2026);
  EXPECT_EQ(back.wMonth, 12);
  EXPECT_EQ(back.wDay, 13);
  EXPECT_EQ(back.wHour, 18);
  EXPECT_EQ(back.wMinute, 30);
  EXPECT_EQ(back.wSecond, 15);
  EXPECT_EQ(back.wDayOfWeek, 0);  // a Sunday
  SYSTEMTIME bad{2026, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
  SYSTEMTIME leap{2024, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_TRUE(SystemTimeToVariantTime(&leap, &d));
}
