// The layout for the window's size (how much is usable, which columns can
// scroll, how many rows fit, which scroll bars show) and the small drawing
// routines the painters share: focus row, outline, resize line, multi-line
// header text and masked bitmaps.
#include <algorithm>
#include <string>
#include <vector>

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

namespace {

// A scroll bar takes 16 pixels here, whatever the system metric says.
constexpr int kBarSize = 16;

int BorderWidth(LONG style) {
  switch (style) {
    case 1: return 1;
    case 2:
    case 3: return 4;
    case 4: return 8;
    default: return 0;
  }
}

bool IsNoColor(COLORREF color) { return color == static_cast<COLORREF>(-1) || color == 0xFF000000; }

}  // namespace

int CPaxelWGrid::SummaryAreaHeight() const {
  if (m_viewSummary == 1) return m_viewMultiSummary ? m_summaryHeight * 2 : m_summaryHeight;
  if (m_viewSummary == 2) return m_summaryHeight;
  return 0;
}

int CPaxelWGrid::RowTop(int visibleRow) const {
  return BodyTop() + visibleRow * m_rowHeight + (m_viewSummary == 2 ? m_summaryHeight : 0);
}

bool CPaxelWGrid::RecalcLayout() {
  HWND hwnd = ControlWindow();
  if (!hwnd || !IsWindow(hwnd)) return false;
  GridLayout& l = m_layout;
  RECT window{};
  GetWindowRect(hwnd, &window);
  const int windowWidth = window.right - window.left;
  l.clientWidth = windowWidth;
  l.clientHeight = window.bottom - window.top;
  if (windowWidth == 0) {
    l.zeroSizePending = true;
    return false;
  }
  l.zeroSizePending = false;
  const int border = BorderWidth(m_borderStyle);
  if (l.vScrollShown || m_disableNoVScroll) l.clientWidth -= kBarSize;
  if (l.hScrollShown || m_disableNoHScroll) l.clientHeight -= kBarSize;
  l.clientWidth -= border;
  l.clientHeight -= border;

  l.rowCount = m_rowCount = GetRowCount();
  if (m_currentRow < 0 || m_currentRow >= m_rowCount) m_currentRow = GetRowPosition();

  const int count = m_model.columns.GetCount();
  const int home = m_model.firstScrollColumn;
  l.fixedWidth = l.scrollWidth = l.leftHiddenWidth = 0;
  for (int c = 0; c < count; ++c) {
    if (!IsColumnVisible(c, true)) continue;
    const int width = m_model.columns.GetAt(c)->width;
    if (c < m_model.fixedColumnCount) {
      l.fixedWidth += width;
    } else {
      l.scrollWidth += width;
      if (c < m_model.scrollColumn) l.leftHiddenWidth += width;
    }
  }

  const int ind = IndicatorWidth();
  l.maxScrollColumn = home;
  int room = l.clientWidth - l.fixedWidth - ind;
  int fixedPart = l.fixedWidth;
  if (room < 0 && l.clientWidth > 0)
    for (int c = 0; c < m_model.scrollColumn && c < count; ++c)
      if (m_model.columns.GetAt(c)->show == 1) fixedPart -= m_model.columns.GetAt(c)->width;

  bool changed = false;
  const bool fits = (fixedPart == 0 && ind + l.fixedWidth > l.clientWidth) ||
                    l.scrollWidth + ind + fixedPart < l.clientWidth;
  if (fits) {
    m_model.scrollColumn = home;
  } else {
    // Too narrow even for the fixed part: the columns left of the scroll
    // position are hidden for good.
    if (room < 0 && l.clientWidth > 0) {
      for (int c = 0; c < m_model.scrollColumn && c < count; ++c) {
        CGridColumn* column = m_model.columns.GetAt(c);
        if (column->show != 1) continue;
        if (c < m_model.fixedColumnCount && IsColumnVisible(c, true)) l.fixedWidth -= column->width;
        column->show = 0;
      }
      room = l.clientWidth - l.fixedWidth - ind;
    }
    l.oneColumnMode = false;
    if ((!m_useOneColumnScroll && count > 0) || (m_useOneColumnScroll && count > 1)) {
      l.maxScrollColumn = count - 1;
    } else if (m_useOneColumnScroll && count == 1) {
      l.maxScrollColumn = 1;
      l.oneColumnMode = true;
      l.oneColumnOverflow = ind + m_model.columns.GetAt(0)->width - l.clientWidth +
                            (l.vScrollShown || m_disableNoVScroll ? 1 : 0);
    }
    for (int c = count - 1; c >= home && room > 0; --c) {
      if (!IsColumnVisible(c, true)) continue;
      room -= m_model.columns.GetAt(c)->width;
      if (room >= 0) l.maxScrollColumn = c;
    }
    l.maxScrollColumn = std::max(l.maxScrollColumn, home);
  }

  if (l.maxScrollColumn == home && l.hScrollShown) {
    l.hScrollShown = false;
    l.clientHeight += kBarSize;
    changed = true;
  } else if (l.maxScrollColumn != home && !l.hScrollShown && l.clientWidth - l.fixedWidth - ind < l.scrollWidth) {
    l.hScrollShown = true;
    changed = true;
    if (!m_disableNoHScroll && !(m_hiddenHScroll && m_viewSummary != 1)) l.clientHeight -= kBarSize;
  }
  if (m_hiddenHScroll) {
    l.hScrollShown = false;
    int shown = 0;
    for (int c = 0; c < count; ++c)
      if (m_model.columns.GetAt(c)->show == 1) shown += m_model.columns.GetAt(c)->width;
    if (windowWidth <= shown) l.clientHeight += kBarSize;
  }

  // The header bands: the title band, then the level-1 and level-2 bands
  // when the Format has such groups.
  auto titleRule = [&] { return m_titleHeight > 0 ? m_titleHeight : m_titleHeight == -1 ? 0 : m_rowHeight; };
  l.headerHeight = 0;
  if (m_viewHeader) {
    l.headerHeight = titleRule();
    if (m_model.hasTopGroups) l.headerHeight += m_xTitleHeight > 0 ? m_xTitleHeight : titleRule();
    if (m_model.hasGroups) l.headerHeight += m_gTitleHeight > 0 ? m_gTitleHeight : titleRule();
  }

  const int body = l.clientHeight - l.headerHeight - SummaryAreaHeight();
  // Rows without a height (RowHeight 0 is kept as -1) lay out no rows.
  if (m_rowHeight > 0) {
    l.partialRows = std::max(0, (body + m_rowHeight - 1) / m_rowHeight);
    l.fullRows = std::max(0, (body + 1) / m_rowHeight);
  } else {
    l.partialRows = l.fullRows = 0;
  }

  const bool vNeeded = !m_hiddenVScroll && l.fullRows < m_rowCount;
  if (vNeeded != l.vScrollShown) {
    l.vScrollShown = vNeeded;
    changed = true;
  }
  l.clientWidth = windowWidth - (l.vScrollShown || m_disableNoVScroll ? kBarSize : 0) - border;
  return changed;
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
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 1;
  si.nMax = m_rowCount > 0 ? m_rowCount : 1;
  si.nPage = static_cast<UINT>(std::max(m_layout.fullRows, 0));
  si.nPos = m_topRow + 1;
  if (m_scrollBarStyle == 1)
    FlatSB_SetScrollInfo(hwnd, SB_VERT, &si, redraw ? TRUE : FALSE);
  else
    SetScrollInfo(hwnd, SB_VERT, &si, redraw ? TRUE : FALSE);
}

void CPaxelWGrid::SetHScrollInfo(bool redraw) {
  HWND hwnd = ControlWindow();
  const int count = m_model.columns.GetCount();
  if (!hwnd || !m_layout.hScrollShown || m_model.currentColumn < 0 || m_model.currentColumn >= count) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  const int ind = IndicatorWidth();
  const int bar = m_layout.vScrollShown || m_disableNoVScroll ? 1 : 0;
  if (m_layout.oneColumnMode) {
    si.nMin = 0;
    si.nMax = ind + m_model.columns.GetAt(0)->width - 1 + bar;
    si.nPage = static_cast<UINT>(std::max(m_layout.clientWidth, 0));
    si.nPos = m_pixelOffset;
  } else {
    int minPos = 1, hidden = 0;
    for (int c = 0; c < m_model.scrollColumn && c < count; ++c) {
      const CGridColumn* column = m_model.columns.GetAt(c);
      if (column->show == 0) hidden += column->width;
      else if (c < m_model.fixedColumnCount) minPos += column->width;
    }
    int position = minPos;
    for (int c = m_model.firstScrollColumn; c < m_model.scrollColumn && c < count; ++c)
      if (m_model.columns.GetAt(c)->show != 0) position += m_model.columns.GetAt(c)->width;
    si.nMin = minPos;
    si.nMax = m_layout.scrollWidth + ind + minPos;
    si.nPage = static_cast<UINT>(std::max(m_layout.clientWidth - minPos - 4, 0));
    si.nPos = position;
    m_layout.maxPixelPosition = si.nMax - static_cast<int>(si.nPage) + hidden + 1;
  }
  if (m_scrollBarStyle == 1)
    FlatSB_SetScrollInfo(hwnd, SB_HORZ, &si, redraw ? TRUE : FALSE);
  else
    SetScrollInfo(hwnd, SB_HORZ, &si, redraw ? TRUE : FALSE);
}

int CPaxelWGrid::DrawFocusRow(HDC dc, int pageRow) {
  if (pageRow >= m_layout.partialRows || pageRow >= m_rowCount - m_topRow || m_topRow + pageRow != m_currentRow)
    return 1;
  RECT r{};
  r.top = RowTop(pageRow);
  int limit = m_layout.clientHeight - 1;
  if (m_viewSummary == 1) limit = m_layout.clientHeight - SummaryAreaHeight() - 1;
  r.bottom = std::min(r.top + m_rowHeight - 1, limit);
  r.left = IndicatorWidth();
  if (m_indWidth <= 0 && m_borderStyle == 0) r.left += 1;
  int right = m_layout.fixedWidth + r.left;
  bool beyond = false;
  for (int c = m_model.scrollColumn; c < m_model.columns.GetCount(); ++c) {
    if (!IsColumnVisible(c, true)) continue;
    right += m_model.columns.GetAt(c)->width;
    if (right >= m_layout.clientWidth) {
      beyond = true;
      break;
    }
  }
  r.right = beyond ? m_layout.clientWidth - 1 : right - 2;
  DrawFocusRect(dc, &r);
  return 0;
}

int CPaxelWGrid::GetSummaryAlign(int column, int valueType, int explicitAlign) const {
  if (explicitAlign != 0) return explicitAlign;
  if (valueType == 0 || valueType == 1) return 2;
  if (const CGridColumn* c = m_model.columns.GetAt(column); c && c->align != 0) return c->align;
  if (valueType == 2 || valueType == 3 || valueType == 9) return 3;
  return 2;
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
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Top in the third colour, right the second, bottom the fourth, left the
  // first.
  struct Edge {
    COLORREF color;
    POINT from, to;
  } edges[] = {{m_outlineColors[2], {0, 0}, {w, 0}},
               {m_outlineColors[1], {w - 1, 0}, {w - 1, h}},
               {m_outlineColors[3], {0, h - 1}, {w, h - 1}},
               {m_outlineColors[0], {0, 0}, {0, h}}};
  for (const Edge& e : edges) {
    HPEN pen = CreatePen(PS_SOLID, 1, e.color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, e.from.x, e.from.y, nullptr);
    LineTo(dc, e.to.x, e.to.y);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ReleaseDC(hwnd, dc);
  return 0;
}

int CPaxelWGrid::DrawMultiLineText(HDC dc, RECT* rect, std::u16string_view text, int align, COLORREF back,
                                   COLORREF fore, HFONT font, int valign) {
  // Lines at backslashes, else at semicolons, trimmed of blanks and tabs.
  const char16_t separator = text.find(u'\\') != std::u16string_view::npos ? u'\\' : u';';
  std::vector<std::u16string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? text.size() - start : end - start);
    while (!line.empty() && (line.front() == u' ' || line.front() == u'\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const COLORREF oldBack = IsNoColor(back) ? 0 : SetBkColor(dc, back);
  const COLORREF oldText = IsNoColor(fore) ? 0 : SetTextColor(dc, fore);
  if (!IsNoColor(back)) {
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
  }
  const int lineHeight = m_charHeight;
  const int block = static_cast<int>(lines.size()) * lineHeight;
  int top = rect->top + std::max(0, (static_cast<int>(rect->bottom - rect->top) - block) / 2);
  if (valign == 1) top = rect->top + 3;
  else if (valign == 3) top = rect->bottom - block - 3;
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (align == 2) flags |= DT_CENTER;
  else if (align == 3) flags |= DT_RIGHT;
  for (std::u16string_view line : lines) {
    if (top > rect->bottom) break;
    RECT band{rect->left + 3, top, rect->right - 3, std::min<LONG>(top + lineHeight, rect->bottom)};
    if (!line.empty()) {
      DrawTextW(dc, line.data(), static_cast<int>(line.size()), &band, flags);
      top += lineHeight + m_headerLineSpace;
    } else {
      top += lineHeight;
    }
  }
  if (!IsNoColor(fore)) SetTextColor(dc, oldText);
  if (!IsNoColor(back)) SetBkColor(dc, oldBack);
  if (font) SelectObject(dc, oldFont);
  return 0;
}

void CPaxelWGrid::DrawMaskedBitmap(HDC dc, HBITMAP image, HBITMAP mask, int x, int y, int cx, int cy) {
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = nullptr;
  if (mask) {
    old = SelectObject(memory, mask);
    BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCAND);
    SelectObject(memory, image);
    BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCPAINT);
  } else {
    old = SelectObject(memory, image);
    BitBlt(dc, x, y, cx, cy, memory, 0, 0, SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CPaxelWGrid::DrawBitmapPair(HDC dc, int image, int mask, const RECT& rect) {
  const GridResources& resources = GridResources::Get();
  HBITMAP picture = resources.Bitmap(image);
  if (!picture) return;
  const SIZE size = resources.Size(image);
  const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
  const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
  DrawMaskedBitmap(dc, picture, resources.Bitmap(mask), x, y, size.cx, size.cy);
}

}  // namespace folio::grid
