// The current cell and the selection: moving the cell (the data set's row
// position is the current row), the rows the grid marks and the block of
// cells. The selections a dragged pointer grows are grid/input's
// SelectionDrag.
#include <algorithm>

#include "wgrid.h"
#include "win/input.h"

namespace folio::grid {

namespace {
std::u16string_view IdOf(const CGridModel& model, int column) {
  const CGridColumn* c = model.columns.GetAt(column);
  return c ? std::u16string_view(c->id) : std::u16string_view();
}
}  // namespace

bool CPaxelWGrid::CurrentCellEditable() const {
  return m_model.IsCellEditable(m_currentRow, m_model.currentColumn, m_editable != 0, HasEditors());
}

bool CPaxelWGrid::MoveCurrentCell(int row, int column) {
  const int oldRow = m_currentRow, oldColumn = m_model.currentColumn;
  const int count = m_model.columns.GetCount();
  if (row == oldRow && (column == oldColumn || column < 0 || column >= count)) return true;
  if (CurrentCellEditable() && !FireCanColumnPosChange(oldRow + 1, IdOf(m_model, oldColumn))) return false;
  if (column >= 0 && column < count) m_model.currentColumn = column;
  if (row != oldRow) {
    {
      // The grid follows its own move below: the notification does nothing.
      RedrawHold hold(*this);
      SetRowPosition(row);
    }
    if (GetRowPosition() != row) {
      // Refused by a bound control or by the data set.
      m_currentRow = oldRow;
      m_model.currentColumn = oldColumn;
      CommitEdit(m_resumeEdit, false, true);
      RepaintAll(false);
      return false;
    }
    m_currentRow = row;
  }
  return true;
}

void CPaxelWGrid::ResetRowMarks() { m_selection.MarkOnlyCurrentRow(m_currentRow, false); }

void CPaxelWGrid::CollapseBlock() {
  m_selection.CollapseBlock(m_currentRow, m_model.currentColumn, m_model.columns.GetCount());
}

SelectionModes CPaxelWGrid::CurrentSelectionModes() const {
  SelectionModes modes;
  modes.multiRowSelect = m_multiRowSelect != 0;
  modes.blockSelect = m_blockSelectMode != 0;
  modes.indicatorBlockSelect = m_indicatorBlockSelectMode != 0;
  modes.blockRowUnit = m_blockSelectRowUnitMode != 0;
  modes.dragRows = m_multiRowSelectMDragMode && m_multiRowSelect;
  modes.cellMode = m_cellMode;
  modes.editable = m_editable != 0;
  return modes;
}

bool CPaxelWGrid::EnsureRowVisible(int row) {
  if (row < 0) return false;
  bool scrolled = false;
  if (row < m_topRow) {
    scrolled = ScrollRows(row - m_topRow, false, false);
  } else if (m_layout.fullRows > 0 && row >= m_topRow + m_layout.fullRows) {
    scrolled = ScrollRows(row - (m_topRow + m_layout.fullRows) + 1, false, false);
  }
  if (scrolled) SetVScrollInfo(true);
  return scrolled;
}

void CPaxelWGrid::EnsureColumnVisible(int column, bool byKey) {
  const int count = m_model.columns.GetCount();
  if (column < m_model.fixedColumnCount || column >= count) return;
  if (column < m_model.scrollColumn) {
    if (ScrollColumns(column - m_model.scrollColumn, false, false)) SetHScrollInfo(true);
    return;
  }
  const CGridColumn* c = m_model.columns.GetAt(column);
  int left = ColumnLeft(column);
  const bool cut = left < 0 || left + c->width > m_layout.clientWidth;
  if (!cut) return;
  m_columnMovedRight = true;
  if (!byKey && m_scrollMoveType != 1) {
    // A click makes the column the first scrollable one.
    ScrollColumns(column - m_model.scrollColumn, false, false);
  } else {
    // Only as far as it takes to show the column whole.
    for (int guard = count; guard > 0; --guard) {
      left = ColumnLeft(column);
      if (left >= 0 && left + c->width <= m_layout.clientWidth) break;
      if (!ScrollColumns(1, false, false)) break;
    }
  }
  m_columnMovedRight = false;
  SetHScrollInfo(true);
}

}  // namespace folio::grid
