// VBScript's operators and conversions over VARIANTs, with the language's
// rules for the Variant subtypes: which subtype an operation answers (an
// Integer sum that outgrows an Integer is a Long, a Long's is a Double),
// Null propagation, how a text compares with a number, the errors and their
// numbers. Operands are plain values here: references are read through and
// objects replaced by their default values before they arrive. Conversions
// of texts, dates and numbers go through the platform's VariantChangeTypeEx
// in the engine's locale. Failures throw ScriptFailure.
#pragma once

#include <string>

#include "core/variant.h"
#include "vbs_ast.h"

namespace folio::script::vbs {

inline bool IsObject(const VARIANT& v) { return v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN; }
inline bool IsArray(const VARIANT& v) { return (v.vt & VT_ARRAY) != 0; }
inline bool IsNullValue(const VARIANT& v) { return v.vt == VT_NULL; }
// An argument left out of a call.
inline bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The value of a binary operator other than Is (which compares objects)
// into `out`. `leftHard` and `rightHard` tell a literal of the text, which
// decides how a text compares with a number.
void Binary(Op op, const VARIANT& left, const VARIANT& right, bool leftHard, bool rightHard, LCID lcid, Variant& out);
// -x and Not x.
void Unary(Op op, const VARIANT& operand, LCID lcid, Variant& out);

// -1, 0 or 1; kNullOrder when either side is Null. `textCompare` ignores case.
inline constexpr int kNullOrder = 2;
int Compare(const VARIANT& left, const VARIANT& right, bool leftHard, bool rightHard, LCID lcid,
            bool textCompare = false);

// Truth, as If, While and Until read it: Null and Empty are false.
bool Truth(const VARIANT& v, LCID lcid);
// The text of a value as CStr makes it: True/False for booleans, numbers
// with 15 significant digits (a Single 7), dates in the locale's way; Null
// is an error ("Invalid use of Null").
std::u16string TextOf(const VARIANT& v, LCID lcid);
// The same, appended; Null and Empty append nothing (the & operator's way).
void AppendText(std::u16string& out, const VARIANT& v, LCID lcid);
// A whole number, rounded half to even; Null and values outside a Long are errors.
long LongOf(const VARIANT& v, LCID lcid);
double DoubleOf(const VARIANT& v, LCID lcid);
// The value as the subtype `vt`, as CInt, CLng, CDbl, CDate ... convert:
// Overflow (6) when it does not fit, Type mismatch (13) when it means
// nothing of the kind, Invalid use of Null (94) for Null.
void Coerce(const VARIANT& v, VARTYPE vt, LCID lcid, Variant& out);

// A whole number as an Integer when it fits one, else a Long, else a Double.
Variant WholeNumber(long long value);
// Texts as VARIANTs; a text longer than the engine's strings may be is
// "Out of string space".
Variant TextValue(std::u16string_view text);
// The longest text a value may hold, in UTF-16 units.
inline constexpr size_t kMaxTextLength = size_t{1} << 26;

// Maps a failed conversion's HRESULT to the language's error and throws it.
[[noreturn]] void ThrowConversion(HRESULT hr);

}  // namespace folio::script::vbs
