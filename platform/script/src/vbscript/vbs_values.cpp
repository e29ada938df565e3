#include "vbs_values.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/bstr_text.h"
#include "core/variant_compare.h"
#include "core/wtext.h"
#include "vbs_errors.h"

namespace folio::script::vbs {

namespace {

// A number's subtype as the arithmetic ranks it: the result of an
// operation takes the higher of its operands'.
enum Rank : int { kByte, kInteger, kLong, kSingle, kDouble, kCurrency, kDate };

struct Number {
  Rank rank = kInteger;
  long long i = 0;  // Byte, Integer, Long
  double d = 0;     // Single, Double, Date
  LONGLONG cy = 0;  // Currency, in ten-thousandths
};

void SetNull(Variant& out) {
  out.Clear();
  out.vt = VT_NULL;
}

// Reads an operand of arithmetic: Empty is an Integer 0, a Boolean an
// Integer, a text the Double it reads as (Type mismatch when it does not).
Number NumberOf(const VARIANT& v, LCID lcid) {
  Number n;
  switch (v.vt) {
    case VT_EMPTY: n.rank = kInteger; return n;
    case VT_BOOL: n.rank = kInteger, n.i = v.boolVal ? -1 : 0; return n;
    case VT_UI1: n.rank = kByte, n.i = v.bVal; return n;
    case VT_I1: n.rank = kInteger, n.i = v.cVal; return n;
    case VT_I2: n.rank = kInteger, n.i = v.iVal; return n;
    case VT_UI2: n.rank = kLong, n.i = v.uiVal; return n;
    case VT_I4: n.rank = kLong, n.i = v.lVal; return n;
    case VT_INT: n.rank = kLong, n.i = v.intVal; return n;
    case VT_R4: n.rank = kSingle, n.d = v.fltVal; return n;
    case VT_R8: n.rank = kDouble, n.d = v.dblVal; return n;
    case VT_DATE: n.rank = kDate, n.d = v.date; return n;
    case VT_CY: n.rank = kCurrency, n.cy = v.cyVal.int64; return n;
    case VT_NULL: Throw(kInvalidUseOfNull);
    default: {
      Variant converted;
      const HRESULT hr = VariantChangeTypeEx(&converted, &v, lcid, 0, VT_R8);
      if (FAILED(hr)) ThrowConversion(hr);
      n.rank = kDouble;
      n.d = converted.dblVal;
      return n;
    }
  }
}

double AsDouble(const Number& n) {
  switch (n.rank) {
    case kByte:
    case kInteger:
    case kLong: return static_cast<double>(n.i);
    case kCurrency: return static_cast<double>(n.cy) / 10000.0;
    default: return n.d;
  }
}

LONGLONG AsCurrency(const Number& n) {
  switch (n.rank) {
    case kByte:
    case kInteger:
    case kLong: return n.i * 10000;
    case kCurrency: return n.cy;
    default: {
      const double scaled = std::nearbyint(n.d * 10000.0);
      if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18)) Throw(kOverflow);
      return static_cast<LONGLONG>(scaled);
    }
  }
}

void SetDouble(double d, Variant& out) {
  if (!std::isfinite(d)) Throw(kOverflow);
  out.Clear();
  out.vt = VT_R8;
  out.dblVal = d;
}

void SetSingleOrDouble(double d, Variant& out) {
  if (!std::isfinite(d)) Throw(kOverflow);
  out.Clear();
  if (std::fabs(d) <= std::numeric_limits<float>::max()) {
    out.vt = VT_R4;
    out.fltVal = static_cast<float>(d);
  } else {
    out.vt = VT_R8;
    out.dblVal = d;
  }
}

void SetDate(double d, Variant& out) {
  if (!(d >= -657434.0 && d < 2958466.0)) Throw(kOverflow);
  out.Clear();
  out.vt = VT_DATE;
  out.date = d;
}

void SetCurrency(__int128 value, Variant& out) {
  if (value < std::numeric_limits<LONGLONG>::min() || value > std::numeric_limits<LONGLONG>::max()) Throw(kOverflow);
  out.Clear();
  out.vt = VT_CY;
  out.cyVal.int64 = static_cast<LONGLONG>(value);
}

// A whole result in the type of `rank`, or the next wider one that holds it.
void SetWhole(long long value, Rank rank, Variant& out) {
  out.Clear();
  if (rank == kByte && value >= 0 && value <= 255) {
    out.vt = VT_UI1;
    out.bVal = static_cast<BYTE>(value);
  } else if (rank <= kInteger && value >= -32768 && value <= 32767) {
    out.vt = VT_I2;
    out.iVal = static_cast<SHORT>(value);
  } else if (value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max()) {
    out.vt = VT_I4;
    out.lVal = static_cast<LONG>(value);
  } else {
    out.vt = VT_R8;
    out.dblVal = static_cast<double>(value);
  }
}

long long RoundToLong(double d) {
  const double rounded = std::nearbyint(d);  // the default rounding: half to even
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Throw(kOverflow);
  return static_cast<long long>(rounded);
}

// An operand of \, Mod and the logical operators: a whole number and the
// narrowest of Byte, Integer and Long it counts as.
long long WholeOf(const Number& n, Rank* rank) {
  switch (n.rank) {
    case kByte:
    case kInteger:
    case kLong: *rank = n.rank; return n.i;
    case kCurrency: *rank = kLong; return RoundToLong(static_cast<double>(n.cy) / 10000.0);
    default: *rank = kLong; return RoundToLong(n.d);
  }
}

void Arithmetic(Op op, const VARIANT& l, const VARIANT& r, LCID lcid, Variant& out) {
  const Number a = NumberOf(l, lcid), b = NumberOf(r, lcid);
  switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul: {
      if (a.rank <= kLong && b.rank <= kLong) {
        const long long result = op == Op::Add ? a.i + b.i : op == Op::Sub ? a.i - b.i : a.i * b.i;
        Rank rank = std::max(a.rank, b.rank);
        // A Byte below zero is no Byte.
        SetWhole(result, rank, out);
        return;
      }
      if (a.rank == kDate || b.rank == kDate) {
        const double x = AsDouble(a), y = AsDouble(b);
        if (op == Op::Add) return SetDate(x + y, out);
        if (op == Op::Sub) {
          if (a.rank == kDate && b.rank == kDate) return SetDouble(x - y, out);
          return SetDate(x - y, out);
        }
        return SetDouble(x * y, out);
      }
      if (a.rank == kCurrency || b.rank == kCurrency) {
        const __int128 x = AsCurrency(a), y = AsCurrency(b);
        if (op == Op::Add) return SetCurrency(x + y, out);
        if (op == Op::Sub) return SetCurrency(x - y, out);
        // The product's places beyond four rounded half to even.
        const __int128 product = x * y;
        __int128 q = product / 10000, rest = product % 10000;
        const __int128 twice = (rest < 0 ? -rest : rest) * 2;
        if (twice > 10000 || (twice == 10000 && (q % 2 != 0))) q += product < 0 ? -1 : 1;
        return SetCurrency(q, out);
      }
      const double x = AsDouble(a), y = AsDouble(b);
      const double result = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
      // Single beside Byte or Integer stays Single; beside Long it is Double.
      const bool single = (a.rank == kSingle || b.rank == kSingle) && std::max(a.rank, b.rank) == kSingle &&
                          a.rank != kLong && b.rank != kLong;
      if (single) return SetSingleOrDouble(result, out);
      return SetDouble(result, out);
    }
    case Op::Div: {
      const double x = AsDouble(a), y = AsDouble(b);
      if (y == 0) Throw(x == 0 || std::isnan(x) ? kOverflow : kDivisionByZero);
      return SetDouble(x / y, out);
    }
    case Op::IntDiv:
    case Op::Mod: {
      Rank ra, rb;
      const long long x = WholeOf(a, &ra), y = WholeOf(b, &rb);
      if (y == 0) Throw(kDivisionByZero);
      const long long result = op == Op::IntDiv ? x / y : x % y;
      if (result > std::numeric_limits<LONG>::max()) Throw(kOverflow);  // the smallest Long \ -1
      SetWhole(result, std::max(ra, rb), out);
      return;
    }
    case Op::Pow: {
      const double x = AsDouble(a), y = AsDouble(b);
      if (x == 0 && y < 0) Throw(kInvalidCall);
      const double result = std::pow(x, y);
      if (std::isnan(result)) Throw(kInvalidCall);
      return SetDouble(result, out);
    }
    default: Throw(kTypeMismatch);
  }
}

// The operand of And, Or, Xor, Eqv, Imp and Not: a whole number and the
// narrowest of Byte, Integer and Long it counts as; a text "True" or
// "False" as the Boolean it names.
long long LogicValue(const VARIANT& v, LCID lcid, Rank* rank) {
  if (v.vt == VT_BSTR) {
    Variant number;
    if (SUCCEEDED(VariantChangeTypeEx(&number, &v, lcid, 0, VT_R8))) {
      *rank = kLong;
      return RoundToLong(number.dblVal);
    }
    Variant flag;
    const HRESULT hr = VariantChangeTypeEx(&flag, &v, lcid, 0, VT_BOOL);
    if (FAILED(hr)) ThrowConversion(hr);
    *rank = kInteger;
    return flag.boolVal ? -1 : 0;
  }
  return WholeOf(NumberOf(v, lcid), rank);
}

long long Apply(Op op, long long a, long long b) {
  switch (op) {
    case Op::And: return a & b;
    case Op::Or: return a | b;
    case Op::Xor: return a ^ b;
    case Op::Eqv: return ~(a ^ b);
    default: return ~a | b;  // Imp
  }
}

void SetLogic(long long value, Rank rank, Variant& out) {
  // The bits of the result's type: Not of a Byte is a Byte.
  if (rank == kByte) value &= 0xFF;
  else if (rank == kInteger) value = static_cast<SHORT>(value);
  else value = static_cast<LONG>(value);
  SetWhole(value, rank, out);
}

void Logic(Op op, const VARIANT& l, const VARIANT& r, LCID lcid, Variant& out) {
  const bool bothBool = l.vt == VT_BOOL && r.vt == VT_BOOL;
  if (bothBool) {
    const long long result = Apply(op, l.boolVal ? -1 : 0, r.boolVal ? -1 : 0);
    out.Clear();
    out.vt = VT_BOOL;
    out.boolVal = (result & 1) ? VARIANT_TRUE : VARIANT_FALSE;
    return;
  }
  if (IsNullValue(l) || IsNullValue(r)) {
    // Null is unknown: the result is known only where the other side
    // decides it alone.
    if (IsNullValue(l) && IsNullValue(r)) return SetNull(out);
    const bool nullLeft = IsNullValue(l);
    const VARIANT& other = nullLeft ? r : l;
    Rank rank;
    const long long value = LogicValue(other, lcid, &rank);
    const bool asBool = other.vt == VT_BOOL;
    auto give = [&](long long v) {
      if (asBool) {
        out.Clear();
        out.vt = VT_BOOL;
        out.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
      } else {
        SetLogic(v, rank, out);
      }
    };
    switch (op) {
      case Op::And:
        if (value == 0) return give(0);
        return SetNull(out);
      case Op::Or:
        if (value == -1 || (!asBool && value == (rank == kByte ? 0xFF : -1))) return give(value);
        return SetNull(out);
      case Op::Imp:
        if (nullLeft && (value == -1 || (rank == kByte && value == 0xFF))) return give(value);  // Null Imp True
        if (!nullLeft && value == 0) return give(-1);                                            // False Imp Null
        return SetNull(out);
      default: return SetNull(out);
    }
  }
  Rank ra, rb;
  const long long a = LogicValue(l, lcid, &ra), b = LogicValue(r, lcid, &rb);
  // A Boolean beside a number counts as an Integer.
  SetLogic(Apply(op, a, b), std::max(ra, rb), out);
}

bool IsNumberType(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
    case VT_I8: case VT_UI8: case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: case VT_DATE: case VT_BOOL:
      return true;
    default: return false;
  }
}

int Order(const VARIANT& l, const VARIANT& r, LCID lcid, bool textCompare) {
  const HRESULT order = VarCmp(const_cast<VARIANT*>(&l), const_cast<VARIANT*>(&r), lcid, textCompare ? NORM_IGNORECASE : 0);
  if (FAILED(order)) Throw(kTypeMismatch);
  return order == VARCMP_LT ? -1 : order == VARCMP_GT ? 1 : order == VARCMP_NULL ? kNullOrder : 0;
}

}  // namespace

void ThrowConversion(HRESULT hr) {
  if (hr == DISP_E_OVERFLOW) Throw(kOverflow);
  if (hr == E_OUTOFMEMORY) Throw(kOutOfMemory);
  Throw(kTypeMismatch);
}

Variant WholeNumber(long long value) {
  Variant v;
  SetWhole(value, kInteger, v);
  return v;
}

Variant TextValue(std::u16string_view text) {
  if (text.size() > kMaxTextLength) Throw(kOutOfStringSpace);
  Variant v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!v.bstrVal) {
    v.vt = VT_EMPTY;
    Throw(kOutOfMemory);
  }
  return v;
}

int Compare(const VARIANT& l, const VARIANT& r, bool leftHard, bool rightHard, LCID lcid, bool textCompare) {
  // The common kinds first.
  if (l.vt == r.vt) {
    switch (l.vt) {
      case VT_I2: return l.iVal < r.iVal ? -1 : l.iVal > r.iVal ? 1 : 0;
      case VT_I4: return l.lVal < r.lVal ? -1 : l.lVal > r.lVal ? 1 : 0;
      case VT_R8: return l.dblVal < r.dblVal ? -1 : l.dblVal > r.dblVal ? 1 : 0;
      case VT_BSTR: {
        if (textCompare) break;
        const std::u16string_view a = core::BstrView(l.bstrVal), b = core::BstrView(r.bstrVal);
        const int c = a.compare(b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      default: break;
    }
  }
  if ((l.vt == VT_I2 || l.vt == VT_I4) && (r.vt == VT_I2 || r.vt == VT_I4)) {
    const long a = l.vt == VT_I2 ? l.iVal : l.lVal, b = r.vt == VT_I2 ? r.iVal : r.lVal;
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (IsNullValue(l) || IsNullValue(r)) return kNullOrder;
  if (IsObject(l) || IsObject(r) || IsArray(l) || IsArray(r)) Throw(kTypeMismatch);
  const bool ls = l.vt == VT_BSTR, rs = r.vt == VT_BSTR;
  if (ls != rs && IsNumberType(ls ? r.vt : l.vt)) {
    // A text beside a number: the side written as a literal decides how
    // the other is read; between values, any number is less than any text.
    const bool textHard = ls ? leftHard : rightHard;
    const bool numberHard = ls ? rightHard : leftHard;
    if (numberHard) {
      Variant number;
      const HRESULT hr = VariantChangeTypeEx(&number, ls ? &l : &r, lcid, 0, VT_R8);
      if (FAILED(hr)) ThrowConversion(hr);
      return ls ? Order(number, r, lcid, false) : Order(l, number, lcid, false);
    }
    if (textHard) {
      Variant text = TextValue(TextOf(ls ? r : l, lcid));
      return ls ? Order(l, text, lcid, textCompare) : Order(text, r, lcid, textCompare);
    }
    return ls ? 1 : -1;
  }
  return Order(l, r, lcid, textCompare);
}

void Binary(Op op, const VARIANT& l, const VARIANT& r, bool leftHard, bool rightHard, LCID lcid, Variant& out) {
  // The common kinds first: whole numbers and doubles.
  if ((l.vt == VT_I2 || l.vt == VT_I4) && (r.vt == VT_I2 || r.vt == VT_I4)) {
    const long long a = l.vt == VT_I2 ? l.iVal : l.lVal, b = r.vt == VT_I2 ? r.iVal : r.lVal;
    const Rank rank = (l.vt == VT_I4 || r.vt == VT_I4) ? kLong : kInteger;
    switch (op) {
      case Op::Add: return SetWhole(a + b, rank, out);
      case Op::Sub: return SetWhole(a - b, rank, out);
      case Op::Mul: return SetWhole(a * b, rank, out);
      case Op::Mod:
        if (b == 0) Throw(kDivisionByZero);
        return SetWhole(a % b, rank, out);
      case Op::IntDiv:
        if (b == 0) Throw(kDivisionByZero);
        if (a / b > std::numeric_limits<LONG>::max()) Throw(kOverflow);
        return SetWhole(a / b, rank, out);
      default: break;
    }
  } else if (l.vt == VT_R8 && r.vt == VT_R8) {
    switch (op) {
      case Op::Add: return SetDouble(l.dblVal + r.dblVal, out);
      case Op::Sub: return SetDouble(l.dblVal - r.dblVal, out);
      case Op::Mul: return SetDouble(l.dblVal * r.dblVal, out);
      default: break;
    }
  }
  switch (op) {
    case Op::Concat: {
      if (IsNullValue(l) && IsNullValue(r)) return SetNull(out);
      std::u16string text;
      AppendText(text, l, lcid);
      AppendText(text, r, lcid);
      out = TextValue(text);
      return;
    }
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: {
      const int c = Compare(l, r, leftHard, rightHard, lcid);
      if (c == kNullOrder) return SetNull(out);
      bool result = false;
      switch (op) {
        case Op::Eq: result = c == 0; break;
        case Op::Ne: result = c != 0; break;
        case Op::Lt: result = c < 0; break;
        case Op::Gt: result = c > 0; break;
        case Op::Le: result = c <= 0; break;
        default: result = c >= 0; break;
      }
      out.Clear();
      out.vt = VT_BOOL;
      out.boolVal = result ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp:
      if (IsObject(l) || IsObject(r) || IsArray(l) || IsArray(r)) Throw(kTypeMismatch);
      return Logic(op, l, r, lcid, out);
    case Op::Add:
      // Texts (and a text with Empty) are joined; a text with a number is a number.
      if ((l.vt == VT_BSTR && (r.vt == VT_BSTR || r.vt == VT_EMPTY)) || (r.vt == VT_BSTR && l.vt == VT_EMPTY)) {
        std::u16string text;
        AppendText(text, l, lcid);
        AppendText(text, r, lcid);
        out = TextValue(text);
        return;
      }
      [[fallthrough]];
    default:
      if (IsObject(l) || IsObject(r) || IsArray(l) || IsArray(r)) Throw(kTypeMismatch);
      if (IsNullValue(l) || IsNullValue(r)) return SetNull(out);
      return Arithmetic(op, l, r, lcid, out);
  }
}

void Unary(Op op, const VARIANT& v, LCID lcid, Variant& out) {
  if (IsNullValue(v)) return SetNull(out);
  if (IsObject(v) || IsArray(v)) Throw(kTypeMismatch);
  if (op == Op::Not) {
    if (v.vt == VT_BOOL) {
      out.Clear();
      out.vt = VT_BOOL;
      out.boolVal = v.boolVal ? VARIANT_FALSE : VARIANT_TRUE;
      return;
    }
    Rank rank;
    const long long value = LogicValue(v, lcid, &rank);
    return SetLogic(~value, rank, out);
  }
  switch (v.vt) {
    case VT_EMPTY: return SetWhole(0, kInteger, out);
    case VT_BOOL: return SetWhole(v.boolVal ? 1 : 0, kInteger, out);
    case VT_UI1: return SetWhole(-static_cast<long long>(v.bVal), kInteger, out);
    case VT_I2: return SetWhole(-static_cast<long long>(v.iVal), kInteger, out);
    case VT_I4: return SetWhole(-static_cast<long long>(v.lVal), kLong, out);
    case VT_R4:
      out.Clear();
      out.vt = VT_R4;
      out.fltVal = -v.fltVal;
      return;
    case VT_R8: return SetDouble(-v.dblVal, out);
    case VT_DATE: return SetDate(-v.date, out);
    case VT_CY: return SetCurrency(-static_cast<__int128>(v.cyVal.int64), out);
    default: {
      const Number n = NumberOf(v, lcid);
      if (n.rank <= kLong) return SetWhole(-n.i, n.rank == kByte ? kInteger : n.rank, out);
      return SetDouble(-AsDouble(n), out);
    }
  }
}

bool Truth(const VARIANT& v, LCID lcid) {
  switch (v.vt) {
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_EMPTY:
    case VT_NULL: return false;
    case VT_I2: return v.iVal != 0;
    case VT_I4: return v.lVal != 0;
    case VT_R8: return v.dblVal != 0;
    default: {
      if (IsObject(v) || IsArray(v)) Throw(kTypeMismatch);
      Variant flag;
      const HRESULT hr = VariantChangeTypeEx(&flag, &v, lcid, 0, VT_BOOL);
      if (FAILED(hr)) ThrowConversion(hr);
      return flag.boolVal != VARIANT_FALSE;
    }
  }
}

void AppendText(std::u16string& out, const VARIANT& v, LCID lcid) {
  switch (v.vt) {
    case VT_BSTR: out += core::BstrView(v.bstrVal); return;
    case VT_EMPTY:
    case VT_NULL: return;
    case VT_BOOL: out += v.boolVal ? u"True" : u"False"; return;
    case VT_I2: out += core::FormatInt(v.iVal); return;
    case VT_I4: out += core::FormatInt(v.lVal); return;
    case VT_R8:
      if (v.dblVal == 0) {
        out += u'0';
        return;
      }
      [[fallthrough]];
    default: {
      if (IsObject(v) || IsArray(v) || v.vt == VT_ERROR) Throw(kTypeMismatch);
      Variant text;
      const HRESULT hr = VariantChangeTypeEx(&text, &v, lcid, VARIANT_ALPHABOOL, VT_BSTR);
      if (FAILED(hr)) ThrowConversion(hr);
      out += core::BstrView(text.bstrVal);
    }
  }
  if (out.size() > kMaxTextLength) Throw(kOutOfStringSpace);
}

std::u16string TextOf(const VARIANT& v, LCID lcid) {
  if (IsNullValue(v)) Throw(kInvalidUseOfNull);
  if (v.vt == VT_BSTR) return std::u16string(core::BstrView(v.bstrVal));
  std::u16string text;
  AppendText(text, v, lcid);
  return text;
}

long LongOf(const VARIANT& v, LCID lcid) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    default: {
      if (IsObject(v) || IsArray(v)) Throw(kTypeMismatch);
      Rank rank;
      return static_cast<long>(WholeOf(NumberOf(v, lcid), &rank));
    }
  }
}

double DoubleOf(const VARIANT& v, LCID lcid) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R8: return v.dblVal;
    default:
      if (IsObject(v) || IsArray(v)) Throw(kTypeMismatch);
      return AsDouble(NumberOf(v, lcid));
  }
}

void Coerce(const VARIANT& v, VARTYPE vt, LCID lcid, Variant& out) {
  if (IsNullValue(v)) Throw(kInvalidUseOfNull);
  if (IsObject(v) || IsArray(v)) Throw(kTypeMismatch);
  if (vt == VT_BSTR) {
    out = TextValue(TextOf(v, lcid));
    return;
  }
  Variant converted;
  const HRESULT hr = VariantChangeTypeEx(&converted, &v, lcid, VARIANT_ALPHABOOL, vt);
  if (FAILED(hr)) ThrowConversion(hr);
  out = std::move(converted);
}

}  // namespace folio::script::vbs
