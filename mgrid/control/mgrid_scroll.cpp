// Scrolling by whole rows of the row tree and by column edges, the scroll
// bars, SetScrolling, and the column widths dragged at header edges.
#include <algorithm>
#include <climits>
#include <set>

#include "mgrid.h"
#include "win/input.h"
#include "win/position.h"
#include "win/scrollbar.h"

namespace folio::mgrid {

// ---- Rows ------------------------------------------------------------------------------

// Both work on display positions, so a long scroll costs one page of rows:
// ScrollDown(n) takes the first shown row off and appends the next one n
// times, stopping right after a removal when the rows have ended; ScrollUp
// prepends the previous row up to n times, dropping the last shown row
// while more than a page is shown.
bool CMGrid::ScrollDown(long n, bool fromSetScrolling) {
  auto& shown = m_rows.visibleRows;
  if (shown.empty() || n < 1) return false;
  const RowTree& tree = m_rows.Tree();
  const long perPage = std::max(RowsPerPage(), 1);
  const long first = tree.DisplayIndexOf(shown.front()), last = tree.DisplayIndexOf(shown.back());
  if (first < 0 || last < first) return false;
  const long after = tree.VisibleCount() - 1 - last;
  if (perPage >= static_cast<long>(shown.size()) && after <= 0) return false;
  const long appended = std::min(n, after);
  const long removed = appended + (n > after ? 1 : 0);
  shown.clear();
  for (long i = first + removed; i <= last + appended; ++i)
    if (RowNode* node = tree.DisplayNodeAt(i)) shown.push_back(node);
  m_topRow += removed;
  m_events.Fire_OnScrolling(m_topRow, m_geometry.hScrollPos, fromSetScrolling ? 1 : 0);
  return true;
}

bool CMGrid::ScrollUp(long n, bool fromSetScrolling) {
  auto& shown = m_rows.visibleRows;
  if (shown.empty() || n < 1) return false;
  const RowTree& tree = m_rows.Tree();
  const long first = tree.DisplayIndexOf(shown.front());
  if (first <= 0) return false;
  const long perPage = std::max(RowsPerPage(), 1);
  const long steps = std::min(n, first);
  const long size = static_cast<long>(shown.size());
  const long kept = size > perPage ? size : std::min(size + steps, perPage + 1);
  shown.clear();
  for (long i = first - steps; i < first - steps + kept; ++i)
    if (RowNode* node = tree.DisplayNodeAt(i)) shown.push_back(node);
  m_topRow -= steps;
  m_events.Fire_OnScrolling(m_topRow, m_geometry.hScrollPos, fromSetScrolling ? 1 : 0);
  return true;
}

// ---- Column edges -------------------------------------------------------------------------

namespace {

void MoveColumn(CMColumn& column, int dx) {
  column.left += dx;
  column.right += dx;
  column.view.left += dx;
  column.view.right += dx;
}

}  // namespace

int CMGrid::ScrollLeftStep(bool fromSetScrolling) {
  if (m_geometry.hScrollPos <= 1) return 0;
  const int x0 = FixedRightEdge();
  const CMColumn* best = nullptr;
  for (const CMColumn& column : m_columns)
    if (!column.fix && column.left < x0 && (!best || column.left > best->left)) best = &column;
  if (!best) return 0;
  const int distance = x0 - best->left;
  for (CMColumn& column : m_columns)
    if (!column.fix) MoveColumn(column, distance);
  m_geometry.hOffset += distance;
  --m_geometry.hScrollPos;
  m_events.Fire_OnScrolling(m_topRow, m_geometry.hScrollPos, fromSetScrolling ? 1 : 0);
  return distance;
}

int CMGrid::ScrollRightStep(bool fromSetScrolling) {
  if ((m_scrollBars & 1) && m_geometry.hScrollPos >= m_hScrollMax) return 0;
  const int x0 = FixedRightEdge();
  const RECT client = BandView().client;
  bool beyond = false;
  int smallest = INT_MAX;
  for (const CMColumn& column : m_columns) {
    if (column.fix) continue;
    beyond = beyond || column.right > client.right;
    if (column.right > x0) smallest = std::min(smallest, column.right);
  }
  if (!beyond || smallest == INT_MAX) return 0;
  const int distance = smallest - x0;
  for (CMColumn& column : m_columns)
    if (!column.fix) MoveColumn(column, -distance);
  m_geometry.hOffset -= distance;
  ++m_geometry.hScrollPos;
  m_events.Fire_OnScrolling(m_topRow, m_geometry.hScrollPos, fromSetScrolling ? 1 : 0);
  return distance;
}

HRESULT CMGrid::SetScrolling(LONG row, LONG col) {
  bool moved = false;
  if (row > m_topRow)
    moved = ScrollDown(row - m_topRow, true) || moved;
  else if (row < m_topRow)
    moved = ScrollUp(m_topRow - row, true) || moved;
  if (col < m_geometry.hScrollPos)
    moved = ScrollLeftStep(true) != 0 || moved;
  else if (col > m_geometry.hScrollPos)
    moved = ScrollRightStep(true) != 0 || moved;
  if (moved) {
    SyncScrollPos();
    Redraw();
  }
  return S_OK;
}

// ---- Scroll bars ----------------------------------------------------------------------------

void CMGrid::UpdateScrollBars(int which) {
  HWND window = ControlWindow();
  if (!window || m_updatingBars) return;
  // Showing or hiding a bar resizes the client area, whose handler asks
  // again: the answer is the one being made.
  m_updatingBars = true;
  const long count = m_rows.Tree().VisibleCount();
  const long perPage = std::max(RowsPerPage(), 1);
  if (which & 1) {
    int fixedWidth = 0, minLeft = 0, maxRight = 0;
    m_geometry.GetFixedRange(minLeft, maxRight, fixedWidth);
    const int x0 = std::max(m_indicator.width, 0) + (m_geometry.hasFixedColumns ? fixedWidth : 0);
    RECT client{};
    GetClientRect(window, &client);
    while (m_geometry.hScrollPos > 1) {
      const CMColumn* hidden = nullptr;
      int largestRight = INT_MIN;
      for (const CMColumn& column : m_columns) {
        if (column.fix) continue;
        largestRight = std::max(largestRight, column.right);
        if (column.right <= x0 && (!hidden || column.left > hidden->left)) hidden = &column;
      }
      if (!hidden || client.right - largestRight <= hidden->right - hidden->left) break;
      if (ScrollLeftStep() == 0) break;
    }
    std::set<int> lefts;
    int smallestLeft = INT_MAX, largestRight = INT_MIN;
    for (const CMColumn& column : m_columns) {
      if (column.fix) continue;
      lefts.insert(column.left);
      smallestLeft = std::min(smallestLeft, column.left);
      largestRight = std::max(largestRight, column.right);
    }
    if (!lefts.empty() &&
        static_cast<long long>(client.right - client.left) < static_cast<long long>(x0) + largestRight - smallestLeft) {
      const long long bound = static_cast<long long>(client.left) + x0 + largestRight - client.right;
      long beyond = 0;
      for (int left : lefts)
        if (left > bound) ++beyond;
      long nMax = static_cast<long>(lefts.size()) - beyond + 1;
      if (m_geometry.hasFixedColumns && beyond == 0) nMax = static_cast<long>(lefts.size());
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMin = 1;
      info.nMax = static_cast<int>(nMax);
      info.nPage = 1;
      info.nPos = 1;
      SetScrollInfo(window, SB_HORZ, &info, FALSE);
      EnableScrollBar(window, SB_HORZ, ESB_ENABLE_BOTH);
      ShowScrollBar(window, SB_HORZ, TRUE);
      m_hScrollMax = nMax;
      m_scrollBars |= 1;
    } else {
      m_scrollBars &= ~1;
      m_hScrollMax = 0;
      if (m_fixHScroll) {
        ShowScrollBar(window, SB_HORZ, TRUE);
        EnableScrollBar(window, SB_HORZ, ESB_DISABLE_BOTH);
      } else {
        ShowScrollBar(window, SB_HORZ, FALSE);
      }
    }
  }
  if (which & 2) {
    if (count > 0 && count > perPage) {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
      info.nMin = 1;
      info.nMax = static_cast<int>(std::min<long>(count, INT_MAX));
      info.nPage = static_cast<UINT>(perPage);
      info.nPos = static_cast<int>(m_topRow);
      info.nTrackPos = static_cast<int>(m_topRow);
      SetScrollInfo(window, SB_VERT, &info, FALSE);
      EnableScrollBar(window, SB_VERT, ESB_ENABLE_BOTH);
      ShowScrollBar(window, SB_VERT, TRUE);
      m_scrollBars |= 2;
    } else {
      m_scrollBars &= ~2;
      if (m_fixVScroll) {
        ShowScrollBar(window, SB_VERT, TRUE);
        EnableScrollBar(window, SB_VERT, ESB_DISABLE_BOTH);
      } else {
        ShowScrollBar(window, SB_VERT, FALSE);
      }
    }
  }
  m_updatingBars = false;
  SyncScrollPos();
}

void CMGrid::SyncScrollPos(bool changedOnly) {
  HWND window = ControlWindow();
  if (!window) return;
  const auto sync = [&](int bar, int pos) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (changedOnly && GetScrollInfo(window, bar, &info) && info.nPos == pos) return;
    info.nPos = pos;
    SetScrollInfo(window, bar, &info, TRUE);
  };
  if (m_scrollBars & 2) sync(SB_VERT, static_cast<int>(m_topRow));
  if (m_scrollBars & 1) sync(SB_HORZ, m_geometry.hScrollPos);
}

// ---- Column resizing --------------------------------------------------------------------------

CMColumn* CMGrid::FindResizeEdge(int x, int y, bool* onlyFixed) {
  if (x <= std::max(m_indicator.width, 0) + 5) return nullptr;
  const bool fixedOnly = m_geometry.hasFixedColumns && x < FixedRightEdge() + 5;
  if (onlyFixed) *onlyFixed = fixedOnly;
  CMColumn* best = nullptr;
  int distance = INT_MAX;
  for (CMColumn& column : m_columns) {
    if (fixedOnly && !column.fix) continue;
    if (!(column.top < y && y < column.bottom)) continue;
    const int d = std::abs(column.right - x);
    if (d <= distance) {
      distance = d;
      best = &column;
    }
  }
  return best && distance < 6 ? best : nullptr;
}

bool CMGrid::BeginColumnResize(int x, int y) {
  if (!m_viewHeader || !(m_resize & 1)) return false;
  bool onlyFixed = false;
  CMColumn* column = FindResizeEdge(x, y, &onlyFixed);
  if (!column) return false;
  RECT client{};
  if (HWND window = ControlWindow()) GetClientRect(window, &client);
  m_columnResize.onlyFixed = onlyFixed;
  m_columnResize.lastX = x;
  m_columnResize.edgeX = column->right;
  m_columnResize.maxX = client.right - 1;
  int inner = INT_MIN;
  for (const CMColumn& other : m_columns)
    if (other.right > column->left && other.right < column->right) inner = std::max(inner, other.right);
  m_columnResize.minX = 5 + (inner == INT_MIN ? column->left : inner);
  m_columnResize.active = true;
  if (HWND window = ControlWindow()) SetCapture(window);
  return true;
}

void CMGrid::StretchColumnsAt(int x, int delta, bool onlyFixed) {
  for (CMColumn& column : m_columns) {
    const bool startsLeft = column.left < x && column.view.left < x;
    if (onlyFixed && !column.fix) {
      MoveColumn(column, delta);
    } else if (startsLeft && column.right < x && column.view.right < x) {
      // wholly left of the edge: stays
    } else if (startsLeft) {
      column.right += delta;
      column.view.right += delta;
    } else {
      MoveColumn(column, delta);
    }
  }
}

bool CMGrid::TrackColumnResize(int x) {
  CColumnResize& resize = m_columnResize;
  if (!resize.active || x < resize.minX || x > resize.maxX || x == resize.lastX) return false;
  const int d = std::clamp(x - resize.lastX, resize.minX - resize.edgeX, resize.maxX - resize.edgeX);
  StretchColumnsAt(resize.edgeX, d, resize.onlyFixed);
  resize.edgeX += d;
  resize.lastX = x;
  return true;
}

bool CMGrid::EndColumnResize() {
  if (!m_columnResize.active) return false;
  m_columnResize.active = false;
  if (HWND window = ControlWindow(); window && GetCapture() == window) ReleaseCapture();
  UpdateScrollBars(1);
  return true;
}

}  // namespace folio::mgrid
