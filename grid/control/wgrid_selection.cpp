// Selection: the cell cursor, marked rows and the block of cells.
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::put_ColSelect(VARIANT_BOOL newVal) {
  m_colSelect = newVal;
  m_cellMode = newVal != 0 || m_editable != 0;
  if (m_blockSelectMode) Repaint(false, false);
  return S_OK;
}

// Turning it off (0) unmarks every row of the data set.
HRESULT CPaxelWGrid::put_MultiRowSelect(VARIANT_BOOL newVal) {
  m_multiRowSelect = newVal;
  if (newVal == 0) ClearAllMarks();
  if (newVal == VARIANT_TRUE && m_appearance.ignoreSelection) Repaint(true, false);
  return S_OK;
}

HRESULT CPaxelWGrid::put_BlockSelectMode(VARIANT_BOOL newVal) {
  m_blockSelectMode = newVal;
  Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_IndicatorBlockSelectMode(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_indicatorBlockSelectMode));
}
HRESULT CPaxelWGrid::put_IndicatorBlockSelectMode(VARIANT_BOOL newVal) {
  m_indicatorBlockSelectMode = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_BlockSelectRowUnitMode(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_blockSelectRowUnitMode));
}
HRESULT CPaxelWGrid::put_BlockSelectRowUnitMode(VARIANT_BOOL newVal) {
  m_blockSelectRowUnitMode = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_MultiRowSelectMDragMode(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_multiRowSelectMDragMode));
}
HRESULT CPaxelWGrid::put_MultiRowSelectMDragMode(VARIANT_BOOL newVal) {
  m_multiRowSelectMDragMode = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelStartCol(BSTR* pVal) {
  return Answer(pVal, m_model.ColumnId(m_selection.Block().startColumn));
}
HRESULT CPaxelWGrid::put_SelStartCol(BSTR newVal) {
  LONG index = -1;
  GetColumnIndex(newVal, &index);
  CellBlock& block = m_selection.Block();
  if (index >= 0) block.startColumn = index;
  const int count = m_model.columns.GetCount();
  if (count > 0 && block.startColumn >= count) block.startColumn = count - 1;
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelEndCol(BSTR* pVal) { return Answer(pVal, m_model.ColumnId(m_selection.Block().endColumn)); }
HRESULT CPaxelWGrid::put_SelEndCol(BSTR newVal) {
  LONG index = -1;
  GetColumnIndex(newVal, &index);
  CellBlock& block = m_selection.Block();
  if (index >= 0) block.endColumn = index;
  const int count = m_model.columns.GetCount();
  if (count > 0 && block.endColumn >= count) block.endColumn = count - 1;
  if (m_blockSelectMode) Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelStartRow(LONG* pVal) {
  return Answer(pVal, static_cast<LONG>(m_selection.Block().startRow + 1));
}
HRESULT CPaxelWGrid::put_SelStartRow(LONG newVal) {
  if (newVal < 1) return S_OK;
  m_selection.Block().startRow = newVal - 1;
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelEndRow(LONG* pVal) {
  return Answer(pVal, static_cast<LONG>(m_selection.Block().endRow + 1));
}
// The data set's 1-based row position is compared with the grid's 0-based
// current row as they are, so the block's start moves to the data set's
// row whenever the two numbers differ.
HRESULT CPaxelWGrid::put_SelEndRow(LONG newVal) {
  if (newVal <= 0) return S_OK;
  if (m_dataSet) {
    LONG position = 0;
    if (SUCCEEDED(m_dataSet->get_RowPosition(&position)) && position != CurrentRow())
      m_selection.Block().startRow = position - 1;
  }
  m_selection.Block().endRow = newVal - 1;
  if (m_blockSelectMode) Repaint(false, false);
  return S_OK;
}

HRESULT CPaxelWGrid::ClearBlockSelect() {
  m_selection.Block() = CellBlock{};
  Repaint(false, false);
  return S_OK;
}

}  // namespace folio::grid
