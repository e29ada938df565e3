// Where a point of the grid window lies: the cell hit test (row code and
// column index, for the grid's own handlers) and the event hit test (the
// row and text mouse events report to the page).
#include "wgrid.h"

namespace folio::grid {

int CPaxelWGrid::ColumnAt(int x) {
  const int ind = IndicatorWidth();
  if (x < ind) return -1;
  int found = -1;
  const int end = WalkColumns(ind, [&](int c, int at) {
    if (found < 0 && at + m_model.columns.GetAt(c)->width > x) found = c;
  });
  (void)end;
  return found >= 0 ? found : m_model.columns.GetCount();
}

GridHit CPaxelWGrid::CellHitTest(int x, int y) {
  const int count = m_model.columns.GetCount();
  const int column = ColumnAt(x);
  const CGridColumn* c = column >= 0 && column < count ? m_model.columns.GetAt(column) : nullptr;
  if (y < BodyTop()) {
    // Level-1 band on top, level-2 band below it, the titles last; a band
    // where the column has no group falls to the one below.
    const int level1 = Level1BandHeight(), level2 = Level2BandHeight();
    int code = y >= level1 + level2 ? -3 : y >= level1 ? -4 : -5;
    if (code == -5 && !(c && c->topgroupindex >= 0)) code = -4;
    if (code == -4 && !(c && c->groupindex >= 0)) code = -3;
    if (column < 0) code = -6;
    return {code, column >= count ? -13 : column};
  }
  int row;
  if (m_viewSummary == 1 && y >= m_layout.clientHeight - SummaryAreaHeight() && y < m_layout.clientHeight) {
    row = -2;
  } else {
    row = (y - BodyTop()) / std::max<LONG>(m_rowHeight, 1) + m_topRow;
    if (m_viewSummary == 2) row -= 1;
    if (row >= m_rowCount) row = -11;
  }
  return {row, column >= count ? -13 : column};
}

GridEventHit CPaxelWGrid::EventHitTest(int x, int y) {
  GridEventHit hit;
  const int count = m_model.columns.GetCount();
  const int column = ColumnAt(x);
  const CGridColumn* c = column >= 0 && column < count ? m_model.columns.GetAt(column) : nullptr;
  const int rowHeight = std::max<LONG>(m_rowHeight, 1);
  if (y < BodyTop()) {
    hit.row = 0;
  } else if (m_viewSummary == 1 && y >= m_layout.clientHeight - SummaryAreaHeight() && y < m_layout.clientHeight) {
    hit.row = -2;
  } else {
    const int line = (y - BodyTop()) / rowHeight;
    if (m_viewSummary == 2 && line == 0) {
      // The summary line on top: its own code in area-reporting mode, else
      // the number of the row above the first one shown.
      hit.row = m_areaReporting || m_topRow == 0 ? -2 : m_topRow;
    } else {
      const int row = line - (m_viewSummary == 2 ? 1 : 0) + m_topRow;
      hit.row = row < m_rowCount ? row + 1 : -1;
    }
  }
  if (column < 0) {
    hit.text = u"__INDICATOR__";
  } else if (c) {
    hit.text = c->id;
    if (y < BodyTop()) {
      const int level1 = Level1BandHeight(), level2 = Level2BandHeight();
      const CGridHeaderGroup* top = m_model.topGroups.GetAt(c->topgroupindex);
      const CGridHeaderGroup* mid = m_model.groups.GetAt(c->groupindex);
      if (y < level1) {
        if (top) hit.text = top->id;
      } else if (y < level1 + level2) {
        if (mid) hit.text = mid->id;
        else if (top) hit.text = top->id;
      }
    }
  }
  return hit;
}

}  // namespace folio::grid
