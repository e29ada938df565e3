// Scrolling by columns (or by pixels inside a single column), the scroll
// bars' messages, the scripting forms of scrolling and of ending a column
// resize, and the widths of columns given in percent.
#include <algorithm>

#include "wgrid.h"
#include "win/scrollbar.h"
#include "win/position.h"

namespace folio::grid {

bool CPaxelWGrid::ScrollColumns(int delta, bool fromScript, bool force) {
  const int count = m_model.columns.GetCount();
  if (delta == 0 || (!force && !m_layout.hScrollShown) || m_model.fixedColumnCount >= count) return false;
  const bool wasEditing = EditorVisible();
  if (wasEditing) CommitEdit(m_resumeEdit, false, true);
  bool changed = false;
  if (m_layout.oneColumnMode) {
    const int position = Geometry().ClampPixelOffset(m_pixelOffset + delta);
    changed = position != m_pixelOffset;
    m_pixelOffset = position;
  } else {
    const int target = Geometry().ScrollColumnTarget(delta, m_scrollMoveType == 1 && m_currentCell.MovingRight());
    changed = target != m_model.scrollColumn;
    m_model.scrollColumn = target;
  }
  if (!changed) return false;
  RecalcLayout();
  RepaintAll(true);
  if (wasEditing) StartEdit(true, true);
  FireScrolling(fromScript);
  return true;
}

void CPaxelWGrid::FireScrolling(bool fromScript) {
  FireEvent(event::kOnScrolling,
            {core::Variant(m_topRow), core::Variant(m_model.scrollColumn), core::Variant(fromScript)});
  if (m_layout.oneColumnMode)
    FireEvent(event::kOnScrolling2, {core::Variant(m_topRow), core::Variant(m_pixelOffset), core::Variant(fromScript)});
}

// After a scroll-bar message: the editor back on the current cell when it
// shows and editing goes on, and the focus on the editor or the grid.
void CPaxelWGrid::FinishScrollMessage(bool wasEditing) {
  HWND hwnd = ControlWindow();
  const bool resumed = wasEditing && m_resumeEdit;
  const bool cellShown = m_currentRow >= m_topRow && m_currentRow < m_topRow + m_layout.fullRows &&
                         (m_model.currentColumn < m_model.fixedColumnCount ||
                          m_model.currentColumn >= m_model.scrollColumn);
  if (cellShown && (m_allShowEdit || resumed)) StartEdit(true, !resumed);
  if (GetFocus() != hwnd && IsWindow(hwnd)) SetFocus(EditorVisible() ? EditorWindow() : hwnd);
}

namespace {
// The position the thumb is dragged to (or was dropped at), whole.
int TrackPosition(HWND hwnd, int bar, bool flat) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_TRACKPOS | SIF_POS;
  if (flat) FlatSB_GetScrollInfo(hwnd, bar, &si);
  else GetScrollInfo(hwnd, bar, &si);
  return si.nTrackPos;
}
}  // namespace

void CPaxelWGrid::OnVScroll(WPARAM wParam) {
  m_inputSeen = true;
  HWND hwnd = ControlWindow();
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  const bool wasEditing = EditorVisible();
  if (m_editable && wasEditing) {
    if (c && c->editstyle == kStyleLookup && c->searchlookup) return;
    CommitEdit(m_resumeEdit, false, true);
  } else if (!wasEditing) {
    m_resumeEdit = 0;
  }
  const int code = LOWORD(wParam);
  int delta = 0;
  switch (code) {
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: delta = -m_layout.fullRows; break;
    case SB_PAGEDOWN: delta = m_layout.fullRows; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: delta = TrackPosition(hwnd, SB_VERT, m_scrollBarStyle == 1) - m_topRow - 1; break;
    default: break;
  }
  if (delta != 0) {
    ScrollRows(delta, false, false);
    SetVScrollInfo(code != SB_THUMBTRACK);
  }
  FinishScrollMessage(wasEditing);
}

void CPaxelWGrid::OnHScroll(WPARAM wParam) {
  m_inputSeen = true;
  HWND hwnd = ControlWindow();
  const bool wasEditing = EditorVisible();
  if (m_editable && wasEditing) CommitEdit(m_resumeEdit, false, true);
  else if (!wasEditing) m_resumeEdit = 0;
  const int code = LOWORD(wParam);
  const int width = m_layout.clientWidth;
  const bool pixels = m_layout.oneColumnMode;
  int delta = 0;
  if (pixels) {
    int position = m_pixelOffset;
    switch (code) {
      case SB_LINELEFT: position -= 1; break;
      case SB_LINERIGHT: position += 1; break;
      case SB_PAGELEFT: position -= width; break;
      case SB_PAGERIGHT: position += width; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: position = TrackPosition(hwnd, SB_HORZ, m_scrollBarStyle == 1); break;
      default: break;
    }
    delta = Geometry().ClampPixelOffset(position) - m_pixelOffset;
  } else {
    const int first = m_model.scrollColumn;
    switch (code) {
      case SB_LINELEFT: delta = -1; break;
      case SB_LINERIGHT: delta = 1; break;
      case SB_PAGELEFT: delta = Geometry().PageLeftColumn() - first; break;
      case SB_PAGERIGHT: delta = Geometry().PageRightColumn() - first; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        if (m_scrollBarStyle == 1) FlatSB_GetScrollInfo(hwnd, SB_HORZ, &si);
        else GetScrollInfo(hwnd, SB_HORZ, &si);
        const GridScrollRange bar{si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos};
        delta = Geometry().ThumbColumn(si.nTrackPos, bar, code == SB_THUMBPOSITION) - first;
        break;
      }
      default: break;
    }
  }
  if (delta != 0 && ScrollColumns(delta, false, false)) SetHScrollInfo(true);
  FinishScrollMessage(wasEditing);
}

HRESULT CPaxelWGrid::SetScrolling(LONG row, LONG col) {
  if (ScrollRows(row - m_topRow, true, false)) SetVScrollInfo(true);
  if (ScrollColumns(col - m_model.scrollColumn, true, false)) SetHScrollInfo(true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetVScrolling(LONG row) {
  if (ScrollRows(row - m_topRow, true, m_syncHiddenScroll != 0)) SetVScrollInfo(true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetHScrolling(LONG col) {
  if (ScrollColumns(col - m_model.scrollColumn, true, false)) SetHScrollInfo(true);
  return S_OK;
}

HRESULT CPaxelWGrid::SetScrolling2(LONG row, LONG hscrollpos) {
  if (!m_layout.oneColumnMode) return S_OK;
  if (ScrollRows(row - m_topRow, true, false)) SetVScrollInfo(true);
  return SetHScrolling2(hscrollpos);
}

HRESULT CPaxelWGrid::SetHScrolling2(LONG scrollpos) {
  if (!m_layout.oneColumnMode) return S_OK;
  if (ScrollColumns(scrollpos - m_pixelOffset, true, false)) SetHScrollInfo(true);
  return S_OK;
}

// The two values are right edges, as OnColSizing reports them.
HRESULT CPaxelWGrid::SetColSizing(LONG lColIndex, LONG lColOrgWidth, LONG lColRstWidth) {
  CGridColumn* c = m_model.columns.GetAt(lColIndex);
  if (lColIndex < 0 || !c) return S_OK;
  if (lColRstWidth > 0 && lColRstWidth < m_layout.clientWidth) {
    // Wide: the original edge comes from the script.
    const long long width = static_cast<long long>(c->width) + lColRstWidth - static_cast<long long>(lColOrgWidth);
    c->width = static_cast<int>(std::clamp<long long>(width, 12, 0x7FFFFFFF));
  }
  if (lColOrgWidth == lColRstWidth) return S_OK;
  const bool wasEditing = EditorVisible();
  if (wasEditing) CommitEdit(m_resumeEdit, false, true);
  RecalcLayout();
  m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
  m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
  UpdateScrollBars();
  RepaintAll(true);
  if (m_resumeEdit && wasEditing) StartEdit(true, false);
  return S_OK;
}

void CPaxelWGrid::ApplyPercentWidths() {
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  int space = UsableWidth(m_layout, ViewState(), r.right - r.left);
  const int count = m_model.columns.GetCount();
  int shares = 0, total = 0;
  for (int i = 0; i < count; ++i) {
    const CGridColumn* c = m_model.columns.GetAt(i);
    if (c->show == 0) continue;
    if (c->widthpercent > 0) {
      ++shares;
      total += c->widthpercent;
    } else {
      space -= c->width;
    }
  }
  space -= IndicatorWidth();
  if (shares == 0 || space < 0) return;
  for (int i = 0; i < count; ++i) {
    CGridColumn* c = m_model.columns.GetAt(i);
    if (c->show == 0 || c->widthpercent <= 0) continue;
    // Percentages adding up to more than the whole share it equally.
    c->width = total > 100 ? space * (100 / shares) / 100 : space * c->widthpercent / 100;
  }
}

}  // namespace folio::grid
