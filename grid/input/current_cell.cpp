// Moving the current cell and bringing rows and columns into view.
#include "grid/input/current_cell.h"

#include <string_view>

namespace folio::grid {

bool CurrentCell::Move(int row, int column) {
  CGridModel& model = m_host.Model();
  const int oldRow = m_host.CurrentRow(), oldColumn = model.currentColumn;
  const int count = model.columns.GetCount();
  if (row == oldRow && (column == oldColumn || column < 0 || column >= count)) return true;
  const CGridColumn* old = model.columns.GetAt(oldColumn);
  const std::u16string_view oldId = old ? std::u16string_view(old->id) : std::u16string_view();
  if (m_host.CurrentCellEditable() && !m_host.FireCanColumnPosChange(oldRow + 1, oldId)) return false;
  if (column >= 0 && column < count) model.currentColumn = column;
  if (row != oldRow) {
    m_host.MoveRowPosition(row);
    if (m_host.GetRowPosition() != row) {
      // Refused by a bound control or by the data set.
      m_host.SetCurrentRow(oldRow);
      model.currentColumn = oldColumn;
      m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
      m_host.RepaintAll(false);
      return false;
    }
    m_host.SetCurrentRow(row);
  }
  return true;
}

bool CurrentCell::ShowRow(int row) {
  if (row < 0) return false;
  const GridGeometry geometry = m_host.Geometry();
  const int top = geometry.View().topRow;
  const int fullRows = geometry.Layout().fullRows;
  bool scrolled = false;
  if (row < top) {
    scrolled = m_host.ScrollRows(row - top, false, false);
  } else if (fullRows > 0 && row >= top + fullRows) {
    scrolled = m_host.ScrollRows(row - (top + fullRows) + 1, false, false);
  }
  if (scrolled) m_host.SetVScrollInfo(true);
  return scrolled;
}

void CurrentCell::ShowColumn(int column, bool byKey) {
  CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  if (column < model.fixedColumnCount || column >= count) return;
  if (column < model.scrollColumn) {
    if (m_host.ScrollColumns(column - model.scrollColumn, false, false)) m_host.SetHScrollInfo(true);
    return;
  }
  const CGridColumn* c = model.columns.GetAt(column);
  auto shownWhole = [&] {
    const int left = m_host.ColumnLeft(column);
    return left >= 0 && left + c->width <= m_host.Geometry().Layout().clientWidth;
  };
  if (shownWhole()) return;
  m_movingRight = true;
  if (!byKey && m_host.InputSettings().scrollMoveType != 1) {
    // A click makes the column the first scrollable one.
    m_host.ScrollColumns(column - model.scrollColumn, false, false);
  } else {
    // Only as far as it takes to show the column whole.
    for (int guard = count; guard > 0; --guard) {
      if (shownWhole()) break;
      if (!m_host.ScrollColumns(1, false, false)) break;
    }
  }
  m_movingRight = false;
  m_host.SetHScrollInfo(true);
}

}  // namespace folio::grid
