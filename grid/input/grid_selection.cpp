// The grid's selection: the block, the grid's marks in the data set, and
// what clicks, keys and a dragged pointer make of them.
#include "grid/input/grid_selection.h"

#include <algorithm>

namespace folio::grid {

namespace {
bool Listed(const std::vector<int>& rows, int row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); }
}  // namespace

void GridSelection::CollapseBlock(int currentRow, int currentColumn, int columnCount) {
  m_block.startColumn = currentColumn;
  m_block.endColumn = std::min(currentColumn, std::max(columnCount - 1, 0));
  m_block.startRow = m_block.endRow = currentRow;
}

void GridSelection::UnmarkListed() {
  for (int row : m_markedRows) m_marks.SetRowMark(row, 0);
  m_markedRows.clear();
}

void GridSelection::MarkOnlyCurrentRow(int currentRow, bool clearAll) {
  if (clearAll) {
    m_marks.ClearAllMarks();
  } else {
    for (int row : m_markedRows) m_marks.SetRowMark(row, 0);
  }
  m_markedRows.clear();
  m_anchorRow = currentRow;
  m_markBreadth = 0;
  if (currentRow >= 0) {
    m_marks.SetRowMark(currentRow, 1);
    m_markedRows.push_back(currentRow);
    m_markBreadth = 1;
  }
}

void GridSelection::RebuildMarks(bool multiRowSelect, bool addSelectRows, int currentRow) {
  if (!multiRowSelect) {
    MarkOnlyCurrentRow(currentRow, true);
    return;
  }
  m_markedRows.clear();
  const LONG rows = m_marks.GetRowCount();
  for (LONG row = 0; row < rows; ++row)
    if (m_marks.GetRowMark(row)) m_markedRows.push_back(row);
  if (currentRow >= 0 && !addSelectRows && m_marks.GetRowMark(currentRow)) m_anchorRow = currentRow;
  m_markBreadth = m_markedRows.size() < 2 ? 1 : 2;
}

void GridSelection::AddMarkedRange(int from, int to) {
  if (from > to) std::swap(from, to);
  for (int row = from; row <= to; ++row)
    if (!Listed(m_markedRows, row)) m_markedRows.push_back(row);
}

void GridSelection::MarkFromAnchor(int row, bool keep) {
  if (!keep) m_marks.ClearAllMarks();
  const int anchor = m_anchorRow >= 0 ? m_anchorRow : row;
  m_marks.MarkRows(std::min(anchor, row), std::max(anchor, row));
  AddMarkedRange(anchor, row);
  m_markBreadth = 2;
}

// Every mark cleared and `row` the one marked row, the anchor.
void GridSelection::MarkOnly(int row) {
  m_marks.ClearAllMarks();
  m_markedRows.clear();
  m_marks.SetRowMark(row, 1);
  m_markedRows.push_back(row);
  m_anchorRow = row;
  m_markBreadth = 1;
}

void GridSelection::ApplySpaceKey(int row, bool shift, bool ctrl) {
  if (shift) {
    MarkFromAnchor(row, ctrl);
  } else if (ctrl) {
    m_anchorRow = row;
    const bool marked = m_marks.GetRowMark(row) != 0;
    m_marks.SetRowMark(row, marked ? 0 : 1);
    if (!marked) AddMarkedRange(row, row);
    m_markBreadth = 2;
  } else if (m_markBreadth == 2) {
    MarkOnly(row);
  } else {
    m_anchorRow = row;
    if (!m_marks.GetRowMark(row)) {
      m_marks.SetRowMark(row, 1);
      AddMarkedRange(row, row);
    }
    m_markBreadth = 1;
  }
}

void GridSelection::ApplyKey(const SelectionModes& modes, int oldRow, int currentRow, int currentColumn,
                             int columnCount, bool shift, bool ctrl) {
  const int row = currentRow;
  if (!modes.editable && !modes.cellMode && modes.multiRowSelect && shift) {
    MarkFromAnchor(row, false);
    if (m_anchorRow == row || m_anchorRow < 0) m_markBreadth = 1;
  } else if (modes.multiRowSelect && ctrl) {
    // The marks stay.
  } else if (modes.multiRowSelect && m_markBreadth == 2) {
    // The anchor stays where it was.
    m_marks.ClearAllMarks();
    m_markedRows.clear();
    m_marks.SetRowMark(row, 1);
    m_markedRows.push_back(row);
    m_markBreadth = 1;
  } else if (modes.blockSelect && shift) {
    if (oldRow >= 0) m_marks.SetRowMark(oldRow, 0);
    m_marks.SetRowMark(row, 0);
    m_block.endRow = row;
    m_block.endColumn = currentColumn;
  } else {
    m_anchorRow = row;
    if (oldRow >= 0) m_marks.SetRowMark(oldRow, 0);
    m_marks.SetRowMark(row, 1);
    if (!Listed(m_markedRows, row)) m_markedRows.push_back(row);
    m_markBreadth = 1;
    CollapseBlock(currentRow, currentColumn, columnCount);
  }
}

void GridSelection::ApplyPress(const SelectionModes& modes, const CellPress& press, int currentRow,
                               int currentColumn, int columnCount) {
  const int row = press.row;
  const bool shift = press.shift, ctrl = press.ctrl;
  const bool dragRows = modes.dragRows && m_dragPending;
  auto startDrag = [&] {
    m_dragAnchor = m_dragEnd = row;
    m_dragPrevFirst = m_dragPrevLast = -1;
  };
  auto toggle = [&] {
    const bool marked = m_marks.GetRowMark(row) != 0;
    m_marks.SetRowMark(row, marked ? 0 : 1);
    if (!marked && !Listed(m_markedRows, row)) m_markedRows.push_back(row);
    m_markBreadth = 2;
    m_anchorRow = row;
  };
  if (press.rowMoved) {
    if (modes.indicatorBlockSelect && press.onIndicator) {
      MarkOnlyCurrentRow(currentRow, false);
      m_block.startRow = m_block.endRow = row;
      m_block.startColumn = 0;
      m_block.endColumn = std::max(columnCount - 1, 0);
      m_markBreadth = 1;
      m_indicatorSelecting = true;
      m_indicatorShown = true;
    } else if (modes.blockSelect && ctrl) {
      MarkOnlyCurrentRow(currentRow, false);
      m_wholeRowBlock = true;
    } else if (modes.multiRowSelect && shift) {
      MarkFromAnchor(row, ctrl);
    } else if (modes.multiRowSelect && ctrl) {
      if (dragRows && !m_marks.GetRowMark(row)) startDrag();
      else toggle();
    } else if (modes.multiRowSelect && m_markBreadth == 2) {
      if (dragRows) startDrag();
      else MarkOnly(row);
    } else if (modes.blockSelect && shift) {
      // The block grows; the cell was moved by the caller all the same.
    } else if (dragRows) {
      startDrag();
    } else {
      MarkOnlyCurrentRow(currentRow, false);
      m_anchorRow = row;
      m_markBreadth = 1;
    }
  } else if (modes.multiRowSelect && modes.cellMode && shift) {
    MarkFromAnchor(row, false);
  } else if (modes.multiRowSelect && ctrl) {
    toggle();
  } else if (modes.multiRowSelect && !modes.cellMode && shift) {
    MarkFromAnchor(row, ctrl);
  } else if (modes.blockSelect && ctrl) {
    m_wholeRowBlock = true;
  } else if (modes.multiRowSelect && m_markBreadth == 2) {
    if (dragRows) startDrag();
    else MarkOnly(row);
  } else if (!modes.blockSelect || !shift) {
    if (dragRows) startDrag();
    else if (!m_marks.GetRowMark(row)) MarkOnlyCurrentRow(currentRow, false);
  }
  // The block: a plain press collapses it to the cell, Shift grows it.
  if (modes.indicatorBlockSelect && !press.onIndicator && m_indicatorShown && !m_indicatorSelecting) {
    m_indicatorShown = false;
    CollapseBlock(currentRow, currentColumn, columnCount);
  }
  if (modes.blockSelect && !m_indicatorSelecting) {
    if (shift) {
      m_block.endRow = row;
      m_block.endColumn = std::clamp(press.column, 0, std::max(columnCount - 1, 0));
    } else {
      CollapseBlock(currentRow, currentColumn, columnCount);
    }
    if (m_wholeRowBlock || modes.blockRowUnit) {
      m_block.startColumn = 0;
      m_block.endColumn = std::max(columnCount - 1, 0);
    }
  }
}

void GridSelection::MarkDraggedRows(int row) {
  m_dragEnd = row;
  if (m_dragPrevFirst >= 0)
    for (int r = std::min(m_dragPrevFirst, m_dragPrevLast); r <= std::max(m_dragPrevFirst, m_dragPrevLast); ++r)
      m_marks.SetRowMark(r, 0);
  for (int r = std::min(m_dragAnchor, row); r <= std::max(m_dragAnchor, row); ++r) m_marks.SetRowMark(r, 1);
  m_dragPrevFirst = m_dragAnchor;
  m_dragPrevLast = row;
}

bool GridSelection::ExtendBlock(int row, int column, int columnCount, bool rowUnit) {
  if (row == m_block.endRow && column == m_block.endColumn) return false;
  m_block.endRow = row;
  if (m_wholeRowBlock || rowUnit) {
    m_block.startColumn = 0;
    m_block.endColumn = columnCount - 1;
  } else {
    m_block.endColumn = column;
  }
  return true;
}

bool GridSelection::BlockCrossesFixedColumns(int fixedColumns) {
  if (m_blockCrossed || fixedColumns <= 0) return false;
  if ((m_block.startColumn < fixedColumns) == (m_block.endColumn < fixedColumns)) return false;
  m_blockCrossed = true;
  return true;
}

void GridSelection::EndPress() {
  m_indicatorSelecting = false;
  m_blockDragging = false;
  m_wholeRowBlock = false;
  m_blockCrossed = false;
  m_dragPending = false;
  m_dragAnchor = m_dragEnd = m_dragPrevFirst = m_dragPrevLast = -1;
}

}  // namespace folio::grid
