// The decimal count of a cell, from the column's decimals attribute.
#include "core/bstr.h"
#include "core/variant.h"
#include "grid/grid_model.h"

namespace folio::grid {

namespace {
constexpr unsigned kTrimMark = 0x7FFF0000u;

// Toward zero, held to the 32-bit range (a NaN gives 0).
int Truncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}
}  // namespace

int CGridModel::ColumnDecimals(int row, int column) {
  const CGridColumn* c = columns.GetAt(column);
  if (!c || c->deckind == 0) return -1;
  unsigned count = static_cast<unsigned>(c->dec);
  const bool trim = (count & kTrimMark) == kTrimMark;
  if (trim) count &= 0x8000FFFFu;
  core::Variant value;
  if (c->deckind == 2 && m_dataSet) {
    core::Bstr name(c->dectext);
    if (FAILED(m_dataSet->get_NameValue(row + 1, name, &value))) value.Clear();
  } else if (c->deckind == 4) {
    if (const common::CExprEvaluator* e = Expression(FindOrAddExpression(c->dectext)))
      e->Evaluate(m_dataSet, nullptr, row, 0, 0, &value);
  }
  if (c->deckind == 2 || c->deckind == 4) {
    switch (value.vt) {
      case VT_EMPTY: break;
      case VT_I4: count = static_cast<unsigned>(value.lVal); break;
      case VT_R4: count = static_cast<unsigned>(Truncate(value.fltVal)); break;
      case VT_R8: count = static_cast<unsigned>(Truncate(value.dblVal)); break;
      default: count = 0; break;
    }
    if (c->deckind == 4 && c->round) count = count * 100u + 100u;
  }
  if (trim) count |= kTrimMark;
  return static_cast<int>(count);
}

}  // namespace folio::grid
