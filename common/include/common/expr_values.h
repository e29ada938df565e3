// The value rules of the controls' formula language: the operators of
// CExprEvaluator (common/expr_evaluator.h), also called directly by the
// grid's painting and the report.
//
// Values are VARIANTs of VT_EMPTY, VT_I4, VT_I8, VT_R8 and VT_BSTR; VT_I2
// counts as VT_I4 and VT_R4 as VT_R8 before any operation. Other types are
// changed by the platform's locale-independent VARIANT type change where a
// rule converts, and count as not numeric. A text "has a point" when it
// contains ".".
//
// Arithmetic (+ - * /):
//   - an empty left: + gives the right, - the right negated, * and / empty;
//     an empty right: + and - give the left, * and / empty;
//   - 32-bit integers give a 32-bit integer (wrapping; / truncates toward
//     zero, the smallest integer divided by -1 wraps);
//   - a 64-bit integer on either side: a text becomes a double when it has a
//     point, else a 64-bit integer; a 32-bit integer becomes 64-bit; two
//     64-bit integers give a 64-bit result, otherwise a double;
//   - a 32-bit integer beside a non-number: the other becomes a double when
//     it is a text with a point, else a 32-bit integer; a double beside a
//     non-number: the other becomes a double; two non-numbers: both doubles;
//   - a value that does not convert counts as empty;
//   - /: an integer divisor 0 or a double divisor strictly between -1e-15 and
//     1e-15 gives empty; a 64-bit dividend of 0 gives 0.
// Concatenation (&): both sides as texts (no text: the empty text), joined.
// Comparison: a text on either side compares both as texts by code unit;
// else a 64-bit integer beside an integer compares as 64-bit integers and
// beside a real as doubles; else numbers compare as doubles; anything else
// (an empty value beside a number included) is false.
// Logical: the texts "true" and "false" (ASCII case ignored) are 1 and 0,
// other values change to a 32-bit integer (0 when they cannot).
#pragma once

#include "core/types.h"
#include "core/variant.h"

namespace folio::common {

// Operator codes of the compiled form, also the `op` of CompareValues and
// LogicalValues.
enum ExprOp : SHORT {
  kOpFirst = 11,
  kOpAdd = 12,
  kOpSubtract = 13,
  kOpConcat = 14,
  kOpMultiply = 21,
  kOpDivide = 22,
  kOpEqual = 31,
  kOpGreater = 32,
  kOpGreaterEqual = 33,
  kOpLess = 34,
  kOpLessEqual = 35,
  kOpAnd = 41,
  kOpOr = 42,
  kOpArgument = 70,
  kOpEnd = 99,
};

// Each clears `out` first; `out` may not be one of the operands.
void AddValues(const VARIANT& left, const VARIANT& right, VARIANT* out);
void SubtractValues(const VARIANT& left, const VARIANT& right, VARIANT* out);
void MultiplyValues(const VARIANT& left, const VARIANT& right, VARIANT* out);
void DivideValues(const VARIANT& left, const VARIANT& right, VARIANT* out);
void ConcatValues(const VARIANT& left, const VARIANT& right, VARIANT* out);
// 1 or 0 for kOpEqual .. kOpLessEqual.
int CompareValues(const VARIANT& left, const VARIANT& right, int op);
// 1 or 0 for kOpAnd and kOpOr.
int LogicalValues(const VARIANT& left, const VARIANT& right, int op);

}  // namespace folio::common
