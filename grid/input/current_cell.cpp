// Moving the current cell and bringing rows and columns into view.
#include "grid/input/current_cell.h"

#include <string>
#include <string_view>

#include "grid/grid_interfaces.h"
#include "win/input.h"
#include "win/position.h"

namespace folio::grid {

bool CurrentCell::Move(int row, int column) {
  CGridModel& model = m_host.Model();
  const int oldRow = m_scroller.CurrentRow(), oldColumn = model.currentColumn;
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
      m_scroller.SetCurrentRow(oldRow);
      model.currentColumn = oldColumn;
      m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
      m_host.RepaintAll(false);
      return false;
    }
    m_scroller.SetCurrentRow(row);
  }
  return true;
}

void CurrentCell::MoveToColumn(std::u16string_view id) {
  CGridModel& model = m_host.Model();
  const int found = model.FindColumnNoCase(id);
  const HWND hwnd = m_host.Window();
  auto repaintRow = [&] {
    const int row = m_scroller.CurrentRow(), top = m_scroller.Geometry().View().topRow;
    if (row >= top) m_host.RepaintRows(true, row - top, 1);
  };
  const InputSwitches s = m_host.InputSettings();
  if (found < 0 || found == model.currentColumn || !m_scroller.Geometry().IsColumnVisible(found, true)) {
    // Nothing to move to: the row again and the focus settled.
    repaintRow();
    if (s.selection.editable && m_host.CurrentCellEditable() && (s.allShowEdit || m_host.EditorVisible())) {
      m_host.StartEdit(true, true);
      const HWND editor = m_host.EditorWindow();
      if (editor && IsWindowVisible(editor)) SetFocus(editor);
    } else if (hwnd) {
      SetFocus(hwnd);
    }
    return;
  }
  if (s.selection.editable && m_host.EditorVisible()) {
    SetFocus(m_host.EditorWindow());
    m_host.CommitEdit(0, false, true);
  }
  const CGridColumn* old = model.columns.GetAt(model.currentColumn);
  const std::u16string oldId = old ? old->id : std::u16string();
  if (!m_host.CurrentCellEditable() || m_host.FireCanColumnPosChange(m_scroller.CurrentRow() + 1, oldId)) {
    model.currentColumn = found;
    m_host.SetImeMode();
    if (m_host.InputSettings().selection.blockSelect) m_host.Selection().Block().startColumn = found;
    bool scrolled = false;
    if (found < model.scrollColumn) {
      scrolled = m_host.ScrollColumns(found - model.scrollColumn, false, false);
    } else if (found > model.fixedColumnCount) {
      const GridGeometry now = m_scroller.Geometry();
      int right = now.Layout().fixedWidth + now.IndicatorWidth();
      for (int c = model.scrollColumn; c <= found; ++c)
        if (now.IsColumnVisible(c, true)) right += model.columns.GetAt(c)->width;
      if (right >= now.Layout().clientWidth) scrolled = m_host.ScrollColumns(found - model.scrollColumn, false, false);
    }
    if (scrolled)
      m_host.SetHScrollInfo(true);
    else
      repaintRow();
    const InputSwitches after = m_host.InputSettings();
    if (after.selection.cellMode)
      m_host.FireEvent(event::kOnColumnPosChanged,
                       {core::Variant(m_scroller.CurrentRow() + 1),
                        core::Variant(after.colIdAdjust ? model.columns.GetAt(found)->id : oldId)});
  }
  const InputSwitches last = m_host.InputSettings();
  if (last.allShowEdit && m_host.CurrentCellEditable())
    m_host.StartEdit(true, true);
  else if (hwnd)
    SetFocus(hwnd);
}

bool CurrentCell::ShowRow(int row) {
  if (row < 0) return false;
  const GridGeometry geometry = m_scroller.Geometry();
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
    const int left = m_scroller.Geometry().ColumnLeft(column);
    return left >= 0 && left + c->width <= m_scroller.Geometry().Layout().clientWidth;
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
