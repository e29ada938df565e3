#include "vbs_values.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "core/bstr_text.h"
#include "core/variant_compare.h"
#include "vbs_errors.h"

namespace folio::script::vbs {

namespace {

// A number as the arithmetic sees it: a whole number with the width of its
// type (2 for Integer and below, 4 for Long), or a double.
struct Number {
  bool integral = true;
  int width = 2;
  long long i = 0;
  double d = 0;

  double AsDouble() const { return integral ? static_cast<double>(i) : d; }
};

[[noreturn]] void Throw(int number) { throw ScriptFailure::Of(number); }

bool IsNull(const VARIANT& v) { return v.vt == VT_NULL; }
bool IsText(const VARIANT& v) { return v.vt == VT_BSTR; }

// The value as a double, when the conversions of the platform give one.
bool TryDouble(const VARIANT& v, double* out, HRESULT* failure = nullptr) {
  Variant converted;
  const HRESULT hr = VariantChangeType(&converted, &v, 0, VT_R8);
  if (failure) *failure = hr;
  if (FAILED(hr)) return false;
  *out = converted.dblVal;
  return true;
}

Number ToNumber(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return {true, 2, 0, 0};
    case VT_BOOL: return {true, 2, v.boolVal ? -1 : 0, 0};
    case VT_UI1: return {true, 2, v.bVal, 0};
    case VT_I1: return {true, 2, v.cVal, 0};
    case VT_I2: return {true, 2, v.iVal, 0};
    case VT_UI2: return {true, 4, v.uiVal, 0};
    case VT_I4: return {true, 4, v.lVal, 0};
    case VT_INT: return {true, 4, v.intVal, 0};
    case VT_NULL: Throw(kInvalidUseOfNull);
    default: {
      double d = 0;
      HRESULT hr = S_OK;
      if (!TryDouble(v, &d, &hr)) Throw(hr == DISP_E_OVERFLOW ? kOverflow : kTypeMismatch);
      return {false, 8, 0, d};
    }
  }
}

Variant FromDouble(double d) {
  if (!std::isfinite(d)) Throw(kOverflow);
  return Variant(d);
}

// A whole result in the narrowest type of at least `width` that holds it.
Variant FromInteger(long long value, int width) {
  Variant v;
  if (width <= 2 && value >= -32768 && value <= 32767) {
    v.vt = VT_I2;
    v.iVal = static_cast<SHORT>(value);
  } else if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(value);
  } else {
    v = Variant(static_cast<double>(value));
  }
  return v;
}

long long RoundToLong(double d) {
  const double rounded = std::nearbyint(d);  // the default rounding: half to even
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Throw(kOverflow);
  return static_cast<long long>(rounded);
}

long long WholeOf(const Number& n) {
  if (n.integral) return n.i;
  return RoundToLong(n.d);
}

Variant Arithmetic(Op op, const Variant& l, const Variant& r) {
  const Number a = ToNumber(l), b = ToNumber(r);
  switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
      if (a.integral && b.integral) {
        const long long result = op == Op::Add ? a.i + b.i : op == Op::Sub ? a.i - b.i : a.i * b.i;
        return FromInteger(result, std::max(a.width, b.width));
      }
      return FromDouble(op == Op::Add   ? a.AsDouble() + b.AsDouble()
                        : op == Op::Sub ? a.AsDouble() - b.AsDouble()
                                        : a.AsDouble() * b.AsDouble());
    case Op::Div: {
      const double divisor = b.AsDouble();
      if (divisor == 0) Throw(a.AsDouble() == 0 ? kOverflow : kDivisionByZero);
      return FromDouble(a.AsDouble() / divisor);
    }
    case Op::IntDiv:
    case Op::Mod: {
      const long long x = WholeOf(a), y = WholeOf(b);
      if (y == 0) Throw(kDivisionByZero);
      const long long result = op == Op::IntDiv ? x / y : x % y;
      if (result > std::numeric_limits<int>::max()) Throw(kOverflow);  // the smallest Long \ -1
      const int width = a.width <= 2 && b.width <= 2 ? 2 : 4;
      return FromInteger(result, width);
    }
    case Op::Pow: {
      const double result = std::pow(a.AsDouble(), b.AsDouble());
      if (std::isnan(result)) Throw(kInvalidCall);
      return FromDouble(result);
    }
    default: Throw(kTypeMismatch);
  }
}

// -1, 0 or 1; the caller handled Null. A text beside a number (not beside
// the empty value) compares as the number it reads as, when it reads as
// one; every other pair as automation orders VARIANTs, where a text that
// is no number comes after every number.
int Compare(const Variant& l, const Variant& r) {
  const bool ls = IsText(l), rs = IsText(r);
  Variant number;
  const Variant* left = &l;
  const Variant* right = &r;
  if (ls != rs && (ls ? r : l).vt != VT_EMPTY) {
    double d = 0;
    if (TryDouble(ls ? l : r, &d)) {
      number = Variant(d);
      (ls ? left : right) = &number;
    }
  }
  const HRESULT order = VarCmp(const_cast<Variant*>(left), const_cast<Variant*>(right), LOCALE_USER_DEFAULT, 0);
  if (FAILED(order)) Throw(kTypeMismatch);  // an object or an error value cannot be compared at all
  return order == VARCMP_LT ? -1 : order == VARCMP_GT ? 1 : 0;
}

// The operand of And, Or, Xor and Not: a whole number and its width.
long long LogicValue(const Variant& v, int* width) {
  if (v.vt == VT_BSTR) {
    double d = 0;
    if (TryDouble(v, &d)) {
      *width = 4;
      return RoundToLong(d);
    }
    Variant flag;
    if (FAILED(VariantChangeType(&flag, &v, 0, VT_BOOL))) Throw(kTypeMismatch);
    *width = 2;
    return flag.boolVal ? -1 : 0;
  }
  const Number n = ToNumber(v);
  *width = n.integral ? n.width : 4;
  return WholeOf(n);
}

Variant Logic(Op op, const Variant& l, const Variant& r) {
  const bool bothBool = l.vt == VT_BOOL && r.vt == VT_BOOL;
  if (IsNull(l) || IsNull(r)) {
    const Variant& other = IsNull(l) ? r : l;
    Variant null;
    null.vt = VT_NULL;
    if (IsNull(other) || op == Op::Xor) return null;
    int width = 2;
    const long long value = LogicValue(other, &width);
    // Null And False is False, Null Or True is True; otherwise unknown.
    if (op == Op::And && value == 0) return other.vt == VT_BOOL ? Variant(false) : FromInteger(0, width);
    if (op == Op::Or && value == -1) return other.vt == VT_BOOL ? Variant(true) : FromInteger(-1, width);
    return null;
  }
  int wl = 2, wr = 2;
  const long long a = LogicValue(l, &wl), b = LogicValue(r, &wr);
  const long long result = op == Op::And ? (a & b) : op == Op::Or ? (a | b) : (a ^ b);
  if (bothBool) return Variant(result != 0);
  return FromInteger(result, std::max(wl, wr));
}

}  // namespace

bool IsObject(const VARIANT& v) { return v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN; }

Variant Binary(Op op, const Variant& l, const Variant& r) {
  switch (op) {
    case Op::Concat: {
      if (IsNull(l) && IsNull(r)) return l;
      std::u16string text = IsNull(l) ? std::u16string() : ToText(l);
      text += IsNull(r) ? std::u16string() : ToText(r);
      return Variant(std::u16string_view(text));
    }
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: {
      if (IsNull(l) || IsNull(r)) {
        Variant null;
        null.vt = VT_NULL;
        return null;
      }
      const int c = Compare(l, r);
      switch (op) {
        case Op::Eq: return Variant(c == 0);
        case Op::Ne: return Variant(c != 0);
        case Op::Lt: return Variant(c < 0);
        case Op::Gt: return Variant(c > 0);
        case Op::Le: return Variant(c <= 0);
        default: return Variant(c >= 0);
      }
    }
    case Op::And:
    case Op::Or:
    case Op::Xor: return Logic(op, l, r);
    case Op::Add:
      // Texts (and a text with Empty) are joined; a text with a number is a number.
      if ((IsText(l) && (IsText(r) || r.vt == VT_EMPTY)) || (IsText(r) && l.vt == VT_EMPTY)) {
        std::u16string text(l.vt == VT_EMPTY ? u"" : core::TextOf(l));
        text += r.vt == VT_EMPTY ? u"" : core::TextOf(r);
        return Variant(std::u16string_view(text));
      }
      [[fallthrough]];
    default:
      if (IsNull(l) || IsNull(r)) {
        Variant null;
        null.vt = VT_NULL;
        return null;
      }
      return Arithmetic(op, l, r);
  }
}

Variant Unary(Op op, const Variant& v) {
  if (IsNull(v)) return v;
  if (op == Op::Not) {
    if (v.vt == VT_BOOL) return Variant(v.boolVal == VARIANT_FALSE);
    int width = 2;
    const long long value = LogicValue(v, &width);
    return FromInteger(~value, width);
  }
  const Number n = ToNumber(v);
  if (n.integral) return FromInteger(-n.i, n.width);
  return FromDouble(-n.d);
}

bool ToBool(const Variant& v) {
  switch (v.vt) {
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_EMPTY:
    case VT_NULL: return false;
    default: {
      Variant flag;
      if (FAILED(VariantChangeType(&flag, &v, 0, VT_BOOL))) Throw(kTypeMismatch);
      return flag.boolVal != VARIANT_FALSE;
    }
  }
}

std::u16string ToText(const Variant& v) {
  switch (v.vt) {
    case VT_BSTR: return std::u16string(core::TextOf(v));
    case VT_EMPTY: return {};
    case VT_NULL: Throw(kInvalidUseOfNull);
    case VT_BOOL: return v.boolVal ? u"True" : u"False";
    default: {
      Variant text;
      if (FAILED(VariantChangeType(&text, &v, VARIANT_ALPHABOOL, VT_BSTR))) Throw(kTypeMismatch);
      return std::u16string(core::TextOf(text));
    }
  }
}

long ToLong(const Variant& v) { return static_cast<long>(WholeOf(ToNumber(v))); }

double ToDouble(const Variant& v) { return ToNumber(v).AsDouble(); }

}  // namespace folio::script::vbs
