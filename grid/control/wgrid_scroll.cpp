// The scroll bars' messages (the scrolling itself is the scroller's, in
// grid/view), and the scripting forms of scrolling and of ending a column
// resize.
#include <algorithm>

#include "grid/view/grid_scroller.h"
#include "wgrid.h"
#include "win/input.h"
#include "win/position.h"
#include "win/scrollbar.h"

namespace folio::grid {

// After a scroll-bar message: the editor back on the current cell when it
// shows and editing goes on, and the focus on the editor or the grid.
void CPaxelWGrid::FinishScrollMessage(bool wasEditing) {
  if (m_wheelTurn.active) {
    m_wheelTurn.moved = true;
    m_wheelTurn.wasEditing = m_wheelTurn.wasEditing || wasEditing;
    return;
  }
  HWND hwnd = ControlWindow();
  const bool resumed = wasEditing && m_resumeEdit;
  const bool cellShown =
      CurrentRow() >= TopRow() && CurrentRow() < TopRow() + Layout().fullRows &&
      (m_model.currentColumn < m_model.fixedColumnCount || m_model.currentColumn >= m_model.scrollColumn);
  if (cellShown && (m_allShowEdit || resumed)) StartEdit(true, !resumed);
  if (GetFocus() != hwnd && IsWindow(hwnd)) SetFocus(EditorVisible() ? EditorWindow() : hwnd);
}

// A bar's request that moves nothing (an arrow at the end of its bar, the
// end of a drag) leaves an edit as it is: nothing is committed and no
// OnExit fires for a view that stays where it was. The focus goes where a
// request that moves leaves it, and an always-shown editor starts.
void CPaxelWGrid::FinishStillScroll() {
  if (m_wheelTurn.active) {
    m_wheelTurn.still = true;
    return;
  }
  if (EditorVisible()) {
    if (GetFocus() != EditorWindow()) SetFocus(EditorWindow());
    return;
  }
  m_resumeEdit = 0;
  FinishScrollMessage(false);
}

void CPaxelWGrid::OnVScroll(WPARAM wParam) {
  m_inputSeen = true;
  if (!m_scroller->VBarMoves(LOWORD(wParam))) {
    m_scroller->OnVBar(LOWORD(wParam));
    FinishStillScroll();
    return;
  }
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  // An edit that an earlier line of the wheel's turn ended still counts.
  const bool wasEditing = EditorVisible() || m_wheelTurn.wasEditing;
  if (m_editable && wasEditing) {
    if (c && c->editstyle == kStyleLookup && c->searchlookup) return;
    CommitEdit(m_resumeEdit, false, true);
  } else if (!wasEditing) {
    m_resumeEdit = 0;
  }
  m_scroller->OnVBar(LOWORD(wParam));
  FinishScrollMessage(wasEditing);
}

void CPaxelWGrid::OnHScroll(WPARAM wParam) {
  m_inputSeen = true;
  if (!m_scroller->HBarMoves(LOWORD(wParam))) {
    FinishStillScroll();
    return;
  }
  const bool wasEditing = EditorVisible() || m_wheelTurn.wasEditing;
  if (m_editable && wasEditing)
    CommitEdit(m_resumeEdit, false, true);
  else if (!wasEditing)
    m_resumeEdit = 0;
  m_scroller->OnHBar(LOWORD(wParam));
  FinishScrollMessage(wasEditing);
}

HRESULT CPaxelWGrid::SetScrolling(LONG row, LONG col) {
  if (ScrollRows(row - TopRow(), true, false)) SetVScrollInfo(true);
  if (ScrollColumns(col - m_model.scrollColumn, true, false)) SetHScrollInfo(true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetVScrolling(LONG row) {
  if (ScrollRows(row - TopRow(), true, m_syncHiddenScroll != 0)) SetVScrollInfo(true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetHScrolling(LONG col) {
  if (ScrollColumns(col - m_model.scrollColumn, true, false)) SetHScrollInfo(true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetScrolling2(LONG row, LONG hscrollpos) {
  if (!Layout().oneColumnMode) return S_OK;
  if (ScrollRows(row - TopRow(), true, false)) SetVScrollInfo(true);
  return SetHScrolling2(hscrollpos);
}

HRESULT CPaxelWGrid::SetHScrolling2(LONG scrollpos) {
  if (!Layout().oneColumnMode) return S_OK;
  if (ScrollColumns(scrollpos - m_scroller->PixelOffset(), true, false)) SetHScrollInfo(true);
  return S_OK;
}

// The two values are right edges, as OnColSizing reports them.
HRESULT CPaxelWGrid::SetColSizing(LONG lColIndex, LONG lColOrgWidth, LONG lColRstWidth) {
  CGridColumn* c = m_model.columns.GetAt(lColIndex);
  if (lColIndex < 0 || !c) return S_OK;
  if (lColRstWidth > 0 && lColRstWidth < Layout().clientWidth) {
    // Wide: the original edge comes from the script.
    const long long width = static_cast<long long>(c->width) + lColRstWidth - static_cast<long long>(lColOrgWidth);
    c->width = static_cast<int>(std::clamp<long long>(width, 12, 0x7FFFFFFF));
  }
  if (lColOrgWidth == lColRstWidth) return S_OK;
  const bool wasEditing = SuspendEdit();
  RecalcLayout();
  m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
  m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
  UpdateScrollBars();
  RepaintAll(true);
  if (m_resumeEdit && wasEditing) StartEdit(true, false);
  return S_OK;
}

}  // namespace folio::grid
