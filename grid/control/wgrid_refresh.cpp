// Bringing the grid up to date after its rows, columns or data changed: the
// layout, the scroll bars, the rows to repaint, the top row, the marks.
#include <algorithm>

#include "grid/input/grid_mouse.h"
#include "grid/view/grid_scroller.h"
#include "wgrid.h"
#include "win/input.h"

namespace folio::grid {

void CPaxelWGrid::RefreshLayout(bool bringCurrentIntoView) {
  if (EditorVisible()) CommitEdit(m_resumeEdit, false, true);
  RedrawHold hold(*this);
  const bool changed = RecalcLayout();
  m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
  m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
  UpdateScrollBars();
  if (bringCurrentIntoView) {
    m_scroller->SetCurrentRow(GetRowPosition());
    const TopRowAfterLayout top = TopRowForCurrent(TopRow(), CurrentRow(), changed, HasWindow(), Layout());
    m_scroller->SetTopRow(top.topRow);
    if (top.setVBar) SetVScrollInfo(true);
  }
  m_selection.RebuildMarks(m_multiRowSelect != 0, m_addSelectRows != 0, CurrentRow());
  if (m_percentWidthMode && !m_userResized) {
    ApplyPercentWidths();
    RecalcLayout();
    UpdateScrollBars();
  }
  RepaintAll(true);
  if (m_allShowEdit && GridHasFocus() && CurrentCellEditable()) StartEdit(true, false);
}

void CPaxelWGrid::RelayoutAfterFormat() {
  // The Format says again which columns are fixed.
  m_mouse->ForgetRightPressFixing();
  m_fixLineShown = false;
  ForgetSummaries();
  RefreshLayout(false);
}

void CPaxelWGrid::RelayoutAndRepaint() {
  if (!m_redraw || !HasWindow()) return;
  RedrawHold hold(*this);
  const bool changed = RecalcLayout();
  m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
  m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
  if (changed) {
    UpdateScrollBars();
    RepaintAll(true);
    if (Layout().vScrollShown) SetVScrollInfo(true);
    if (Layout().hScrollShown) SetHScrollInfo(true);
  } else {
    if (Layout().vScrollShown) SetVScrollInfo(true);
    if (Layout().hScrollShown) SetHScrollInfo(true);
    RepaintAll(true);
  }
}

void CPaxelWGrid::RelayoutIndicator() {
  if (!m_redraw || !HasWindow()) return;
  RedrawHold hold(*this);
  if (RecalcLayout()) {
    m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
    m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
    UpdateScrollBars();
  } else {
    if (Layout().vScrollShown) SetVScrollInfo(true);
    if (Layout().hScrollShown) SetHScrollInfo(true);
  }
  RepaintAll(true);
}

void CPaxelWGrid::RelayoutAndRefocus() {
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  RecalcLayout();
  m_model.scrollColumn = m_model.firstScrollColumn;
  m_model.currentColumn = m_model.currentColumnMin;
  UpdateScrollBars();
  SetFocus(hwnd);
}

}  // namespace folio::grid
