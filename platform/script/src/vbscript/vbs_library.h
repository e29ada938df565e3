// What the library's functions share: reading their arguments as the
// language does (objects by their default values, Null where a function
// passes it on, a count or position that must be whole) and making their
// results.
#pragma once

#include <string>
#include <string_view>

#include "core/variant.h"
#include "vbs_builtins.h"
#include "vbs_errors.h"
#include "vbs_runtime.h"
#include "vbs_values.h"

namespace folio::script::vbs::lib {

using folio::core::Variant;

// An argument that was given (not left out).
inline bool Given(Args args, size_t i) { return i < args.size() && !IsMissing(*args[i]); }
// The argument as a plain value: an object's default value.
inline const VARIANT& Plain(Runtime& rt, Args args, size_t i, Variant& scratch) { return rt.Plain(*args[i], scratch); }
inline bool IsNull(Runtime& rt, Args args, size_t i) {
  Variant scratch;
  return Plain(rt, args, i, scratch).vt == VT_NULL;
}
inline std::u16string Text(Runtime& rt, Args args, size_t i) {
  Variant scratch;
  return TextOf(Plain(rt, args, i, scratch), rt.Locale());
}
inline long Long(Runtime& rt, Args args, size_t i) {
  Variant scratch;
  return LongOf(Plain(rt, args, i, scratch), rt.Locale());
}
inline double Double(Runtime& rt, Args args, size_t i) {
  Variant scratch;
  return DoubleOf(Plain(rt, args, i, scratch), rt.Locale());
}
// A count or position: a whole number of at least `least` ("Invalid
// procedure call or argument" below; Null is "Invalid use of Null").
inline long Count(Runtime& rt, Args args, size_t i, long least) {
  const long n = Long(rt, args, i);
  if (n < least) Throw(kInvalidCall);
  return n;
}
// A compare argument: 0 (vbBinaryCompare) or 1 (vbTextCompare); absent: binary.
inline bool TextCompare(Runtime& rt, Args args, size_t i) {
  if (!Given(args, i)) return false;
  const long mode = Long(rt, args, i);
  if (mode < 0 || mode > 2) Throw(kInvalidCall);
  return mode != 0;
}

inline void SetNull(Variant& out) {
  out.Clear();
  out.vt = VT_NULL;
}
inline void SetText(Variant& out, std::u16string_view text) { out = TextValue(text); }
inline void SetLong(Variant& out, long value) {
  out.Clear();
  out.vt = VT_I4;
  out.lVal = static_cast<LONG>(value);
}
inline void SetInteger(Variant& out, long value) {
  out.Clear();
  out.vt = VT_I2;
  out.iVal = static_cast<SHORT>(value);
}
inline void SetBool(Variant& out, bool value) {
  out.Clear();
  out.vt = VT_BOOL;
  out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
inline void SetDouble(Variant& out, double value) {
  out.Clear();
  out.vt = VT_R8;
  out.dblVal = value;
}
inline void SetDate(Variant& out, double value) {
  if (!(value >= -657434.0 && value < 2958466.0)) Throw(kOverflow);
  out.Clear();
  out.vt = VT_DATE;
  out.date = value;
}

// Case folded the way text comparisons of the language fold it.
std::u16string Folded(std::u16string_view text);
// A date argument: a Date, a number, or a text the locale reads as a date.
double DateArg(Runtime& rt, Args args, size_t i);

}  // namespace folio::script::vbs::lib
