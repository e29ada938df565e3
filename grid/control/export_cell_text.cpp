// What scripts read of the grid's cells and summary row: the text of a
// computed or translated cell (VirtualString), the text of any cell as the
// exports write it (VirtualString2), and the first summary text
// (SummaryString), through the cell readers the exports use too.
#include <string>

#include "core/variant.h"
#include "grid/cells/cell_export_values.h"
#include "grid/cells/cell_presenter.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::get_VirtualString(LONG row, BSTR colid, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int column = m_model.FindColumnNoCase(BstrView(colid));
  if (column < 0 || row < 1) return S_OK;
  const CGridColumn* c = m_model.columns.GetAt(column);
  core::Variant value;
  if (c->valuekind != 2)
    m_cells->GetSourceValue(row - 1, c->valuekind, c->valueindex, std::u16string(BstrView(colid)), &value);
  std::u16string text = m_cellExports->FormatSourceValueText(value, column, false, row - 1);
  if (text.empty()) {
    // The shown text of a combo, lookup or check-box column; a plain bound
    // column gives none.
    LONG exact = -1;
    GetColumnIndex(colid, &exact);
    if (exact >= 0 && m_dataSet) {
      core::Bstr stored;
      m_dataSet->get_NameString(row, colid, &stored);
      core::Variant shown(stored.view());
      std::u16string translated;
      if (m_cells->GetExportCellText(shown, row - 1, exact, true, GetRowLevel(row - 1), &translated)) text = translated;
    }
  }
  *pVal = core::Bstr(text).Detach();
  return S_OK;
}

HRESULT CPaxelWGrid::get_VirtualString2(LONG row, BSTR colid, LONG option, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int column = m_model.FindColumnNoCase(BstrView(colid));
  if (column < 0 || row < 1) return S_OK;
  core::Variant value;
  m_cellExports->GetExportValue(row - 1, column, &value);
  *pVal = core::Bstr(m_cellExports->FormatSourceValueText(value, column, (option & 1) != 0, row - 1)).Detach();
  return S_OK;
}

HRESULT CPaxelWGrid::get_SummaryString(BSTR colid, LONG option, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  LONG column = -1;
  GetColumnIndex(colid, &column);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || c->sumtext.empty()) return S_OK;
  core::Variant value;
  m_cellExports->GetExportSummaryValue(column, 1, true, &value);
  // A literal or an expression that gives nothing shows its own text.
  if (value.vt == VT_EMPTY && (c->sumkind == 4 || (c->sumkind == 1 && c->sumtext[0] != u'@')))
    value = core::Variant(std::u16string_view(c->sumtext));
  *pVal = core::Bstr(m_cellExports->FormatSourceValueText(value, column, (option & 1) != 0, -1)).Detach();
  return S_OK;
}

}  // namespace folio::grid
