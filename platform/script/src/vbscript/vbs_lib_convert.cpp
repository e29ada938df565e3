// The conversion functions (CBool ... CStr, Hex, Oct) and the type
// functions (IsArray ... IsObject, TypeName, VarType).
#include <cmath>

#include "core/locale.h"
#include "core/wtext.h"
#include "vbs_library.h"

namespace folio::script::vbs {

namespace {

using namespace lib;

template <VARTYPE Vt>
void Convert(Runtime& rt, Args a, Variant& out) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  Coerce(v, Vt, rt.Locale(), out);
}

// CDate: a number is the date it counts; a text the date the locale reads in it.
void CDate(Runtime& rt, Args a, Variant& out) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  if (v.vt == VT_NULL) Throw(kInvalidUseOfNull);
  if (v.vt == VT_BSTR) {
    std::optional<double> date = folio::core::ParseLocaleDate(folio::core::BstrView(v.bstrVal), rt.Locale());
    if (!date) {
      // A text that reads as a number is that number's date.
      Variant number;
      if (FAILED(VariantChangeTypeEx(&number, &v, rt.Locale(), 0, VT_R8))) Throw(kTypeMismatch);
      return SetDate(out, number.dblVal);
    }
    return SetDate(out, *date);
  }
  Coerce(v, VT_DATE, rt.Locale(), out);
}

// Hex and Oct: the digits of a whole number; a negative Integer's are the
// 16 bits of its two's complement, a Long's the 32.
template <unsigned Base>
void Radix(Runtime& rt, Args a, Variant& out) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  if (v.vt == VT_NULL) return SetNull(out);
  if (v.vt == VT_EMPTY) return SetText(out, u"0");
  const long value = LongOf(v, rt.Locale());
  const bool narrow = (v.vt == VT_I2 || v.vt == VT_UI1 || v.vt == VT_BOOL) && value >= -32768 && value <= 32767;
  unsigned long bits = narrow ? static_cast<unsigned short>(static_cast<short>(value))
                              : static_cast<unsigned long>(static_cast<unsigned int>(value));
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  do {
    text.insert(text.begin(), kDigits[bits % Base]);
    bits /= Base;
  } while (bits);
  SetText(out, text);
}

void IsArrayF(Runtime&, Args a, Variant& out) { SetBool(out, IsArray(*a[0])); }
void IsEmptyF(Runtime&, Args a, Variant& out) { SetBool(out, a[0]->vt == VT_EMPTY); }
void IsNullF(Runtime&, Args a, Variant& out) { SetBool(out, a[0]->vt == VT_NULL); }
void IsObjectF(Runtime&, Args a, Variant& out) { SetBool(out, IsObject(*a[0])); }

void IsNumeric(Runtime& rt, Args a, Variant& out) {
  const VARIANT& v = *a[0];
  switch (v.vt) {
    case VT_EMPTY:
    case VT_BOOL:
    case VT_UI1:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL: return SetBool(out, true);
    case VT_BSTR: {
      Variant number;
      return SetBool(out, SUCCEEDED(VariantChangeTypeEx(&number, &v, rt.Locale(), 0, VT_R8)));
    }
    default: return SetBool(out, false);
  }
}

void IsDate(Runtime& rt, Args a, Variant& out) {
  const VARIANT& v = *a[0];
  if (v.vt == VT_DATE) return SetBool(out, true);
  if (v.vt != VT_BSTR) return SetBool(out, false);
  SetBool(out, folio::core::ParseLocaleDate(folio::core::BstrView(v.bstrVal), rt.Locale()).has_value());
}

void TypeName(Runtime& rt, Args a, Variant& out) { SetText(out, rt.TypeNameOf(*a[0])); }

// An object with a default property answers its value's type.
void VarType(Runtime& rt, Args a, Variant& out) {
  const VARIANT* given = a[0];
  Variant scratch;
  if (IsObject(*given) && given->punkVal) {
    try {
      given = &rt.Plain(*given, scratch);
    } catch (const ScriptFailure&) {
      return SetInteger(out, VT_DISPATCH);
    }
  }
  const VARIANT& v = *given;
  if (IsArray(v)) return SetInteger(out, VT_ARRAY | VT_VARIANT);
  switch (v.vt) {
    case VT_UNKNOWN: return SetInteger(out, VT_UNKNOWN);
    case VT_I1: return SetInteger(out, VT_I2);
    case VT_UI2:
    case VT_INT:
    case VT_UI4:
    case VT_UINT: return SetInteger(out, VT_I4);
    default: return SetInteger(out, v.vt & VT_TYPEMASK);
  }
}

constexpr Builtin kConversions[] = {
    {u"CBool", 1, 1, Convert<VT_BOOL>},
    {u"CByte", 1, 1, Convert<VT_UI1>},
    {u"CCur", 1, 1, Convert<VT_CY>},
    {u"CDate", 1, 1, CDate},
    {u"CDbl", 1, 1, Convert<VT_R8>},
    {u"CInt", 1, 1, Convert<VT_I2>},
    {u"CLng", 1, 1, Convert<VT_I4>},
    {u"CSng", 1, 1, Convert<VT_R4>},
    {u"CStr", 1, 1, Convert<VT_BSTR>},
    {u"Hex", 1, 1, Radix<16>},
    {u"Oct", 1, 1, Radix<8>},
    {u"IsArray", 1, 1, IsArrayF},
    {u"IsDate", 1, 1, IsDate},
    {u"IsEmpty", 1, 1, IsEmptyF},
    {u"IsNull", 1, 1, IsNullF},
    {u"IsNumeric", 1, 1, IsNumeric},
    {u"IsObject", 1, 1, IsObjectF},
    {u"TypeName", 1, 1, TypeName},
    {u"VarType", 1, 1, VarType},
};

}  // namespace

std::span<const Builtin> ConversionFunctions() { return kConversions; }

}  // namespace folio::script::vbs
