// Moving columns and header groups by their headers: a unit dragged to
// another place among its neighbours, with a picture of its header cells
// following the pointer and a line where it would land; or chosen from the
// list the head-move button opens, to stand before another unit (mode 1)
// or to change places with it (mode 2).
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "grid_module.h"
#include "grid_resource.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {
// How far below the header a dragged unit may still be dropped, and the
// strips at the two ends of the scrolling part that scroll while dragging.
constexpr int kDropDepth = 20;
constexpr int kScrollStrip = 16;
constexpr int kButtonSide = 18;
constexpr COLORREF kDropLineColor = 0x00FF0000;
}  // namespace

// ---- Units ------------------------------------------------------------------------

int CPaxelWGrid::UnitBandTop(const HeaderUnit& unit) const {
  if (unit.kind == u'x') return 0;
  if (unit.kind == u'g') {
    const CGridHeaderGroup* g = m_model.groups.GetAt(unit.index);
    return g && g->parentindex >= 0 ? Level1BandHeight() : 0;
  }
  const CGridColumn* c = m_model.columns.GetAt(unit.index);
  if (c && c->groupindex >= 0) return Level1BandHeight() + Level2BandHeight();
  if (c && c->topgroupindex >= 0) return Level1BandHeight();
  return 0;
}

RECT CPaxelWGrid::UnitExtent(const HeaderUnit& unit) {
  RECT extent{0, 0, 0, 0};
  bool any = false;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    if (c < unit.first || c > unit.last) return;
    const int right = at + m_model.columns.GetAt(c)->width;
    extent.left = any ? std::min<int>(extent.left, at) : at;
    extent.right = any ? std::max<int>(extent.right, right) : right;
    any = true;
  });
  extent.right = std::min<int>(extent.right, m_layout.clientWidth);
  extent.top = UnitBandTop(unit);
  extent.bottom = BodyTop();
  return extent;
}

// ---- Dragging ---------------------------------------------------------------------

void CPaxelWGrid::StartHeaderDrag(int x, int y) {
  m_headerDragCandidate = false;
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  SetCapture(hwnd);
  const int count = m_model.columns.GetCount();
  if (y < 0 || y >= BodyTop() || x < IndicatorWidth() + m_layout.fixedWidth || x >= m_layout.clientWidth) return;
  const int column = ColumnAt(x);
  if (column < 0 || column >= count) return;
  const HeaderUnit unit = UnitAt(m_model, column, CellHitTest(x, y).row);
  if (unit.first < std::max(m_model.firstScrollColumn, m_model.fixedColumnCount)) return;
  m_headerDragging = true;
  m_dragUnit = unit;
  m_dragBandTop = UnitBandTop(unit);
  m_headerDropTarget = -1;
  m_dropLineX = -1;
  m_headerDragLastX = x;
  m_headerDragDirection = 1;
  m_headerDragCursor = 0;

  // The image: the unit's header cells as they are painted, first over
  // their own place 2 pixels down and right; or the page mark beside the
  // pointer. Either follows the pointer across only.
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT window{};
  GetWindowRect(hwnd, &window);
  const POINT offset{origin.x - window.left, origin.y - window.top};
  HIMAGELIST list = nullptr;
  POINT hotspot{-2, -2};
  m_dragImageAt = POINT{offset.x, y + offset.y};
  if (m_dragDropImg) {
    const SIZE size = GridResources::Get().Size(IDB_PAGE);
    list = ImageList_Create(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1), ILC_COLOR24, 1, 1);
    ImageList_Add(list, GridResources::Get().Bitmap(IDB_PAGE), nullptr);
  } else {
    const RECT extent = UnitExtent(unit);
    const int width = extent.right - extent.left, height = extent.bottom - extent.top;
    if (width > 0 && height > 0) {
      HDC dc = GetDC(hwnd);
      HDC memory = CreateCompatibleDC(dc);
      HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
      HGDIOBJ old = SelectObject(memory, picture);
      BitBlt(memory, 0, 0, width, height, dc, extent.left, extent.top, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      ReleaseDC(hwnd, dc);
      list = ImageList_Create(width, height, ILC_COLOR24, 1, 1);
      ImageList_Add(list, picture, nullptr);
      DeleteObject(picture);
      hotspot = POINT{x - extent.left - 2, 0};
      m_dragImageAt.y = extent.top + 2 + offset.y;
    }
  }
  if (list) {
    m_dragImageOn = ImageList_BeginDrag(list, 0, hotspot.x, hotspot.y) &&
                    ImageList_DragEnter(hwnd, x + m_dragImageAt.x, m_dragImageAt.y);
    ImageList_Destroy(list);
  }
}

int CPaxelWGrid::HeaderDropTargetAt(int x, int* lineX) {
  const int column = ColumnAt(x);
  if (column < 0 || column >= m_model.columns.GetCount()) {
    *lineX = m_dropLineX;
    return m_headerDropTarget;
  }
  const HeaderDrop drop = HeaderDropAt(m_model, m_dragUnit, column, x, m_headerDragDirection,
                                      [&](const HeaderUnit& unit) { return UnitExtent(unit); });
  *lineX = drop.lineX;
  return drop.before;
}

void CPaxelWGrid::DrawDropTargetLine() {
  HWND hwnd = ControlWindow();
  if (!hwnd || m_dropLineX < 0) return;
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(kDropLineColor);
  const RECT line{m_dropLineX - 1, m_dragBandTop, m_dropLineX + 1, BodyTop()};
  FillRect(dc, &line, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

void CPaxelWGrid::TrackHeaderDrag(int x, int y) {
  HWND hwnd = ControlWindow();
  // Hidden while the header is painted under it.
  if (m_dragImageOn) ImageList_DragShowNolock(FALSE);
  if (x >= m_layout.clientWidth) {
    EndHeaderDrag(true);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return;
  }
  if (x != m_headerDragLastX) m_headerDragDirection = x > m_headerDragLastX ? 1 : -1;
  m_headerDragLastX = x;
  int cursor = 0;
  if (y < BodyTop() + kDropDepth) {
    const int scrollStart = IndicatorWidth() + m_layout.fixedWidth;
    const int firstAllowed = std::max(m_model.firstScrollColumn, m_model.fixedColumnCount);
    bool scrolled = false;
    if (x >= m_layout.clientWidth - kScrollStrip && m_model.scrollColumn < m_layout.maxScrollColumn) {
      scrolled = ScrollColumns(1, false, true);
      cursor = IDC_GRID_NODROP;
    } else if (x >= scrollStart && x < scrollStart + kScrollStrip && m_model.scrollColumn > firstAllowed) {
      scrolled = ScrollColumns(-1, false, true);
      cursor = IDC_GRID_MOVE;
    }
    if (y >= 0) {
      int lineX = -1;
      const int target = HeaderDropTargetAt(x, &lineX);
      if (scrolled || target != m_headerDropTarget || lineX != m_dropLineX) {
        RepaintRows(true, 0, 0);
        m_headerDropTarget = target;
        m_dropLineX = lineX;
        DrawDropTargetLine();
      }
      if (ColumnAt(x) >= m_model.columns.GetCount()) cursor = -1;
    }
    if (m_dragImageOn) {
      ImageList_DragMove(x + m_dragImageAt.x, m_dragImageAt.y);
      ImageList_DragShowNolock(TRUE);
    }
  }
  m_headerDragCursor = cursor;
  if (cursor > 0) SetCursor(GridResources::Get().Cursor(cursor));
  else SetCursor(LoadCursorW(nullptr, cursor < 0 ? IDC_NO : IDC_ARROW));
  (void)hwnd;
}

void CPaxelWGrid::EndHeaderDrag(bool repaint) {
  if (m_dragImageOn) {
    ImageList_DragLeave(ControlWindow());
    ImageList_EndDrag();
  }
  m_dragImageOn = false;
  m_headerDragging = false;
  m_headerDropTarget = -1;
  m_dropLineX = -1;
  m_headerDragCursor = 0;
  if (repaint) RepaintRows(true, 0, 0);
}

void CPaxelWGrid::DropHeaderUnit() {
  const HeaderUnit unit = m_dragUnit;
  const int target = m_headerDropTarget;
  EndHeaderDrag(false);
  if (target < 0) {
    RepaintRows(true, 0, 0);
    return;
  }
  const CGridColumn* sorted = m_model.columns.GetAt(m_sortColumn);
  m_model.MoveColumnBlock(unit.first, unit.Count(), target);
  AfterColumnOrderChange(sorted, false);
  FireEvent(event::kOnColIndexChanged, {core::Variant(unit.first), core::Variant(target)});
}

void CPaxelWGrid::AfterColumnOrderChange(const CGridColumn* sorted, bool backToFirst) {
  m_model.RenumberGroups();
  // The last sorted column is the same column at its new place.
  m_sortColumn = -1;
  for (int c = 0; sorted && c < m_model.columns.GetCount(); ++c)
    if (m_model.columns.GetAt(c) == sorted) m_sortColumn = c;
  ForgetSummaries();
  if (EditorVisible()) CommitEdit(m_resumeEdit, false, true);
  RecalcLayout();
  if (backToFirst) {
    m_model.scrollColumn = m_model.firstScrollColumn;
    m_model.currentColumn = m_model.currentColumnMin;
  } else {
    m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.firstScrollColumn);
    m_model.currentColumn = std::max(m_model.currentColumn, m_model.currentColumnMin);
  }
  UpdateScrollBars();
  RepaintAll(true);
}

// ---- The head-move button ---------------------------------------------------------

bool CPaxelWGrid::HeadMoveButtonPress(int x, int y) {
  HWND hwnd = ControlWindow();
  const int column = ColumnAt(x);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (m_headMoveMode <= 0 || !hwnd || !c) return false;
  const int code = CellHitTest(x, y).row;
  const HeaderUnit unit = UnitAt(m_model, column, code);
  RECT cell{};
  if (unit.kind == u'c') {
    if (!c->show || c->fixed || !c->headmove) return false;
    const int left = ColumnLeft(column);
    cell = RECT{left, UnitBandTop(unit), left + c->width, BodyTop()};
    if (m_sortMarkMode == 2 && c->sort) {
      HDC dc = GetDC(hwnd);
      cell.right -= SortMarkStrip(dc, column);
      ReleaseDC(hwnd, dc);
    }
  } else {
    const CGridHeaderGroup* g = (unit.kind == u'x' ? m_model.topGroups : m_model.groups).GetAt(unit.index);
    if (!g || !g->show || g->fixed || !g->headmove) return false;
    cell = UnitExtent(unit);
    cell.right = std::min<int>(cell.right, m_layout.clientWidth + 1);
    cell.bottom = unit.kind == u'x' ? Level1BandHeight() : Level1BandHeight() + Level2BandHeight();
  }
  const int middle = (cell.top + cell.bottom) / 2;
  if (x < std::max<int>(cell.left, cell.right - kButtonSide) || x >= cell.right || y < middle - kButtonSide / 2 ||
      y >= middle + kButtonSide / 2)
    return false;

  // The units it may move among; not itself, in mode 1 not the one right
  // after it either (it stands before that one already).
  const std::vector<std::u16string> items = HeadMoveList(
      m_model, unit, m_headMoveMode, [&](int column) { return GetHeaderDisplayText(-3, column); });
  if (items.empty()) return true;
  m_headMoveListShown = true;
  m_headMoveUnit = unit;
  m_headMoveItems = items;
  // Dropped under the button, as wide as the cell (at least 120 pixels).
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const int itemHeight = std::max(ListItemHeight(), 1);
  const int rows = std::min<int>(static_cast<int>(items.size()), 10);
  const int width = std::max<int>(cell.right - cell.left, 120);
  const RECT place{origin.x + cell.right - width, origin.y + cell.bottom, origin.x + cell.right,
                   origin.y + cell.bottom + rows * itemHeight + 2};
  m_list.OpenCodeList(hwnd, m_font, place, itemHeight, u"", items);
  return true;
}

void CPaxelWGrid::OnHeadMoveChoice() {
  m_headMoveListShown = false;
  const int chosen = m_list.selectedIndex;
  if (chosen < 0 || chosen >= static_cast<int>(m_headMoveItems.size())) return;
  const std::u16string& item = m_headMoveItems[static_cast<size_t>(chosen)];
  const CGridColumn* sorted = m_model.columns.GetAt(m_sortColumn);
  const bool moved = ApplyHeadMoveChoice(m_model, static_cast<int>(m_headMoveMode), m_headMoveUnit, item);
  if (moved) AfterColumnOrderChange(sorted, true);
}

}  // namespace folio::grid
