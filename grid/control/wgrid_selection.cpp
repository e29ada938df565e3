// Selection: the cell cursor, marked rows and the block of cells.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::get_ColSelect(VARIANT_BOOL* pVal) { return Out(pVal, m_colSelect); }
HRESULT CPaxelWGrid::put_ColSelect(VARIANT_BOOL newVal) {
  m_colSelect = newVal;
  m_cellMode = newVal != 0 || m_editable != 0;
  if (m_blockSelectMode) Repaint(false, false);
  return S_OK;
}

// Turning it off (0) unmarks every row of the data set.
HRESULT CPaxelWGrid::get_MultiRowSelect(VARIANT_BOOL* pVal) { return Out(pVal, m_multiRowSelect); }
HRESULT CPaxelWGrid::put_MultiRowSelect(VARIANT_BOOL newVal) {
  m_multiRowSelect = newVal;
  if (newVal == 0) ClearAllMarks();
  if (newVal == VARIANT_TRUE && m_ignoreSelectionColor) Repaint(true, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_AddSelectRows(VARIANT_BOOL* pVal) { return Out(pVal, m_addSelectRows); }
HRESULT CPaxelWGrid::put_AddSelectRows(VARIANT_BOOL newVal) {
  m_addSelectRows = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_BlockSelectMode(VARIANT_BOOL* pVal) { return Out(pVal, m_blockSelectMode); }
HRESULT CPaxelWGrid::put_BlockSelectMode(VARIANT_BOOL newVal) {
  m_blockSelectMode = newVal;
  Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_IndicatorBlockSelectMode(VARIANT_BOOL* pVal) {
  return Out(pVal, FromStrict(m_indicatorBlockSelectMode));
}
HRESULT CPaxelWGrid::put_IndicatorBlockSelectMode(VARIANT_BOOL newVal) {
  m_indicatorBlockSelectMode = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_BlockSelectRowUnitMode(VARIANT_BOOL* pVal) {
  return Out(pVal, FromStrict(m_blockSelectRowUnitMode));
}
HRESULT CPaxelWGrid::put_BlockSelectRowUnitMode(VARIANT_BOOL newVal) {
  m_blockSelectRowUnitMode = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_MultiRowSelectMDragMode(VARIANT_BOOL* pVal) {
  return Out(pVal, FromStrict(m_multiRowSelectMDragMode));
}
HRESULT CPaxelWGrid::put_MultiRowSelectMDragMode(VARIANT_BOOL newVal) {
  m_multiRowSelectMDragMode = Strict(newVal);
  return S_OK;
}

namespace {
// The id of a column; empty outside the columns.
std::u16string_view ColumnId(const CGridModel& model, int column) {
  const CGridColumn* c = model.columns.GetAt(column);
  return c ? std::u16string_view(c->id) : std::u16string_view();
}
}  // namespace

HRESULT CPaxelWGrid::get_SelStartCol(BSTR* pVal) { return OutText(pVal, ColumnId(m_model, m_blockStartColumn)); }
HRESULT CPaxelWGrid::put_SelStartCol(BSTR newVal) {
  LONG index = -1;
  GetColumnIndex(newVal, &index);
  if (index >= 0) m_blockStartColumn = index;
  const int count = m_model.columns.GetCount();
  if (count > 0 && m_blockStartColumn >= count) m_blockStartColumn = count - 1;
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelEndCol(BSTR* pVal) { return OutText(pVal, ColumnId(m_model, m_blockEndColumn)); }
HRESULT CPaxelWGrid::put_SelEndCol(BSTR newVal) {
  LONG index = -1;
  GetColumnIndex(newVal, &index);
  if (index >= 0) m_blockEndColumn = index;
  const int count = m_model.columns.GetCount();
  if (count > 0 && m_blockEndColumn >= count) m_blockEndColumn = count - 1;
  if (m_blockSelectMode) Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelStartRow(LONG* pVal) { return Out(pVal, static_cast<LONG>(m_blockStartRow + 1)); }
HRESULT CPaxelWGrid::put_SelStartRow(LONG newVal) {
  if (newVal < 1) return S_OK;
  m_blockStartRow = newVal - 1;
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelEndRow(LONG* pVal) { return Out(pVal, static_cast<LONG>(m_blockEndRow + 1)); }
// The data set's 1-based row position is compared with the grid's 0-based
// current row as they are, so the block's start moves to the data set's
// row whenever the two numbers differ.
HRESULT CPaxelWGrid::put_SelEndRow(LONG newVal) {
  if (newVal <= 0) return S_OK;
  if (m_dataSet) {
    LONG position = 0;
    if (SUCCEEDED(m_dataSet->get_RowPosition(&position)) && position != m_currentRow)
      m_blockStartRow = position - 1;
  }
  m_blockEndRow = newVal - 1;
  if (m_blockSelectMode) Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::ClearBlockSelect() {
  m_blockStartColumn = m_blockEndColumn = m_blockStartRow = m_blockEndRow = 0;
  Repaint(false, false);
  return S_OK;
}

}  // namespace folio::grid

// ---- The grid's own marks ---------------------------------------------------------------

namespace folio::grid {

// The current row becomes the only row the grid marks: after the data set
// unmarked everything (clearAll), or after the grid took back its own marks.
void CPaxelWGrid::MarkOnlyCurrentRow(bool clearAll) {
  if (clearAll) {
    ClearAllMarks();
  } else {
    for (int row : m_markedRows) SetRowMark(row, 0);
  }
  m_markedRows.clear();
  m_anchorRow = m_currentRow;
  m_markBreadth = 0;
  if (m_currentRow >= 0) {
    SetRowMark(m_currentRow, 1);
    m_markedRows.push_back(m_currentRow);
    m_markBreadth = 1;
  }
}

// With MultiRowSelect the list follows the data set's marks; otherwise the
// current row is the one marked row.
void CPaxelWGrid::RebuildMarks() {
  if (!m_multiRowSelect) {
    MarkOnlyCurrentRow(true);
    return;
  }
  m_markedRows.clear();
  const LONG rows = GetRowCount();
  for (LONG row = 0; row < rows; ++row)
    if (GetRowMark(row)) m_markedRows.push_back(row);
  if (m_currentRow >= 0 && !m_addSelectRows && GetRowMark(m_currentRow)) m_anchorRow = m_currentRow;
  m_markBreadth = m_markedRows.size() < 2 ? 1 : 2;
}

}  // namespace folio::grid
