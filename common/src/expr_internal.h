// What the formula engine's two halves (expr_evaluator.cpp and
// expr_functions.cpp) share and nobody else needs.
#pragma once

#include <cmath>
#include <climits>
#include <string>

#include "common/expr_evaluator.h"

namespace folio::common {

struct CExprEvaluator::Context {
  IDataSet* dataSet;
  IDataSet* master;
  int masterRow;
  int detail;
};

namespace expr {

// A double truncated toward zero into 32 bits (saturating; NaN gives 0).
inline int TruncToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT_MAX;
  if (d <= -2147483648.0) return INT_MIN;
  return static_cast<int>(d);
}

// An integer constant: an optional sign and the leading digits; a 32-bit
// integer when it fits, else a 64-bit one (saturating past 64 bits).
void IntegerConstant(std::u16string_view text, VARIANT* out);

}  // namespace expr
}  // namespace folio::common
