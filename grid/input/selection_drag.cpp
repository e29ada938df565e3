// The selection grown by the dragged pointer, and the scrolling timer.
#include "grid/input/selection_drag.h"

#include <algorithm>

#include "win/input.h"
#include "win/timer.h"
#include "win/win.h"

namespace folio::grid {

int SelectionDrag::RowAt(int y) {
  const GridGeometry geometry = m_scroller.Geometry();
  const GridViewState& view = geometry.View();
  const int rowHeight = std::max(view.rowHeight, 1);
  const int lastRow = m_scroller.RowCount() - 1;
  int row;
  if (y < geometry.BodyTop()) {
    row = view.topRow;
  } else {
    const int line = (y - geometry.BodyTop()) / rowHeight - (view.viewSummary == 2 ? 1 : 0);
    const int lastLine = std::max(geometry.Layout().fullRows, 1) - 1;
    row = view.topRow + std::clamp(line, 0, lastLine);
  }
  return std::clamp(row, 0, std::max(lastRow, 0));
}

void SelectionDrag::FollowPointer(int x, int y) {
  HWND hwnd = m_host.Window();
  const GridGeometry geometry = m_scroller.Geometry();
  const bool outside =
      y < geometry.BodyTop() || y >= geometry.BodyBottom() || x < 0 || x >= geometry.Layout().clientWidth;
  if (outside && !m_timerOn) {
    m_timerOn = true;
    SetTimer(hwnd, kTimer, 1, nullptr);
  } else if (!outside && m_timerOn) {
    m_timerOn = false;
    KillTimer(hwnd, kTimer);
  }
}

void SelectionDrag::ExtendBlockTo(int x, int y) {
  FollowPointer(x, y);
  CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  if (count == 0 || m_scroller.RowCount() == 0) return;
  const GridGeometry geometry = m_scroller.Geometry();
  const int clientWidth = geometry.Layout().clientWidth;
  int column = geometry.ColumnAt(std::max(x, 0));
  if (x < 0)
    column = model.fixedColumnCount > 0 ? 0 : model.scrollColumn;
  else if (x >= clientWidth)
    column = geometry.ColumnAt(clientWidth - 1);
  if (column < 0) column = 0;
  if (column >= count) column = count - 1;
  const int row = RowAt(y);
  GridSelection& selection = m_host.Selection();
  if (!selection.ExtendBlock(row, column, count, m_host.InputSettings().selection.blockRowUnit)) return;
  bool scrolled = false;
  if (selection.BlockCrossesFixedColumns(model.fixedColumnCount)) {
    scrolled = m_host.ScrollColumns(model.firstScrollColumn - model.scrollColumn, false, false);
    if (scrolled) m_host.UpdateScrollBars();
  }
  m_host.RepaintAll(scrolled);
}

void SelectionDrag::ExtendRows(int x, int y) {
  FollowPointer(x, y);
  if (m_scroller.RowCount() == 0) return;
  const int row = RowAt(y);
  GridSelection& selection = m_host.Selection();
  if (row == selection.DragEnd()) return;
  selection.MarkDraggedRows(row);
  m_host.RepaintAll(false);
}

void SelectionDrag::End() {
  if (m_timerOn) KillTimer(m_host.Window(), kTimer);
  m_timerOn = false;
  m_host.Selection().EndPress();
}

void SelectionDrag::OnTimer() {
  HWND hwnd = m_host.Window();
  KillTimer(hwnd, kTimer);
  if (!m_timerOn) return;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  CGridModel& model = m_host.Model();
  GridSelection& selection = m_host.Selection();
  const GridGeometry geometry = m_scroller.Geometry();
  const GridLayout& layout = geometry.Layout();
  const int topRow = geometry.View().topRow;
  const int rowCount = m_scroller.RowCount();
  const int bodyTop = geometry.BodyTop();
  const int bodyBottom = geometry.BodyBottom();
  const bool dragSelection = m_host.InputSettings().selection.dragRows && selection.DraggingRows();
  const int lastRow = std::max(rowCount - 1, 0);
  int step = 0;
  int endRow = -1;
  if (p.y >= bodyBottom && topRow + layout.fullRows <= rowCount) {
    step = (p.y - bodyBottom) / 30 + 1;
    endRow = topRow + layout.fullRows + step;
  } else if (p.y < bodyTop && topRow > 0) {
    step = -((bodyTop - p.y) / 30 + 1);
    endRow = topRow + step;
  }
  int period = 1;
  bool stop = false;
  if (p.x < 0 && model.scrollColumn > model.firstScrollColumn) {
    const int before = model.scrollColumn - 1;
    selection.Block().endColumn = before < model.fixedColumnCount ? 0 : before;
    m_host.ScrollColumns(-1, false, false);
    period = 250 - 30 * ((0 - p.x) / 30 + 1);
  } else if (p.x >= layout.clientWidth) {
    selection.Block().endColumn =
        std::min(m_scroller.Geometry().ColumnAt(layout.clientWidth - 1), model.columns.GetCount() - 1);
    const bool moved = m_host.ScrollColumns(1, false, false);
    period = 250 - 30 * ((p.x - layout.clientWidth) / 30 + 1);
    if (!moved && step == 0) stop = true;
  }
  period = std::max(period, 1);
  if (stop) {
    m_timerOn = false;
    m_host.RepaintAll(false);
    return;
  }
  if (step != 0) {
    endRow = std::clamp(endRow, 0, lastRow);
    if (dragSelection) {
      // The range is marked again up to the new end.
      selection.MarkDraggedRows(endRow);
    } else {
      selection.Block().endRow = endRow;
    }
    period = std::max(step > 0 ? (5 - step) * 30 : (5 + step) * 30, 1);
    m_host.ScrollRows(step, false, false);
    m_host.SetVScrollInfo(true);
  }
  m_host.RepaintAll(false);
  SetTimer(hwnd, kTimer, static_cast<UINT>(period), nullptr);
}

}  // namespace folio::grid
