// Block selection over the record bands (dragged with the mouse or
// extended with Shift and the navigation keys), dragging the current cell,
// the selected rows or the block to another place of the grid, the two
// auto-scroll timers, and what both draw over the grid.
#include <algorithm>
#include <climits>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/timer.h"

namespace folio::mgrid {

namespace {

// Whether a point lies within 3 pixels of a rectangle's border (open
// intervals: 3 pixels away is outside).
bool NearBorder(const RECT& r, int x, int y) {
  const bool sides =
      ((r.left - 3 < x && x < r.left + 3) || (r.right - 3 < x && x < r.right + 3)) && r.top - 3 < y && y < r.bottom + 3;
  const bool edges =
      ((r.top - 3 < y && y < r.top + 3) || (r.bottom - 3 < y && y < r.bottom + 3)) && r.left - 3 < x && x < r.right + 3;
  return sides || edges;
}

// Rows per tick and period of the block's auto-scroll by the pointer's
// distance from the record area.
void BlockScrollPace(int distance, int& rows, UINT& period) {
  period = 100;
  if (distance < 10) {
    rows = 1;
    period = 300;
  } else if (distance < 20) {
    rows = 1;
  } else if (distance < 30) {
    rows = 2;
  } else if (distance < 40) {
    rows = 5;
  } else if (distance < 50) {
    rows = 10;
  } else if (distance < 100) {
    rows = 20;
  } else {
    rows = 50;
  }
}

}  // namespace

void CMGrid::StartTimer(UINT_PTR id, UINT period) {
  if (HWND window = ControlWindow()) SetTimer(window, id, period, nullptr);
}

void CMGrid::StopTimer(UINT_PTR id) {
  if (HWND window = ControlWindow()) KillTimer(window, id);
}

// ---- Block geometry ----------------------------------------------------------------------

CMColumn* CMGrid::FirstColumn() {
  const int top = m_geometry.bandTops.empty() ? 0 : m_geometry.bandTops.front();
  CMColumn* found = nullptr;
  for (CMColumn& column : m_columns)
    if (column.visible && column.view.top == top && (!found || column.view.left <= found->view.left)) found = &column;
  return found;
}

CMColumn* CMGrid::LastColumn() {
  const int top = m_geometry.bandTops.empty() ? 0 : m_geometry.bandTops.front();
  CMColumn* found = nullptr;
  for (CMColumn& column : m_columns)
    if (column.visible && column.view.bottom == top + m_geometry.rowHeight &&
        (!found || column.view.right >= found->view.right))
      found = &column;
  return found;
}

namespace {

// The block's snapped edges (rawLeft, rawRight: before the fixed block
// hides part of it; left, right: what shows).
struct BlockEdges {
  int left = 0, right = 0;
  int rawLeft = 0, rawRight = 0;
  bool leftFixed = false, rightFixed = false;
  bool visible = false;
};

}  // namespace

static BlockEdges SnapBlock(const CBandGeometry& geometry, const CMColumn& anchor, const CMColumn& end,
                            int fixedRight) {
  BlockEdges edges;
  if (anchor.fix && end.fix) {
    const bool anchorLeft = anchor.view.left <= end.view.left;
    const CMColumn& first = anchorLeft ? anchor : end;
    const CMColumn& other = anchorLeft ? end : anchor;
    edges.left = edges.rawLeft = geometry.NextEdgeLeft(first.view.left, false, true, fixedRight);
    edges.right = edges.rawRight = geometry.NextEdgeRight(other.view.right, false, true, fixedRight);
    edges.leftFixed = edges.rightFixed = true;
    edges.visible = true;
  } else if (anchor.fix || end.fix) {
    const CMColumn& fixed = anchor.fix ? anchor : end;
    const CMColumn& other = anchor.fix ? end : anchor;
    edges.left = edges.rawLeft = geometry.NextEdgeLeft(fixed.view.left, false, true, fixedRight);
    edges.rawRight = geometry.NextEdgeRight(other.view.right, false, false, 0);
    edges.right = std::max(edges.rawRight, fixedRight);
    edges.leftFixed = true;
    edges.visible = true;
  } else {
    const bool anchorLeft = anchor.view.left <= end.view.left;
    const CMColumn& first = anchorLeft ? anchor : end;
    const CMColumn& other = anchorLeft ? end : anchor;
    edges.left = edges.rawLeft = geometry.NextEdgeLeft(first.view.left, false, false, 0);
    edges.right = edges.rawRight = geometry.NextEdgeRight(other.view.right, false, false, 0);
    edges.visible = edges.right >= fixedRight;
    edges.left = std::max(edges.left, fixedRight);
  }
  return edges;
}

void CMGrid::GetBlockRows(long& first, long& last) const {
  first = std::min(m_block.anchorRow, m_block.blockRow);
  last = std::max(m_block.anchorRow, m_block.blockRow);
}

RECT CMGrid::GetBlockRect() const {
  if (!m_block.active || !m_block.anchorColumn || !m_block.blockColumn || m_geometry.rowHeight <= 0) return RECT{};
  const BlockEdges edges = SnapBlock(m_geometry, *m_block.anchorColumn, *m_block.blockColumn, FixedRightEdge());
  if (!edges.visible || edges.right <= edges.left) return RECT{};
  long first = 0, last = 0;
  GetBlockRows(first, last);
  long firstIndex = -1, lastIndex = -1;
  const auto& shown = m_rows.visibleRows;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i]->row >= first && shown[i]->row <= last) {
      if (firstIndex < 0) firstIndex = static_cast<long>(i);
      lastIndex = static_cast<long>(i);
    }
  if (firstIndex < 0) return RECT{};
  const long long hh = m_viewHeader ? m_geometry.headerHeight : 0;
  const long long offset = m_viewSummary == 2 ? 1 : 0;
  RECT rect{};
  rect.left = edges.left;
  rect.right = edges.right;
  rect.top = static_cast<int>(hh + (firstIndex + offset) * m_geometry.rowHeight);
  rect.bottom = static_cast<int>(hh + (lastIndex + 1 + offset) * m_geometry.rowHeight);
  return rect;
}

void CMGrid::GetBlockColumns(common::CWideString& first, common::CWideString& last) const {
  if (!m_block.active || !m_block.anchorColumn || !m_block.blockColumn) return;
  const BlockEdges edges = SnapBlock(m_geometry, *m_block.anchorColumn, *m_block.blockColumn, FixedRightEdge());
  const int top = m_geometry.bandTops.empty() ? 0 : m_geometry.bandTops.front();
  const CMColumn* left = nullptr;
  const CMColumn* right = nullptr;
  for (const CMColumn& column : m_columns) {
    if (!column.visible) continue;
    if (column.view.top == top && column.view.left == edges.rawLeft && (column.fix != 0) == edges.leftFixed)
      left = &column;
    if (column.view.bottom == top + m_geometry.rowHeight && column.view.right == edges.rawRight &&
        (column.fix != 0) == edges.rightFixed)
      right = &column;
  }
  if (left) first = left->id;
  if (right) last = right->id;
}

// ---- Mouse block --------------------------------------------------------------------------

void CMGrid::SetBlockAnchor(CMColumn* column, long row) {
  m_block.active = true;
  m_block.anchorColumn = m_block.blockColumn = column;
  m_block.anchorFixed = m_block.blockFixed = column && column->fix;
  m_block.anchorRow = m_block.blockRow = row;
}

bool CMGrid::BeginBlock(int x, int y) {
  if (!m_dataSet || m_rows.Tree().Settings().type == CTreeSettings::kSubtotal || m_rows.CountRow() <= 0) return false;
  const CHit hit = Hit(m_pressPoint.x, m_pressPoint.y);
  if ((hit.kind != kHitCell && hit.kind != kHitGroupCell) || !hit.column || hit.row <= 0) return false;
  SetBlockAnchor(hit.column, hit.row);
  m_block.trackPoint = POINT{x, y};
  const CBandView view = BandView();
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  m_block.clipRect = RECT{std::max(m_indicator.width, 0), hh + (m_viewSummary == 2 ? m_geometry.rowHeight : 0),
                          view.client.right, view.client.bottom};
  m_block.scrollFlags = 0;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (HWND window = ControlWindow()) SetCapture(window);
  return true;
}

void CMGrid::TrackBlockColumn(int x) {
  const RECT& clip = m_block.clipRect;
  if (x > clip.right) {
    if ((m_scrollBars & 1) && m_geometry.hScrollPos < m_hScrollMax) return;
    if (CMColumn* last = LastColumn()) m_block.blockColumn = last;
  } else if (x < clip.left) {
    if ((m_scrollBars & 1) && m_geometry.hScrollPos > 1) return;
    if (CMColumn* first = FirstColumn()) m_block.blockColumn = first;
  } else {
    if (m_geometry.hasFixedColumns && m_block.blockColumn) {
      const int edge = FixedRightEdge();
      const bool blockFixed = m_block.blockColumn->fix != 0;
      const bool back =
          m_block.anchorFixed ? (!blockFixed && x <= edge) || (blockFixed && x > edge) : !blockFixed && x < edge;
      if (back) {
        int total = 0;
        for (int step = ScrollLeftStep(); step != 0; step = ScrollLeftStep()) total += step;
        if (!m_block.anchorFixed) m_block.pressPoint.x += total;
      }
    }
    const CHit hit = Hit(x, clip.top + 1);
    if ((hit.kind == kHitCell || hit.kind == kHitGroupCell) && hit.column) m_block.blockColumn = hit.column;
  }
  m_block.blockFixed = m_block.blockColumn && m_block.blockColumn->fix;
}

void CMGrid::TrackBlockRow(int y) {
  const RECT& clip = m_block.clipRect;
  const auto& shown = m_rows.visibleRows;
  if (shown.empty()) return;
  if (y > clip.bottom) {
    if (shown.back()->row == m_rows.CountRow()) m_block.blockRow = shown.back()->row;
  } else if (y < clip.top) {
    if (shown.front()->row == 1) m_block.blockRow = 1;
  } else {
    const CHit hit = Hit(clip.left + 1, y);
    if ((hit.kind == kHitCell || hit.kind == kHitGroupCell) && hit.row > 0 && hit.row <= m_rows.CountRow())
      m_block.blockRow = hit.row;
  }
}

bool CMGrid::TrackBlockDrag(int x, int y) {
  m_block.trackPoint = POINT{x, y};
  TrackBlockColumn(x);
  TrackBlockRow(y);
  const RECT& clip = m_block.clipRect;
  int flags = 0, distance = 0;
  if (x < clip.left) {
    flags |= 1;
    distance = clip.left - x;
  } else if (x > clip.right) {
    flags |= 2;
    distance = x - clip.right;
  }
  if (y < clip.top) {
    flags |= 4;
    distance = clip.top - y;
  } else if (y > clip.bottom) {
    flags |= 8;
    distance = y - clip.bottom;
  }
  if (flags) {
    StopTimer(kBlockTimer);
    UINT period = 100;
    BlockScrollPace(distance, m_block.scrollStep, period);
    m_block.scrollFlags = flags;
    if (HWND window = ControlWindow()) {
      SendMessageW(window, WM_TIMER, kBlockTimer, 0);
      // The tick may have ended the scrolling already.
      if (m_block.scrollFlags) StartTimer(kBlockTimer, period);
    }
  } else if (m_block.scrollFlags) {
    StopTimer(kBlockTimer);
    m_block.scrollFlags = 0;
  }
  return true;
}

void CMGrid::OnBlockTimer() {
  int flags = m_block.scrollFlags;
  if (m_mouseMode != kMouseBlock) flags = 0;
  if (flags & 1) {
    if (const int d = ScrollLeftStep()) {
      TrackBlockColumn(m_block.clipRect.left + 1);
      if (!m_block.anchorFixed) m_block.pressPoint.x += d;
    } else {
      flags &= ~1;
    }
  }
  if (flags & 2) {
    if (const int d = ScrollRightStep()) {
      TrackBlockColumn(m_block.clipRect.right - 1);
      if (!m_block.anchorFixed) m_block.pressPoint.x -= d;
    } else {
      flags &= ~2;
    }
  }
  if (flags & 4) {
    const long before = m_topRow;
    ScrollUp(m_block.scrollStep);
    if (m_topRow == before || m_rows.visibleRows.empty()) {
      flags &= ~4;
    } else {
      m_block.blockRow = m_rows.visibleRows.front()->row;
      m_block.pressPoint.y += static_cast<int>((before - m_topRow) * m_geometry.rowHeight);
    }
  }
  if (flags & 8) {
    const long before = m_topRow;
    ScrollDown(m_block.scrollStep);
    if (m_topRow == before || m_rows.visibleRows.empty()) {
      flags &= ~8;
    } else {
      m_block.blockRow = m_rows.visibleRows.back()->row;
      m_block.pressPoint.y -= static_cast<int>((m_topRow - before) * m_geometry.rowHeight);
    }
  }
  m_block.scrollFlags = flags;
  if (!flags) StopTimer(kBlockTimer);
  SyncScrollPos();
  Redraw();
}

bool CMGrid::EndBlockDrag() {
  if (!(m_dragDrop & 2) || m_mouseMode != kMouseBlock) return false;
  m_mouseMode = kMouseIdle;
  if (m_block.scrollFlags) StopTimer(kBlockTimer);
  m_block.scrollFlags = 0;
  if (HWND window = ControlWindow(); window && GetCapture() == window) ReleaseCapture();
  return true;
}

bool CMGrid::ClearBlock() {
  if (!m_block.active) return false;
  if (m_mouseMode == kMouseBlock && m_block.scrollFlags) {
    StopTimer(kBlockTimer);
    if (HWND window = ControlWindow(); window && GetCapture() == window) ReleaseCapture();
  }
  if (m_mouseMode == kMouseBlock) m_mouseMode = kMouseIdle;
  m_block.active = false;
  m_block.anchorColumn = m_block.blockColumn = nullptr;
  m_block.anchorFixed = m_block.blockFixed = false;
  m_block.anchorRow = m_block.blockRow = 0;
  m_block.scrollFlags = 0;
  return true;
}

// ---- Keyboard block -----------------------------------------------------------------------

namespace {

// The column of a column's fixedness whose view cell starts in the first
// band row at the snapped left edge (ends in the last band row at the
// snapped right edge); the column itself when the layout has none there.
CMColumn* SnappedColumn(std::vector<CMColumn>& columns, const CBandGeometry& geometry, CMColumn* column, int fixedRight,
                        bool rightEdge) {
  if (!column) return nullptr;
  const int top = geometry.bandTops.empty() ? 0 : geometry.bandTops.front();
  const bool fixed = column->fix != 0;
  const int edge = rightEdge ? geometry.NextEdgeRight(column->view.right, false, fixed, fixed ? fixedRight : 0)
                             : geometry.NextEdgeLeft(column->view.left, false, fixed, fixed ? fixedRight : 0);
  for (CMColumn& other : columns) {
    if ((other.fix != 0) != fixed) continue;
    if (rightEdge ? other.view.bottom == top + geometry.rowHeight && other.view.right == edge
                  : other.view.top == top && other.view.left == edge)
      return &other;
  }
  return column;
}

}  // namespace

bool CMGrid::OnBlockKey(UINT key) {
  if (!(m_dragDrop & 2) || !(GetKeyState(VK_SHIFT) & 0x8000) || !CellMode() || key < VK_PRIOR || key > VK_DOWN)
    return false;
  if (m_rows.Tree().Settings().type == CTreeSettings::kSubtotal || m_rows.CountRow() <= 0) return false;
  if (!m_currentRow || !CurrentColumn()) return false;
  if (!m_block.active) SetBlockAnchor(&m_columns[static_cast<size_t>(m_currentColumn)], m_currentRow->row);
  const long count = m_rows.CountRow();
  const long perPage = std::max(RowsPerPage(), 1);
  const RowTree& tree = m_rows.Tree();
  auto& shown = m_rows.visibleRows;
  const int fixedRight = FixedRightEdge();
  const int lastBand = m_geometry.bandTops.empty() ? 0 : static_cast<int>(m_geometry.bandTops.size()) - 1;
  bool snapTarget = false;
  switch (key) {
    case VK_LEFT: {
      CMColumn* column = SnappedColumn(m_columns, m_geometry, m_block.blockColumn, fixedRight, false);
      RowNode* node = m_currentRow;
      int band = 0;
      if (m_geometry.MoveLeftInRecord(column, node, band, false, tree)) m_block.blockColumn = column;
      snapTarget = true;
      break;
    }
    case VK_RIGHT: {
      CMColumn* column = SnappedColumn(m_columns, m_geometry, m_block.blockColumn, fixedRight, true);
      RowNode* node = m_currentRow;
      int band = lastBand;
      if (m_geometry.MoveRightInRecord(column, node, band, false, tree, nullptr)) m_block.blockColumn = column;
      snapTarget = true;
      break;
    }
    case VK_HOME:
      while (ScrollLeftStep() != 0) {
      }
      if (CMColumn* first = FirstColumn()) m_block.blockColumn = first;
      break;
    case VK_END:
      while (ScrollRightStep() != 0) {
      }
      if (CMColumn* last = LastColumn()) m_block.blockColumn = last;
      break;
    case VK_UP: {
      if (m_block.blockRow <= 1) return true;
      const long old = m_block.blockRow--;
      if (!shown.empty() && shown.front()->row == old) {
        if (RowNode* prev = tree.PrevVisible(shown.front())) {
          if (static_cast<long>(shown.size()) > perPage) shown.pop_back();
          shown.push_front(prev);
        }
        SetTopRowTo(shown.front(), false);
      }
      break;
    }
    case VK_DOWN: {
      if (m_block.blockRow >= count) return true;
      ++m_block.blockRow;
      if (!shown.empty() && shown.back()->row == m_block.blockRow && static_cast<long>(shown.size()) > perPage) {
        shown.pop_front();
        if (RowNode* next = tree.NextVisible(shown.back())) shown.push_back(next);
        SetTopRowTo(shown.front(), false);
      }
      break;
    }
    case VK_PRIOR: {
      if (m_block.blockRow <= 1) return true;
      const long moved = std::min(perPage, m_block.blockRow - 1);
      m_block.blockRow -= moved;
      for (long i = 0; i < moved && !shown.empty(); ++i) {
        RowNode* prev = tree.PrevVisible(shown.front());
        if (!prev) break;
        shown.push_front(prev);
        shown.pop_back();
      }
      if (!shown.empty()) {
        SetTopRowTo(shown.front(), false);
        if (static_cast<long>(shown.size()) == perPage)
          if (RowNode* next = tree.NextVisible(shown.back())) shown.push_back(next);
      }
      break;
    }
    case VK_NEXT: {
      if (m_block.blockRow >= count) return true;
      const long moved = std::min(perPage, count - m_block.blockRow);
      m_block.blockRow += moved;
      for (long i = 0; i < moved && !shown.empty(); ++i) {
        RowNode* next = tree.NextVisible(shown.back());
        if (!next) break;
        shown.push_back(next);
        shown.pop_front();
      }
      if (m_block.blockRow == count && shown.size() > 1) shown.pop_front();
      if (!shown.empty()) SetTopRowTo(shown.front(), false);
      break;
    }
    default: return false;
  }
  m_block.blockFixed = m_block.blockColumn && m_block.blockColumn->fix;
  CMColumn* target =
      snapTarget ? SnappedColumn(m_columns, m_geometry, m_block.blockColumn, fixedRight, false) : m_block.blockColumn;
  if (RowNode* node = m_rows.NodeOfRow(m_block.blockRow); node && target)
    MoveToCell(target, node, BandIndexOfTop(target->view.top), true, true, true);
  SyncScrollPos();
  Redraw();
  return true;
}

// ---- Drag and drop ------------------------------------------------------------------------

int CMGrid::TestDragStart(int x, int y, bool start) {
  if (m_mouseMode == kMouseBlock || m_geometry.rowHeight <= 0) return 0;
  const CBandView view = BandView();
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  const int indicator = std::max(m_indicator.width, 0);
  const long offset = m_viewSummary == 2 ? 1 : 0;
  int answer = 0;
  RECT cellRect{};
  if (CellMode()) {
    const long index = m_currentRow && CurrentColumn() ? m_rows.VisibleIndexOf(m_currentRow) : -1;
    if (index >= 0) {
      cellRect = m_geometry.GetCellRect(view, *CurrentColumn(), index);
      if (NearBorder(cellRect, x, y)) answer = 1;
    }
  } else {
    for (RowNode* node : m_rows.selectedRows) {
      const long index = m_rows.VisibleIndexOf(node);
      if (index < 0) continue;
      const int top = static_cast<int>(hh + (index + offset) * m_geometry.rowHeight);
      const RECT band{indicator, top, view.client.right, top + m_geometry.rowHeight};
      if ((x <= indicator && top - 3 < y && y < top + m_geometry.rowHeight + 3) || NearBorder(band, x, y)) {
        answer = 2;
        break;
      }
    }
  }
  RECT blockRect{};
  if (!answer && m_block.active) {
    blockRect = GetBlockRect();
    if (!IsRectEmpty(&blockRect) && NearBorder(blockRect, x, y)) answer = 3;
  }
  if (!start || !answer) return answer;
  FreeDragImages();
  m_drag.lastPoint = POINT{x, y};
  m_drag.autoDir = 0;
  m_drag.autoPeriod = 1010;
  int widest = 0;
  for (const CMColumn& column : m_columns) widest = std::max(widest, column.right);
  const int rightLimit = std::min<int>(widest, view.client.right);
  if (answer == 1) {
    CMColumn* column = &m_columns[static_cast<size_t>(m_currentColumn)];
    m_drag.targetColumn = column;
    m_drag.targetRowNode = m_currentRow;
    m_drag.targetRow = m_currentRow->row;
    m_drag.dragColumnId = column->id;
    m_drag.dragValue.Clear();
    if (m_dataSet)
      m_dataSet->get_NameValue(
          m_currentRow->row,
          core::Bstr(column->referencecolumnid.c_str() ? std::u16string_view(column->referencecolumnid.c_str())
                                                       : std::u16string_view())
              .get(),
          &m_drag.dragValue);
    LONG level = 0;
    if (m_dataSet) m_dataSet->get_RowLevel(m_currentRow->row, &level);
    m_drag.dragKind = level != 0 ? kHitGroupCell : kHitCell;
    m_drag.rightLimit = rightLimit;
    m_drag.rects.assign(1, cellRect);
  } else if (answer == 2) {
    m_drag.targetColumn = nullptr;
    m_drag.targetRowNode = nullptr;
    m_drag.targetRow = m_rows.selectedRows[0]->row;
    m_drag.dragColumnId = common::CWideString();
    m_drag.dragValue = core::Variant(u"");
    m_drag.rightLimit = view.client.right;
    for (RowNode* node : m_rows.selectedRows) {
      const long index = m_rows.VisibleIndexOf(node);
      if (index < 0) continue;
      const int top = static_cast<int>(hh + (index + offset) * m_geometry.rowHeight);
      m_drag.rects.push_back(RECT{0, top, view.client.right, top + m_geometry.rowHeight});
    }
  } else {
    m_drag.targetColumn = nullptr;
    m_drag.targetRowNode = nullptr;
    m_drag.targetRow = -1;
    m_drag.dragColumnId = common::CWideString(u"BLOCK_SELECTED");
    m_drag.dragValue = core::Variant(u"");
    m_drag.rightLimit = rightLimit;
    m_drag.rects.assign(1, blockRect);
  }
  return answer;
}

HBITMAP CMGrid::CaptureRect(const RECT& rect) {
  HWND window = ControlWindow();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!window || width <= 0 || height <= 0) return nullptr;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return bitmap;
}

void CMGrid::DrawDragImage(HDC dc, HBITMAP bitmap, const RECT& rect) {
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  AlphaBlend(dc, rect.left, rect.top, width, height, memory, 0, 0, width, height, blend);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CMGrid::FreeDragImages() {
  for (HBITMAP image : m_drag.images)
    if (image) DeleteObject(image);
  m_drag.images.clear();
  m_drag.rects.clear();
}

bool CMGrid::StartDrag(int x, int y) {
  const int kind = TestDragStart(x, y, true);
  if (!kind) return false;
  core::Bstr id(m_drag.dragColumnId.c_str() ? std::u16string_view(m_drag.dragColumnId.c_str()) : std::u16string_view());
  if (!m_events.Fire_OnDrag(id.get(), m_drag.targetRow)) {
    FreeDragImages();
    return false;
  }
  const size_t captured = kind == 2 ? m_drag.rects.size() : std::min<size_t>(m_drag.rects.size(), 1);
  for (size_t i = 0; i < captured; ++i) m_drag.images.push_back(CaptureRect(m_drag.rects[i]));
  m_drag.effect = m_events.Fire_OnDragging(id.get(), m_drag.targetRow) ? 3 : 0;
  return true;
}

bool CMGrid::TrackDrag(const common::GRID_DROP_INFO& info) {
  HWND window = ControlWindow();
  if (!(m_dragDrop & 1) || !window) {
    if (info.effect) *info.effect = 0;
    return false;
  }
  POINT point{info.x, info.y};
  ScreenToClient(window, &point);
  const int dx = point.x - m_drag.lastPoint.x, dy = point.y - m_drag.lastPoint.y;
  for (RECT& rect : m_drag.rects) OffsetRect(&rect, dx, dy);
  m_drag.lastPoint = point;
  const CBandView view = BandView();
  const RECT grid = m_geometry.GetGridRect(view, true);
  const int indicator = std::max(m_indicator.width, 0);
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  const auto inZone = [&](int dir) {
    switch (dir) {
      case 1: return point.x >= indicator && point.x < indicator + 20;
      case 2: return point.x > grid.right - 20 && point.x <= grid.right;
      case 4: return point.y >= hh && point.y < hh + 20;
      case 8: return point.y > grid.bottom - 20 && point.y <= grid.bottom;
      default: return false;
    }
  };
  if (m_drag.autoDir == 0) {
    for (int dir : {1, 2, 4, 8})
      if (inZone(dir)) {
        m_drag.autoDir = dir;
        StartTimer(kDragTimer, static_cast<UINT>(m_drag.autoPeriod));
        break;
      }
  } else if (!inZone(m_drag.autoDir)) {
    StopTimer(kDragTimer);
    m_drag.autoDir = 0;
    m_drag.autoPeriod = 1010;
  }
  const CHit hit = Hit(point.x, point.y);
  m_drag.dragKind = hit.kind;
  const long row = hit.node ? hit.row : -1;
  if (row != m_drag.targetRow || hit.column != m_drag.targetColumn) {
    m_drag.targetRow = row;
    m_drag.targetColumn = hit.column;
    m_drag.dragColumnId = hit.column ? hit.column->id : common::CWideString();
    core::Bstr id(hit.column && hit.column->id.c_str() ? std::u16string_view(hit.column->id.c_str())
                                                       : std::u16string_view());
    m_drag.effect = m_events.Fire_OnDragging(id.get(), row) ? 3 : 0;
  }
  m_drag.targetRowNode = hit.node;
  if (info.effect) *info.effect = m_drag.effect;
  return dx != 0 || dy != 0;
}

void CMGrid::OnDragTimer() {
  bool moved = false;
  switch (m_drag.autoDir) {
    case 1: moved = ScrollLeftStep() != 0; break;
    case 2: moved = ScrollRightStep() != 0; break;
    case 4: moved = ScrollUp(1); break;
    case 8: moved = ScrollDown(1); break;
    default: break;
  }
  if (!moved) {
    m_drag.autoDir = 0;
    m_drag.autoPeriod = 1010;
    StopTimer(kDragTimer);
    return;
  }
  m_drag.autoPeriod -= 100;
  if (m_drag.autoPeriod >= 10)
    StartTimer(kDragTimer, static_cast<UINT>(m_drag.autoPeriod));
  else
    m_drag.autoPeriod = 0;
  SyncScrollPos();
  Redraw();
}

bool CMGrid::EndDrag() {
  if (m_mouseMode == kMouseIdle) return false;
  FreeDragImages();
  if (m_drag.autoDir) {
    StopTimer(kDragTimer);
    m_drag.autoDir = 0;
    m_drag.autoPeriod = 1010;
  }
  if (m_mouseMode == kMouseDragCancelled) return false;
  core::Bstr id(m_drag.dragColumnId.c_str() ? std::u16string_view(m_drag.dragColumnId.c_str()) : std::u16string_view());
  m_events.Fire_OnDrop(id.get(), m_drag.targetRow, m_drag.dragValue);
  return true;
}

// ---- What the gestures draw -----------------------------------------------------------------

void CMGrid::PaintDragFeedback(HDC dc) {
  if (!(m_dragDrop & 1) || (m_mouseMode != kMouseOwnDrag && m_mouseMode != kMouseOuterDrag)) return;
  for (size_t i = 0; i < m_drag.images.size() && i < m_drag.rects.size(); ++i)
    DrawDragImage(dc, m_drag.images[i], m_drag.rects[i]);
  if (!m_drag.targetRowNode || m_drag.autoDir != 0) return;
  const long index = m_rows.VisibleIndexOf(m_drag.targetRowNode);
  if (index < 0) return;
  const CBandView view = BandView();
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  RECT target{};
  if (m_drag.targetColumn) {
    target = m_geometry.GetCellRect(view, *m_drag.targetColumn, index);
  } else {
    const int top = static_cast<int>(hh + (index + (m_viewSummary == 2 ? 1 : 0)) * m_geometry.rowHeight);
    target = RECT{0, top, m_drag.rightLimit, top + m_geometry.rowHeight};
  }
  const RECT grid = m_geometry.GetGridRect(view, true);
  const int top = std::max<int>(target.top, hh), bottom = std::min<int>(target.bottom, grid.bottom);
  HBRUSH grey = CreateSolidBrush(0x808080);
  const auto fill = [&](int l, int t, int r, int b) {
    const RECT edge{l, t, r, b};
    if (r > l && b > t) FillRect(dc, &edge, grey);
  };
  if (target.top >= hh) fill(target.left, target.top, target.right, target.top + 2);
  if (target.bottom <= grid.bottom) fill(target.left, target.bottom - 2, target.right, target.bottom);
  fill(target.left, top, target.left + 2, bottom);
  fill(target.right - 2, top, target.right, bottom);
  DeleteObject(grey);
}

void CMGrid::PaintSelection(HDC dc) {
  if (!(m_dragDrop & 2)) return;
  if (m_block.active) {
    const RECT block = GetBlockRect();
    if (!IsRectEmpty(&block))
      BlendSolid(dc, block.left, block.top, block.right - block.left, block.bottom - block.top, m_selectedColor,
                 SelectionAlpha());
  }
  if (m_mouseMode != kMouseBlock) return;
  RECT band{std::min(m_block.pressPoint.x, m_block.trackPoint.x), std::min(m_block.pressPoint.y, m_block.trackPoint.y),
            std::max(m_block.pressPoint.x, m_block.trackPoint.x), std::max(m_block.pressPoint.y, m_block.trackPoint.y)};
  const RECT& clip = m_block.clipRect;
  if (band.right < clip.left || band.left > clip.right || band.bottom < clip.top || band.top > clip.bottom) return;
  if (m_geometry.hasFixedColumns && !m_block.anchorFixed && !m_block.blockFixed)
    band.left = std::max<int>(band.left, FixedRightEdge());
  RECT clipped{};
  if (!IntersectRect(&clipped, &band, &clip)) return;
  const BYTE raw = static_cast<BYTE>(std::clamp<LONG>(m_selectedColorRate, 0, 100));
  BlendSolid(dc, clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top, m_selectedColor,
             raw);
  HPEN pen = CreatePen(PS_SOLID, 1, PaintColor(m_selectedColor));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, clipped.left, clipped.top, clipped.right, clipped.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace folio::mgrid
