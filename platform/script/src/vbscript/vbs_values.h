// VBScript's operators and conversions over VARIANTs. Operands are plain
// values here: references are read through and objects replaced by their
// default values before they arrive. Failures throw ScriptFailure.
#pragma once

#include <string>

#include "core/variant.h"
#include "vbs_ast.h"

namespace folio::script::vbs {

using folio::core::Variant;

bool IsObject(const VARIANT& v);

// The value of a binary operator other than Is (which compares objects).
Variant Binary(Op op, const Variant& left, const Variant& right);
// -x and Not x.
Variant Unary(Op op, const Variant& operand);

// Truth, as If and For read it: Null and Empty are false.
bool ToBool(const Variant& v);
// The text of a value: True/False for booleans, numbers without a locale;
// Null is an error ("Invalid use of Null").
std::u16string ToText(const Variant& v);
// A whole number, rounded half to even as VBScript rounds; Null and values
// outside a Long are errors.
long ToLong(const Variant& v);
double ToDouble(const Variant& v);

}  // namespace folio::script::vbs
