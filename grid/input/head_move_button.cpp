// The head-move button's press, its list and the move it chooses.
#include "grid/input/head_move_button.h"

#include <algorithm>

#include "win/paint.h"
#include "win/position.h"

namespace folio::grid {

namespace {
constexpr int kHeadMoveButtonSide = 18;
}  // namespace

bool HeadMoveButton::Press(int x, int y) {
  HWND hwnd = m_host.Window();
  const CGridModel& model = m_host.Model();
  const GridGeometry geometry = m_scroller.Geometry();
  const InputSwitches s = m_host.InputSettings();
  const int column = geometry.ColumnAt(x);
  const CGridColumn* c = model.columns.GetAt(column);
  if (s.headMoveMode <= 0 || !hwnd || !c) return false;
  const int code = geometry.CellHitTest(x, y).row;
  const HeaderUnit unit = UnitAt(model, column, code);
  RECT cell{};
  if (unit.kind == u'c') {
    if (!c->show || c->fixed || !c->headmove) return false;
    const int left = m_scroller.Geometry().ColumnLeft(column);
    cell = RECT{left, UnitBandTop(model, geometry, unit), left + c->width, geometry.BodyTop()};
    if (s.sortMarkMode == 2 && c->sort) {
      HDC dc = GetDC(hwnd);
      cell.right -= m_host.HeaderSortMarkStrip(dc, column);
      ReleaseDC(hwnd, dc);
    }
  } else {
    const CGridHeaderGroup* g = (unit.kind == u'x' ? model.topGroups : model.groups).GetAt(unit.index);
    if (!g || !g->show || g->fixed || !g->headmove) return false;
    cell = UnitExtent(model, geometry, unit);
    cell.right = std::min<int>(cell.right, geometry.Layout().clientWidth + 1);
    cell.bottom =
        unit.kind == u'x' ? geometry.Level1BandHeight() : geometry.Level1BandHeight() + geometry.Level2BandHeight();
  }
  const int middle = (cell.top + cell.bottom) / 2;
  if (x < std::max<int>(cell.left, cell.right - kHeadMoveButtonSide) || x >= cell.right ||
      y < middle - kHeadMoveButtonSide / 2 || y >= middle + kHeadMoveButtonSide / 2)
    return false;

  // The units it may move among; not itself, in mode 1 not the one right
  // after it either (it stands before that one already).
  const std::vector<std::u16string> items =
      HeadMoveList(model, unit, s.headMoveMode, [&](int column) { return m_host.GetHeaderDisplayText(-3, column); });
  if (items.empty()) return true;
  m_listShown = true;
  m_unit = unit;
  m_items = items;
  // Dropped under the button, as wide as the cell (at least 120 pixels).
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const int itemHeight = std::max(m_editing.ListItemHeight(), 1);
  const int rows = std::min<int>(static_cast<int>(items.size()), 10);
  const int width = std::max<int>(cell.right - cell.left, 120);
  const RECT place{origin.x + cell.right - width, origin.y + cell.bottom, origin.x + cell.right,
                   origin.y + cell.bottom + rows * itemHeight + CPaxelEditList::FrameHeight()};
  m_editing.List().OpenCodeList(hwnd, m_host.GridFont(), place, itemHeight, u"", items);
  return true;
}

void HeadMoveButton::TakeChoice() {
  m_listShown = false;
  const int chosen = m_editing.List().selectedIndex;
  if (chosen < 0 || chosen >= static_cast<int>(m_items.size())) return;
  const std::u16string& item = m_items[static_cast<size_t>(chosen)];
  CGridModel& model = m_host.Model();
  const CGridColumn* sorted = model.columns.GetAt(model.sortColumn);
  const bool moved = ApplyHeadMoveChoice(model, static_cast<int>(m_host.InputSettings().headMoveMode), m_unit, item);
  if (moved) m_host.AfterColumnOrderChange(sorted, true);
}

void HeadMoveButton::ForgetClosedList() {
  if (m_listShown && !m_editing.List().Visible()) m_listShown = false;
}

}  // namespace folio::grid
