// Dragging a header unit to another place among its neighbours.
#include "grid/input/header_drag.h"

#include <algorithm>

#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "grid/grid_interfaces.h"
#include "grid_resource.h"
#include "win/win.h"

namespace folio::grid {

namespace {
// How far below the header a dragged unit may still be dropped, and the
// strips at the two ends of the scrolling part that scroll while dragging.
constexpr int kDropDepth = 20;
constexpr int kScrollStrip = 16;
constexpr COLORREF kDropLineColor = 0x00FF0000;
}  // namespace

void HeaderDrag::Start(int x, int y) {
  m_candidate = false;
  HWND hwnd = m_host.Window();
  if (!hwnd) return;
  SetCapture(hwnd);
  const CGridModel& model = m_host.Model();
  const GridGeometry geometry = m_scroller.Geometry();
  const GridLayout& layout = geometry.Layout();
  const int count = model.columns.GetCount();
  if (y < 0 || y >= geometry.BodyTop() || x < geometry.IndicatorWidth() + layout.fixedWidth || x >= layout.clientWidth)
    return;
  const int column = geometry.ColumnAt(x);
  if (column < 0 || column >= count) return;
  const HeaderUnit unit = UnitAt(model, column, geometry.CellHitTest(x, y).row);
  if (unit.first < std::max(model.firstScrollColumn, model.fixedColumnCount)) return;
  m_dragging = true;
  m_unit = unit;
  m_bandTop = UnitBandTop(model, geometry, unit);
  m_dropTarget = -1;
  m_dropLineX = -1;
  m_lastX = x;
  m_direction = 1;
  m_cursor = 0;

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
  m_imageAt = POINT{offset.x, y + offset.y};
  if (m_host.InputSettings().dragDropImg) {
    const SIZE size = m_host.LibraryBitmapSize(IDB_PAGE);
    list = ImageList_Create(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1), ILC_COLOR24, 1, 1);
    ImageList_Add(list, m_host.LibraryBitmap(IDB_PAGE), nullptr);
  } else {
    const RECT extent = UnitExtent(model, geometry, unit);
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
      m_imageAt.y = extent.top + 2 + offset.y;
    }
  }
  if (list) {
    m_imageOn =
        ImageList_BeginDrag(list, 0, hotspot.x, hotspot.y) && ImageList_DragEnter(hwnd, x + m_imageAt.x, m_imageAt.y);
    ImageList_Destroy(list);
  }
}

int HeaderDrag::DropTargetAt(int x, int* lineX) {
  const CGridModel& model = m_host.Model();
  const GridGeometry geometry = m_scroller.Geometry();
  const int column = geometry.ColumnAt(x);
  if (column < 0 || column >= model.columns.GetCount()) {
    *lineX = m_dropLineX;
    return m_dropTarget;
  }
  const HeaderDrop drop = HeaderDropAt(model, m_unit, column, x, m_direction,
                                       [&](const HeaderUnit& unit) { return UnitExtent(model, geometry, unit); });
  *lineX = drop.lineX;
  return drop.before;
}

void HeaderDrag::DrawDropLine() {
  HWND hwnd = m_host.Window();
  if (!hwnd || m_dropLineX < 0) return;
  HDC dc = GetDC(hwnd);
  gdi::FillColor(dc, RECT{m_dropLineX - 1, m_bandTop, m_dropLineX + 1, m_scroller.Geometry().BodyTop()},
                 kDropLineColor);
  ReleaseDC(hwnd, dc);
}

void HeaderDrag::Track(int x, int y) {
  const CGridModel& model = m_host.Model();
  // Hidden while the header is painted under it.
  if (m_imageOn) ImageList_DragShowNolock(FALSE);
  if (x >= m_scroller.Geometry().Layout().clientWidth) {
    End(true);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return;
  }
  if (x != m_lastX) m_direction = x > m_lastX ? 1 : -1;
  m_lastX = x;
  int cursor = 0;
  if (y < m_scroller.Geometry().BodyTop() + kDropDepth) {
    const GridGeometry geometry = m_scroller.Geometry();
    const GridLayout& layout = geometry.Layout();
    const int scrollStart = geometry.IndicatorWidth() + layout.fixedWidth;
    const int firstAllowed = std::max(model.firstScrollColumn, model.fixedColumnCount);
    bool scrolled = false;
    if (x >= layout.clientWidth - kScrollStrip && model.scrollColumn < layout.maxScrollColumn) {
      scrolled = m_host.ScrollColumns(1, false, true);
      cursor = IDC_GRID_NODROP;
    } else if (x >= scrollStart && x < scrollStart + kScrollStrip && model.scrollColumn > firstAllowed) {
      scrolled = m_host.ScrollColumns(-1, false, true);
      cursor = IDC_GRID_MOVE;
    }
    if (y >= 0) {
      int lineX = -1;
      const int target = DropTargetAt(x, &lineX);
      if (scrolled || target != m_dropTarget || lineX != m_dropLineX) {
        m_host.RepaintRows(true, 0, 0);
        m_dropTarget = target;
        m_dropLineX = lineX;
        DrawDropLine();
      }
      if (m_scroller.Geometry().ColumnAt(x) >= model.columns.GetCount()) cursor = -1;
    }
    if (m_imageOn) {
      ImageList_DragMove(x + m_imageAt.x, m_imageAt.y);
      ImageList_DragShowNolock(TRUE);
    }
  }
  m_cursor = cursor;
  if (cursor > 0)
    m_host.SetLibraryCursor(cursor);
  else
    SetCursor(LoadCursorW(nullptr, cursor < 0 ? IDC_NO : IDC_ARROW));
}

void HeaderDrag::End(bool repaint) {
  if (m_imageOn) {
    ImageList_DragLeave(m_host.Window());
    ImageList_EndDrag();
  }
  m_imageOn = false;
  m_dragging = false;
  m_dropTarget = -1;
  m_dropLineX = -1;
  m_cursor = 0;
  if (repaint) m_host.RepaintRows(true, 0, 0);
}

void HeaderDrag::Drop() {
  const HeaderUnit unit = m_unit;
  const int target = m_dropTarget;
  End(false);
  if (target < 0) {
    m_host.RepaintRows(true, 0, 0);
    return;
  }
  CGridModel& model = m_host.Model();
  const CGridColumn* sorted = model.columns.GetAt(model.sortColumn);
  model.MoveColumnBlock(unit.first, unit.Count(), target);
  m_host.AfterColumnOrderChange(sorted, false);
  m_host.FireEvent(event::kOnColIndexChanged, {core::Variant(unit.first), core::Variant(target)});
}

}  // namespace folio::grid
