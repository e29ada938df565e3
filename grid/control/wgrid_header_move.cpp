// Moving columns and header groups by the head-move button: the list it
// opens, to stand before another unit (mode 1) or to change places with it
// (mode 2), and what follows any change of the columns' order (a dragged
// header's too).
#include <algorithm>

#include "gdi/gdi.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {
constexpr int kButtonSide = 18;
}  // namespace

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
    cell = RECT{left, UnitBandTop(m_model, Geometry(), unit), left + c->width, BodyTop()};
    if (m_sortMarkMode == 2 && c->sort) {
      HDC dc = GetDC(hwnd);
      cell.right -= SortMarkStrip(dc, column);
      ReleaseDC(hwnd, dc);
    }
  } else {
    const CGridHeaderGroup* g = (unit.kind == u'x' ? m_model.topGroups : m_model.groups).GetAt(unit.index);
    if (!g || !g->show || g->fixed || !g->headmove) return false;
    cell = UnitExtent(m_model, Geometry(), unit);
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
  const int itemHeight = std::max(m_editing.ListItemHeight(), 1);
  const int rows = std::min<int>(static_cast<int>(items.size()), 10);
  const int width = std::max<int>(cell.right - cell.left, 120);
  const RECT place{origin.x + cell.right - width, origin.y + cell.bottom, origin.x + cell.right,
                   origin.y + cell.bottom + rows * itemHeight + 2};
  m_editing.List().OpenCodeList(hwnd, m_font, place, itemHeight, u"", items);
  return true;
}

void CPaxelWGrid::OnHeadMoveChoice() {
  m_headMoveListShown = false;
  const int chosen = m_editing.List().selectedIndex;
  if (chosen < 0 || chosen >= static_cast<int>(m_headMoveItems.size())) return;
  const std::u16string& item = m_headMoveItems[static_cast<size_t>(chosen)];
  const CGridColumn* sorted = m_model.columns.GetAt(m_sortColumn);
  const bool moved = ApplyHeadMoveChoice(m_model, static_cast<int>(m_headMoveMode), m_headMoveUnit, item);
  if (moved) AfterColumnOrderChange(sorted, true);
}

}  // namespace folio::grid
