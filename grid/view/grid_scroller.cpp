// The layout applied to the window and the grid's scrolling.
#include "grid/view/grid_scroller.h"

#include <algorithm>
#include <optional>

#include "gdi/draw.h"
#include "grid/grid_interfaces.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/window.h"

namespace folio::grid {

TopRowAfterLayout TopRowForCurrent(int topRow, int row, bool changed, bool hasWindow, const GridLayout& layout) {
  if (!hasWindow) return {topRow, false};
  if (changed) {
    if (row < topRow) return {std::max(0, row - layout.partialRows), false};
    if ((topRow == 0 || layout.vScrollShown) && row >= topRow + layout.fullRows)
      return {row - layout.fullRows + 1, true};
    return {0, false};
  }
  if (row < 0) return {0, false};
  if (row < topRow) return {row, false};
  if (row >= topRow + layout.fullRows) return {row - layout.fullRows + 1, false};
  return {topRow, false};
}

GridViewState GridScroller::View() const {
  GridViewState view = m_host.ViewSettings();
  view.topRow = m_topRow;
  view.currentRow = m_currentRow;
  view.rowCount = m_rowCount;
  view.pixelOffset = m_pixelOffset;
  return view;
}

bool GridScroller::Relayout() {
  HWND hwnd = m_host.Window();
  if (!hwnd || !IsWindow(hwnd)) return false;
  RECT window{};
  GetWindowRect(hwnd, &window);
  const int windowWidth = window.right - window.left;
  if (windowWidth != 0) {
    const int rows = CountRows();
    if (m_currentRow < 0 || m_currentRow >= rows) m_currentRow = m_host.GetRowPosition();
  }
  return LayOutGrid(m_layout, m_model, View(), windowWidth, window.bottom - window.top, m_rowCount);
}

void GridScroller::ShowBar(int bar, bool show) {
  HWND hwnd = m_host.Window();
  if (!hwnd) return;
  if (m_host.ViewSettings().flatScrollBars)
    FlatSB_ShowScrollBar(hwnd, bar, show ? TRUE : FALSE);
  else
    ShowScrollBar(hwnd, bar, show ? TRUE : FALSE);
}

void GridScroller::EnableBar(int bar, UINT arrows, bool flat) {
  HWND hwnd = m_host.Window();
  if (flat)
    FlatSB_EnableScrollBar(hwnd, bar, arrows);
  else
    EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
}

void GridScroller::UpdateBars() {
  if (!m_host.Window()) return;
  const GridLayout& layout = m_layout;
  const GridViewState view = m_host.ViewSettings();
  if (layout.vScrollShown) {
    ShowBar(SB_VERT, true);
    EnableBar(SB_VERT, ESB_ENABLE_BOTH, view.flatScrollBars);
    SetVBarInfo(true);
  } else {
    m_topRow = 0;
    if (view.disableNoVScroll) {
      ShowBar(SB_VERT, true);
      EnableBar(SB_VERT, ESB_DISABLE_BOTH, view.flatScrollBars);
    } else {
      ShowBar(SB_VERT, false);
    }
  }
  if (layout.hScrollShown) {
    ShowBar(SB_HORZ, true);
    EnableBar(SB_HORZ, ESB_ENABLE_BOTH, view.flatScrollBars);
    SetHBarInfo(true);
  } else if (view.disableNoHScroll) {
    ShowBar(SB_HORZ, true);
    EnableBar(SB_HORZ, ESB_DISABLE_BOTH, view.flatScrollBars);
  } else {
    ShowBar(SB_HORZ, false);
  }
}

void GridScroller::SetVBarInfo(bool redraw) {
  if (!m_host.Window() || !m_layout.vScrollShown) return;
  SetBarRange(SB_VERT, Geometry().VScrollRange(), redraw);
}

void GridScroller::SetHBarInfo(bool redraw) {
  const int count = m_model.columns.GetCount();
  if (!m_host.Window() || !m_layout.hScrollShown || m_model.currentColumn < 0 || m_model.currentColumn >= count) return;
  SetBarRange(SB_HORZ, Geometry().HScrollRange(&m_layout.maxPixelPosition), redraw);
}

void GridScroller::SetBarRange(int bar, const GridScrollRange& range, bool redraw) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = range.min;
  si.nMax = range.max;
  si.nPage = static_cast<UINT>(range.page);
  si.nPos = range.pos;
  if (m_host.ViewSettings().flatScrollBars)
    FlatSB_SetScrollInfo(m_host.Window(), bar, &si, redraw ? TRUE : FALSE);
  else
    SetScrollInfo(m_host.Window(), bar, &si, redraw ? TRUE : FALSE);
}

GridScrollRange GridScroller::BarState(int bar, int* trackPos) const {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  if (m_host.ViewSettings().flatScrollBars)
    FlatSB_GetScrollInfo(m_host.Window(), bar, &si);
  else
    GetScrollInfo(m_host.Window(), bar, &si);
  *trackPos = si.nTrackPos;
  return GridScrollRange{si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos};
}

std::optional<int> GridScroller::RowsTarget(int delta, bool force) const {
  const GridLayout& layout = m_layout;
  if (delta == 0 || !(force || layout.vScrollShown) || layout.fullRows <= 0 || layout.fullRows > m_rowCount)
    return std::nullopt;
  const int top = std::clamp(m_topRow + delta, 0, m_rowCount - layout.fullRows);
  if (top == m_topRow) return std::nullopt;
  return top;
}

std::optional<int> GridScroller::ColumnsTarget(int delta, bool force) const {
  const CGridModel& model = m_model;
  const GridLayout& layout = m_layout;
  if (delta == 0 || (!force && !layout.hScrollShown) || model.fixedColumnCount >= model.columns.GetCount())
    return std::nullopt;
  const bool byPixels = layout.oneColumnMode;
  const int now = byPixels ? m_pixelOffset : model.scrollColumn;
  const int target = byPixels ? Geometry().ClampPixelOffset(now + delta)
                              : Geometry().ScrollColumnTarget(delta, m_host.ScrollShowsCurrentWhole());
  if (target == now) return std::nullopt;
  return target;
}

// Where the view goes is known before the editor is touched: a scroll that
// moves nothing leaves an edit open, with no OnExit.
bool GridScroller::ScrollRows(int delta, bool fromScript, bool force) {
  const std::optional<int> top = RowsTarget(delta, force);
  if (!top) return false;
  const bool wasEditing = m_host.SuspendEdit();
  m_topRow = *top;
  m_host.RepaintAll(false);
  if (wasEditing) m_host.ResumeEdit();
  FireScrolling(fromScript);
  return true;
}

bool GridScroller::ScrollColumns(int delta, bool fromScript, bool force) {
  const std::optional<int> target = ColumnsTarget(delta, force);
  if (!target) return false;
  const bool wasEditing = m_host.SuspendEdit();
  if (m_layout.oneColumnMode)
    m_pixelOffset = *target;
  else
    m_model.scrollColumn = *target;
  Relayout();
  m_host.RepaintAll(true);
  if (wasEditing) m_host.ResumeEdit();
  FireScrolling(fromScript);
  return true;
}

void GridScroller::FireScrolling(bool fromScript) {
  // A handler of the first event may scroll again: the second reports
  // where the grid stands after it.
  m_host.FireEvent(event::kOnScrolling,
                   {core::Variant(m_topRow), core::Variant(m_model.scrollColumn), core::Variant(fromScript)});
  if (m_layout.oneColumnMode)
    m_host.FireEvent(event::kOnScrolling2,
                     {core::Variant(m_topRow), core::Variant(m_pixelOffset), core::Variant(fromScript)});
}

int GridScroller::VBarDelta(int code) const {
  const GridLayout& layout = m_layout;
  switch (code) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -layout.fullRows;
    case SB_PAGEDOWN: return layout.fullRows;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The bar counts the rows from 1.
      int track = 0;
      BarState(SB_VERT, &track);
      return track - m_topRow - 1;
    }
    default: return 0;
  }
}

int GridScroller::HBarDelta(int code) const {
  const GridLayout& layout = m_layout;
  if (layout.oneColumnMode) {
    const int offset = m_pixelOffset;
    int position = offset;
    switch (code) {
      case SB_LINELEFT: position -= 1; break;
      case SB_LINERIGHT: position += 1; break;
      case SB_PAGELEFT: position -= layout.clientWidth; break;
      case SB_PAGERIGHT: position += layout.clientWidth; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: BarState(SB_HORZ, &position); break;
      default: break;
    }
    return Geometry().ClampPixelOffset(position) - offset;
  }
  const int first = m_model.scrollColumn;
  switch (code) {
    case SB_LINELEFT: return -1;
    case SB_LINERIGHT: return 1;
    case SB_PAGELEFT: return Geometry().PageLeftColumn() - first;
    case SB_PAGERIGHT: return Geometry().PageRightColumn() - first;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      int track = 0;
      const GridScrollRange bar = BarState(SB_HORZ, &track);
      return Geometry().ThumbColumn(track, bar, code == SB_THUMBPOSITION) - first;
    }
    default: return 0;
  }
}

bool GridScroller::VBarMoves(int code) const { return RowsTarget(VBarDelta(code), false).has_value(); }
bool GridScroller::HBarMoves(int code) const { return ColumnsTarget(HBarDelta(code), false).has_value(); }

void GridScroller::OnVBar(int code) {
  const int delta = VBarDelta(code);
  if (delta != 0) {
    ScrollRows(delta, false, false);
    SetVBarInfo(code != SB_THUMBTRACK);
  }
}

void GridScroller::OnHBar(int code) {
  const int delta = HBarDelta(code);
  if (delta != 0 && ScrollColumns(delta, false, false)) SetHBarInfo(true);
}

void GridScroller::ApplyPercentWidths() {
  HWND hwnd = m_host.Window();
  if (!hwnd) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  const GridGeometry geometry = Geometry();
  int space = UsableWidth(geometry.Layout(), geometry.View(), r.right - r.left);
  CGridModel& model = m_model;
  const int count = model.columns.GetCount();
  int shares = 0, total = 0;
  for (int i = 0; i < count; ++i) {
    const CGridColumn* c = model.columns.GetAt(i);
    if (c->show == 0) continue;
    if (c->widthpercent > 0) {
      ++shares;
      total += c->widthpercent;
    } else {
      space -= c->width;
    }
  }
  space -= geometry.IndicatorWidth();
  if (shares == 0 || space < 0) return;
  for (int i = 0; i < count; ++i) {
    CGridColumn* c = model.columns.GetAt(i);
    if (c->show == 0 || c->widthpercent <= 0) continue;
    c->width = total > 100 ? space * (100 / shares) / 100 : space * c->widthpercent / 100;
  }
}

int GridScroller::DrawResizeLine(int x) {
  HWND hwnd = m_host.Window();
  if (!hwnd || x <= 0 || x >= m_layout.clientWidth) return 1;
  HDC dc = GetDC(hwnd);
  PatBlt(dc, x, 0, 1, Geometry().ContentHeight(), PATINVERT);
  ReleaseDC(hwnd, dc);
  return 0;
}

}  // namespace folio::grid
