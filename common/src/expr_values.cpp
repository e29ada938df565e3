#include "common/expr_values.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/bstr.h"
#include "core/variant_compare.h"
#include "core/wtext.h"

namespace folio::common {
namespace {

using core::Variant;

// VT_I2 as VT_I4, VT_R4 as VT_R8; a reference read through.
Variant Normalized(const VARIANT& v) {
  Variant out;
  VariantCopyInd(&out, &v);
  if (out.vt == VT_I2) {
    SHORT s = out.iVal;
    out.vt = VT_I4;
    out.lVal = s;
  } else if (out.vt == VT_R4) {
    float f = out.fltVal;
    out.vt = VT_R8;
    out.dblVal = f;
  }
  return out;
}

bool IsNumber(const VARIANT& v) { return v.vt == VT_I4 || v.vt == VT_I8 || v.vt == VT_R8; }

bool HasPoint(const VARIANT& v) {
  return v.vt == VT_BSTR && core::BstrView(v.bstrVal).find(u'.') != std::u16string_view::npos;
}

// Changes v in place; false (and v emptied) when it cannot.
bool ChangeTo(Variant& v, VARTYPE vt) {
  if (v.vt == vt) return true;
  if (v.vt == VT_EMPTY || FAILED(v.ChangeType(vt))) {
    v.Clear();
    return false;
  }
  return true;
}

// Brings both operands to VT_I4, VT_I8 or VT_R8 by the rules of the header;
// an operand that does not convert is left empty.
void Unify(Variant& a, Variant& b) {
  auto toDoubleOr = [](Variant& v, VARTYPE otherwise) { ChangeTo(v, HasPoint(v) ? VT_R8 : otherwise); };
  if (a.vt == VT_I8 || b.vt == VT_I8) {
    for (Variant* v : {&a, &b})
      if (v->vt != VT_I8 && v->vt != VT_R8) toDoubleOr(*v, VT_I8);
  } else if (a.vt == VT_I4 && !IsNumber(b)) {
    toDoubleOr(b, VT_I4);
  } else if (b.vt == VT_I4 && !IsNumber(a)) {
    toDoubleOr(a, VT_I4);
  } else if (a.vt == VT_R8 && !IsNumber(b)) {
    ChangeTo(b, VT_R8);
  } else if (b.vt == VT_R8 && !IsNumber(a)) {
    ChangeTo(a, VT_R8);
  } else if (!IsNumber(a) && !IsNumber(b)) {
    ChangeTo(a, VT_R8);
    ChangeTo(b, VT_R8);
  }
}

double AsDouble(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4: return v.lVal;
    case VT_I8: return static_cast<double>(v.llVal);
    default: return v.dblVal;
  }
}

void SetI4(VARIANT* out, uint32_t bits) {
  out->vt = VT_I4;
  out->lVal = static_cast<int32_t>(bits);
}
void SetI8(VARIANT* out, uint64_t bits) {
  out->vt = VT_I8;
  out->llVal = static_cast<int64_t>(bits);
}
void SetR8(VARIANT* out, double d) {
  out->vt = VT_R8;
  out->dblVal = d;
}

// The negation of a value: integers and doubles as they are, a text with a
// point as a double, another text as a 32-bit integer; otherwise empty.
void Negate(const VARIANT& value, VARIANT* out) {
  Variant v = Normalized(value);
  if (v.vt == VT_BSTR) ChangeTo(v, HasPoint(v) ? VT_R8 : VT_I4);
  switch (v.vt) {
    case VT_I4: SetI4(out, 0u - static_cast<uint32_t>(v.lVal)); break;
    case VT_I8: SetI8(out, 0u - static_cast<uint64_t>(v.llVal)); break;
    case VT_R8: SetR8(out, -v.dblVal); break;
    default: break;
  }
}

enum class Arith { Add, Subtract, Multiply, Divide };

// Two's complement arithmetic that wraps (done unsigned); division truncates
// toward zero, the smallest value divided by -1 wraps to itself, a zero
// divisor gives empty and, for 64-bit values, a zero dividend 0.
template <class S>
void IntegerArithmetic(S a, S b, Arith kind, bool zeroDividendIsZero, VARIANT* out) {
  using U = std::make_unsigned_t<S>;
  U x = static_cast<U>(a), y = static_cast<U>(b), r = 0;
  switch (kind) {
    case Arith::Add: r = x + y; break;
    case Arith::Subtract: r = x - y; break;
    case Arith::Multiply: r = static_cast<U>(x * y); break;
    case Arith::Divide:
      if (b == 0) return;
      if (zeroDividendIsZero && a == 0)
        r = 0;
      else if (b == -1)
        r = static_cast<U>(U{0} - x);
      else
        r = static_cast<U>(a / b);
      break;
  }
  if constexpr (sizeof(S) == 4)
    SetI4(out, r);
  else
    SetI8(out, r);
}

void Arithmetic(const VARIANT& left, const VARIANT& right, VARIANT* out, Arith kind) {
  VariantClear(out);
  Variant a = Normalized(left), b = Normalized(right);
  if (a.vt != VT_EMPTY && b.vt != VT_EMPTY) Unify(a, b);
  if (a.vt == VT_EMPTY || b.vt == VT_EMPTY) {
    if (kind == Arith::Add && a.vt == VT_EMPTY) VariantCopy(out, &b);
    if ((kind == Arith::Add || kind == Arith::Subtract) && b.vt == VT_EMPTY) VariantCopy(out, &a);
    if (kind == Arith::Subtract && a.vt == VT_EMPTY && b.vt != VT_EMPTY) Negate(b, out);
    return;
  }
  if (a.vt == VT_I4 && b.vt == VT_I4) return IntegerArithmetic<int32_t>(a.lVal, b.lVal, kind, false, out);
  if (a.vt == VT_I8 && b.vt == VT_I8) return IntegerArithmetic<int64_t>(a.llVal, b.llVal, kind, true, out);
  double x = AsDouble(a), y = AsDouble(b);
  switch (kind) {
    case Arith::Add: SetR8(out, x + y); break;
    case Arith::Subtract: SetR8(out, x - y); break;
    case Arith::Multiply: SetR8(out, x * y); break;
    case Arith::Divide:
      if ((b.vt != VT_R8 && y == 0) || (y > -1e-15 && y < 1e-15)) break;
      SetR8(out, x / y);
      break;
  }
}

std::u16string TextOf(const VARIANT& value, bool* ok) {
  Variant v = Normalized(value);
  if (v.vt == VT_EMPTY) {
    *ok = true;
    return {};
  }
  *ok = ChangeTo(v, VT_BSTR);
  return *ok ? std::u16string(core::BstrView(v.bstrVal)) : std::u16string();
}

bool CompareResult(int order, int op) {
  switch (op) {
    case kOpEqual: return order == 0;
    case kOpGreater: return order > 0;
    case kOpGreaterEqual: return order >= 0;
    case kOpLess: return order < 0;
    case kOpLessEqual: return order <= 0;
    default: return false;
  }
}

int LogicalSide(const VARIANT& value) {
  Variant v = Normalized(value);
  if (v.vt == VT_BSTR) {
    if (core::WcsIEqualAscii(core::BstrView(v.bstrVal), u"true")) return 1;
    if (core::WcsIEqualAscii(core::BstrView(v.bstrVal), u"false")) return 0;
  }
  if (!ChangeTo(v, VT_I4)) return 0;
  return v.lVal;
}

}  // namespace

void AddValues(const VARIANT& left, const VARIANT& right, VARIANT* out) { Arithmetic(left, right, out, Arith::Add); }
void SubtractValues(const VARIANT& left, const VARIANT& right, VARIANT* out) {
  Arithmetic(left, right, out, Arith::Subtract);
}
void MultiplyValues(const VARIANT& left, const VARIANT& right, VARIANT* out) {
  Arithmetic(left, right, out, Arith::Multiply);
}
void DivideValues(const VARIANT& left, const VARIANT& right, VARIANT* out) {
  Arithmetic(left, right, out, Arith::Divide);
}

void ConcatValues(const VARIANT& left, const VARIANT& right, VARIANT* out) {
  VariantClear(out);
  bool ok;
  std::u16string text = TextOf(left, &ok);
  text += TextOf(right, &ok);
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The engine chooses what the two sides are compared as (a text beside
// anything as two texts, code unit by code unit; a real beside a number as
// two doubles; integers by their values); the order itself is VarCmp's.
int CompareValues(const VARIANT& left, const VARIANT& right, int op) {
  Variant a = Normalized(left), b = Normalized(right);
  if (a.vt == VT_BSTR || b.vt == VT_BSTR) {
    bool okA, okB;
    a = Variant(TextOf(a, &okA));
    b = Variant(TextOf(b, &okB));
    if (!okA || !okB) return 0;
  } else {
    if (!IsNumber(a) || !IsNumber(b)) return 0;
    if (a.vt == VT_R8 || b.vt == VT_R8) {
      a = Variant(AsDouble(a));
      b = Variant(AsDouble(b));
      if (a.dblVal != a.dblVal || b.dblVal != b.dblVal) return 0;  // NaN orders with nothing
    }
  }
  const HRESULT order = VarCmp(&a, &b, LOCALE_USER_DEFAULT, 0);
  if (FAILED(order)) return 0;
  return CompareResult(order == VARCMP_LT ? -1 : order == VARCMP_GT ? 1 : 0, op) ? 1 : 0;
}

int LogicalValues(const VARIANT& left, const VARIANT& right, int op) {
  int a = LogicalSide(left), b = LogicalSide(right);
  if (op == kOpAnd) return a != 0 && b != 0 ? 1 : 0;
  if (op == kOpOr) return a != 0 || b != 0 ? 1 : 0;
  return 0;
}

}  // namespace folio::common
