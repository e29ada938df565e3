// The current cell and the selection: moving the cell (the data set's row
// position is the current row), the rows the grid marks, the block of
// cells, and the selections a dragged pointer grows, with timer 1 scrolling
// while the pointer is outside the body.
#include <algorithm>

#include "wgrid.h"
#include "win/input.h"
#include "win/timer.h"

namespace folio::grid {

namespace {
constexpr UINT_PTR kAutoScrollTimer = 1;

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

// ---- Dragged selections -----------------------------------------------------------------

int CPaxelWGrid::DragRowAt(int y) {
  const int rowHeight = std::max<LONG>(m_rowHeight, 1);
  const int lastRow = m_rowCount - 1;
  int row;
  if (y < BodyTop()) {
    row = m_topRow;
  } else {
    const int line = (y - BodyTop()) / rowHeight - (m_viewSummary == 2 ? 1 : 0);
    const int lastLine = std::max(m_layout.fullRows, 1) - 1;
    row = m_topRow + std::clamp(line, 0, lastLine);
  }
  return std::clamp(row, 0, std::max(lastRow, 0));
}

void CPaxelWGrid::StartAutoScroll(int x, int y) {
  HWND hwnd = ControlWindow();
  const bool outside = y < BodyTop() || y >= BodyBottom() || x < 0 || x >= m_layout.clientWidth;
  if (outside && !m_timer1) {
    m_timer1 = true;
    SetTimer(hwnd, kAutoScrollTimer, 1, nullptr);
  } else if (!outside && m_timer1) {
    m_timer1 = false;
    KillTimer(hwnd, kAutoScrollTimer);
  }
}

void CPaxelWGrid::ExtendBlockTo(int x, int y) {
  StartAutoScroll(x, y);
  const int count = m_model.columns.GetCount();
  if (count == 0 || m_rowCount == 0) return;
  int column = ColumnAt(std::max(x, 0));
  if (x < 0) column = m_model.fixedColumnCount > 0 ? 0 : m_model.scrollColumn;
  else if (x >= m_layout.clientWidth) column = ColumnAt(m_layout.clientWidth - 1);
  if (column < 0) column = 0;
  if (column >= count) column = count - 1;
  const int row = DragRowAt(y);
  if (!m_selection.ExtendBlock(row, column, count, m_blockSelectRowUnitMode != 0)) return;
  bool scrolled = false;
  if (m_selection.BlockCrossesFixedColumns(m_model.fixedColumnCount)) {
    scrolled = ScrollColumns(m_model.firstScrollColumn - m_model.scrollColumn, false, false);
    if (scrolled) UpdateScrollBars();
  }
  RepaintAll(scrolled);
}

void CPaxelWGrid::ExtendDragSelection(int y) {
  StartAutoScroll(m_mousePoint.x, y);
  if (m_rowCount == 0) return;
  const int row = DragRowAt(y);
  if (row == m_selection.DragEnd()) return;
  m_selection.MarkDraggedRows(row);
  RepaintAll(false);
}

void CPaxelWGrid::EndMouseSelection() {
  if (m_timer1) KillTimer(ControlWindow(), kAutoScrollTimer);
  m_timer1 = false;
  m_selection.EndPress();
}

void CPaxelWGrid::OnAutoScrollTimer() {
  HWND hwnd = ControlWindow();
  KillTimer(hwnd, kAutoScrollTimer);
  if (!m_timer1) return;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  const int bodyBottom = BodyBottom();
  const bool dragSelection = m_multiRowSelectMDragMode && m_multiRowSelect && m_selection.DraggingRows();
  const int lastRow = std::max(m_rowCount - 1, 0);
  int step = 0;
  int endRow = -1;
  if (p.y >= bodyBottom && m_topRow + m_layout.fullRows <= m_rowCount) {
    step = (p.y - bodyBottom) / 30 + 1;
    endRow = m_topRow + m_layout.fullRows + step;
  } else if (p.y < BodyTop() && m_topRow > 0) {
    step = -((BodyTop() - p.y) / 30 + 1);
    endRow = m_topRow + step;
  }
  int period = 1;
  bool stop = false;
  if (p.x < 0 && m_model.scrollColumn > m_model.firstScrollColumn) {
    const int before = m_model.scrollColumn - 1;
    m_selection.Block().endColumn = before < m_model.fixedColumnCount ? 0 : before;
    ScrollColumns(-1, false, false);
    period = 250 - 30 * ((0 - p.x) / 30 + 1);
  } else if (p.x >= m_layout.clientWidth) {
    m_selection.Block().endColumn = std::min(ColumnAt(m_layout.clientWidth - 1), m_model.columns.GetCount() - 1);
    const bool moved = ScrollColumns(1, false, false);
    period = 250 - 30 * ((p.x - m_layout.clientWidth) / 30 + 1);
    if (!moved && step == 0) stop = true;
  }
  period = std::max(period, 1);
  if (stop) {
    m_timer1 = false;
    RepaintAll(false);
    return;
  }
  if (step != 0) {
    endRow = std::clamp(endRow, 0, lastRow);
    if (dragSelection) {
      // The range is marked again up to the new end.
      m_selection.MarkDraggedRows(endRow);
    } else {
      m_selection.Block().endRow = endRow;
    }
    period = std::max(step > 0 ? (5 - step) * 30 : (5 + step) * 30, 1);
    ScrollRows(step, false, false);
    SetVScrollInfo(true);
  }
  RepaintAll(false);
  SetTimer(hwnd, kAutoScrollTimer, static_cast<UINT>(period), nullptr);
}

}  // namespace folio::grid
