// Operator codes and value helpers shared by the compiler, the steps and the
// functions of the expression engine.
#pragma once

#include <string>
#include <string_view>

#include "core/bstr.h"
#include "core/bstr_text.h"
#include "core/variant.h"

namespace folio::mgrid {

enum ExprOperator {
  kOpEqual,
  kOpExactEqual,
  kOpNotEqual,
  kOpGreater,
  kOpGreaterEqual,
  kOpLess,
  kOpLessEqual,
  kOpAdd,
  kOpContains,
  kOpMultiply,
  kOpDivide,
  kOpModulo,
  kOpPower,
  kOpNot,
  kOpAnd,
  kOpOr,
  kOpNegate,  // 0 - x
  kOpJoin,    // two operands without an operator between them (never run)
};

// A number of any numeric VARTYPE (a date counts as its day number).
bool ExprNumber(const VARIANT& v, double* out);
// The value's text (VT_R8 by the OLE number-to-text conversion); false when
// it has none.
bool ExprText(const VARIANT& v, std::u16string* out);

// The one order of two values, for the comparison operators and the
// functions that compare: texts by code unit (with `trimTexts`, trailing
// blanks and tabs left out of both), and every other pair as automation
// orders VARIANTs (VarCmp): numbers and dates by value, logical values as
// -1 and 0, a number before a text, the empty value as 0 or the empty text.
// VARCMP_LT, _EQ or _GT, or VARCMP_NULL beside a Null; values without an
// order (objects, error values) are run-time error 3.
HRESULT ExprOrder(const VARIANT& a, const VARIANT& b, bool trimTexts = false);

void ExprSetNumber(VARIANT* out, double value);
void ExprSetText(VARIANT* out, std::u16string_view text);
void ExprSetBool(VARIANT* out, bool value);
void ExprSetDate(VARIANT* out, double value);

// Converts a literal's text to a value of `kind` the way the compiler fills
// constants and left-out arguments.
void ExprLiteral(VARTYPE kind, std::u16string_view text, VARIANT* out);

}  // namespace folio::mgrid
