// The current cell and the selection as the grid's switches set them: the
// rows the grid marks and the block of cells. Moving the cell is grid/input's
// CurrentCell; the selections a dragged pointer grows its SelectionDrag.
#include "wgrid.h"

namespace folio::grid {

bool CPaxelWGrid::CurrentCellEditable() const {
  return m_model.IsCellEditable(CurrentRow(), m_model.currentColumn, m_editable != 0, HasEditors());
}

void CPaxelWGrid::ResetRowMarks() { m_selection.MarkOnlyCurrentRow(CurrentRow(), false); }

void CPaxelWGrid::CollapseBlock() {
  m_selection.CollapseBlock(CurrentRow(), m_model.currentColumn, m_model.columns.GetCount());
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

}  // namespace folio::grid
