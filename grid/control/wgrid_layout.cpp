// The layout for the window's size (computed by the geometry, grid/view)
// applied to the window's scroll bars, and the small drawing routines the
// painters share: focus row, outline, resize line and the library's
// bitmaps.
#include <algorithm>
#include <optional>
#include <string>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "gdi/window_dc.h"
#include "grid_module.h"
#include "wgrid.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/scrollbar.h"

namespace folio::grid {

GridViewState CPaxelWGrid::ViewState() const {
  GridViewState v;
  v.rowHeight = m_rowHeight;
  v.titleHeight = m_titleHeight;
  v.xTitleHeight = m_xTitleHeight;
  v.gTitleHeight = m_gTitleHeight;
  v.indWidth = m_indWidth;
  v.summaryHeight = m_summaryHeight;
  v.viewSummary = m_viewSummary;
  v.viewMultiSummary = m_viewMultiSummary != VARIANT_FALSE;
  v.viewHeader = m_viewHeader != VARIANT_FALSE;
  v.viewUnbind = m_viewUnbind != VARIANT_FALSE;
  v.borderStyle = m_borderStyle;
  v.hiddenHScroll = m_hiddenHScroll != VARIANT_FALSE;
  v.hiddenVScroll = m_hiddenVScroll != VARIANT_FALSE;
  v.disableNoVScroll = m_disableNoVScroll != VARIANT_FALSE;
  v.disableNoHScroll = m_disableNoHScroll != VARIANT_FALSE;
  v.useOneColumnScroll = m_useOneColumnScroll != 0;
  v.areaReporting = m_areaReporting;
  v.topRow = m_topRow;
  v.currentRow = m_currentRow;
  v.rowCount = m_rowCount;
  v.pixelOffset = m_pixelOffset;
  return v;
}

bool CPaxelWGrid::RecalcLayout() {
  HWND hwnd = ControlWindow();
  if (!hwnd || !IsWindow(hwnd)) return false;
  RECT window{};
  GetWindowRect(hwnd, &window);
  const int windowWidth = window.right - window.left;
  if (windowWidth != 0) {
    m_rowCount = GetRowCount();
    if (m_currentRow < 0 || m_currentRow >= m_rowCount) m_currentRow = GetRowPosition();
  }
  return LayOutGrid(m_layout, m_model, ViewState(), windowWidth, window.bottom - window.top, m_rowCount);
}

void CPaxelWGrid::ShowGridScrollBar(int bar, bool show) {
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  if (m_scrollBarStyle == 1)
    FlatSB_ShowScrollBar(hwnd, bar, show ? TRUE : FALSE);
  else
    ShowScrollBar(hwnd, bar, show ? TRUE : FALSE);
}

void CPaxelWGrid::UpdateScrollBars() {
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  const bool flat = m_scrollBarStyle == 1;
  auto enable = [&](int bar, UINT arrows) {
    if (flat)
      FlatSB_EnableScrollBar(hwnd, bar, arrows);
    else
      EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
  };
  if (m_layout.vScrollShown) {
    ShowGridScrollBar(SB_VERT, true);
    enable(SB_VERT, ESB_ENABLE_BOTH);
    SetVScrollInfo(true);
  } else {
    m_topRow = 0;
    if (m_disableNoVScroll) {
      ShowGridScrollBar(SB_VERT, true);
      enable(SB_VERT, ESB_DISABLE_BOTH);
    } else {
      ShowGridScrollBar(SB_VERT, false);
    }
  }
  if (m_layout.hScrollShown) {
    ShowGridScrollBar(SB_HORZ, true);
    enable(SB_HORZ, ESB_ENABLE_BOTH);
    SetHScrollInfo(true);
  } else if (m_disableNoHScroll) {
    ShowGridScrollBar(SB_HORZ, true);
    enable(SB_HORZ, ESB_DISABLE_BOTH);
  } else {
    ShowGridScrollBar(SB_HORZ, false);
  }
}

void CPaxelWGrid::SetVScrollInfo(bool redraw) {
  HWND hwnd = ControlWindow();
  if (!hwnd || !m_layout.vScrollShown) return;
  SetGridScrollRange(SB_VERT, Geometry().VScrollRange(), redraw);
}

void CPaxelWGrid::SetHScrollInfo(bool redraw) {
  HWND hwnd = ControlWindow();
  const int count = m_model.columns.GetCount();
  if (!hwnd || !m_layout.hScrollShown || m_model.currentColumn < 0 || m_model.currentColumn >= count) return;
  SetGridScrollRange(SB_HORZ, Geometry().HScrollRange(&m_layout.maxPixelPosition), redraw);
}

void CPaxelWGrid::SetGridScrollRange(int bar, const GridScrollRange& range, bool redraw) {
  HWND hwnd = ControlWindow();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = range.min;
  si.nMax = range.max;
  si.nPage = static_cast<UINT>(range.page);
  si.nPos = range.pos;
  if (m_scrollBarStyle == 1)
    FlatSB_SetScrollInfo(hwnd, bar, &si, redraw ? TRUE : FALSE);
  else
    SetScrollInfo(hwnd, bar, &si, redraw ? TRUE : FALSE);
}

int CPaxelWGrid::DrawResizeLine() {
  HWND hwnd = ControlWindow();
  if (!hwnd || m_resizeTrackX <= 0 || m_resizeTrackX >= m_layout.clientWidth) return 1;
  HDC dc = GetDC(hwnd);
  PatBlt(dc, m_resizeTrackX, 0, 1, GetContentHeight(), PATINVERT);
  ReleaseDC(hwnd, dc);
  return 0;
}

int CPaxelWGrid::DrawOutline() {
  HWND hwnd = ControlWindow();
  if (m_borderStyle != 1 && m_borderStyle != 5) return static_cast<int>(m_borderStyle);
  if (!hwnd) return 0;
  HDC dc = GetWindowDC(hwnd);
  RECT r{};
  GetWindowRect(hwnd, &r);
  GridPaintCycle::DrawOutline(dc, r.right - r.left, r.bottom - r.top, m_outlineColors);
  ReleaseDC(hwnd, dc);
  return 0;
}

void CPaxelWGrid::DrawBitmapPair(HDC dc, int image, int mask, const RECT& rect) {
  const GridResources& resources = GridResources::Get();
  HBITMAP picture = resources.Bitmap(image);
  if (!picture) return;
  const SIZE size = resources.Size(image);
  draw::CenteredBitmap(dc, picture, resources.Bitmap(mask), size, rect);
}

}  // namespace folio::grid
