// What a body cell holds, before any formatting.
#include "core/bstr.h"
#include "grid/grid_model.h"

namespace folio::grid {

void CGridModel::GetCellValue(int level, int row, int column, VARIANT* value) const {
  VariantClear(value);
  const CGridColumn* c = columns.GetAt(column);
  if (!c || !m_dataSet) return;
  if (level > 0 && c->subsumkind != 0) {
    switch (c->subsumkind) {
      case 1:
        value->vt = VT_BSTR;
        value->bstrVal = core::Bstr(c->subsumtext).Detach();
        return;
      case 2: {
        // The data-set column named after "$" in the subtotal attribute.
        core::Bstr name(c->subsumtext);
        if (FAILED(m_dataSet->get_NameValue(row + 1, name, value))) VariantClear(value);
        return;
      }
      case 4:
        if (const common::CExprEvaluator* e = Expression(c->subsumexpr)) {
          e->Evaluate(m_dataSet, nullptr, row, 0, 0, value);
          return;
        }
        break;
    }
  }
  if (c->valuekind == 2) {
    if (c->valueindex > 0 && FAILED(m_dataSet->get_ColumnValue(row + 1, c->valueindex, value))) VariantClear(value);
  } else if (const common::CExprEvaluator* e = Expression(c->valueindex)) {
    e->Evaluate(m_dataSet, nullptr, row, 0, 0, value);
  }
}

}  // namespace folio::grid
