// The grid's layout for a window size, and the positions the painters, the
// scroll bars and the hit tests share.
#include "grid/view/grid_geometry.h"

#include <algorithm>

namespace folio::grid {

namespace {

// A scroll bar takes 16 pixels here, whatever the system metric says.
constexpr int kBarSize = 16;

int BorderWidth(int style) {
  switch (style) {
    case 1: return 1;
    case 2:
    case 3: return 4;
    case 4: return 8;
    default: return 0;
  }
}

}  // namespace

int UsableWidth(const GridLayout& layout, const GridViewState& view, int windowWidth) {
  return windowWidth - (layout.vScrollShown || view.disableNoVScroll ? kBarSize : 0) - BorderWidth(view.borderStyle);
}

bool LayOutGrid(GridLayout& l, CGridModel& model, const GridViewState& view, int windowWidth, int windowHeight,
                int rowCount) {
  const GridGeometry geometry(model, l, view);
  l.clientWidth = windowWidth;
  l.clientHeight = windowHeight;
  if (windowWidth == 0) {
    l.zeroSizePending = true;
    return false;
  }
  l.zeroSizePending = false;
  const int border = BorderWidth(view.borderStyle);
  if (l.vScrollShown || view.disableNoVScroll) l.clientWidth -= kBarSize;
  if (l.hScrollShown || view.disableNoHScroll) l.clientHeight -= kBarSize;
  l.clientWidth -= border;
  l.clientHeight -= border;

  l.rowCount = rowCount;

  const int count = model.columns.GetCount();
  const int home = model.firstScrollColumn;
  l.fixedWidth = l.scrollWidth = l.leftHiddenWidth = 0;
  for (int c = 0; c < count; ++c) {
    if (!geometry.IsColumnVisible(c, true)) continue;
    const int width = model.columns.GetAt(c)->width;
    if (c < model.fixedColumnCount) {
      l.fixedWidth += width;
    } else {
      l.scrollWidth += width;
      if (c < model.scrollColumn) l.leftHiddenWidth += width;
    }
  }

  const int ind = geometry.IndicatorWidth();
  l.maxScrollColumn = home;
  int room = l.clientWidth - l.fixedWidth - ind;
  int fixedPart = l.fixedWidth;
  if (room < 0 && l.clientWidth > 0)
    for (int c = 0; c < model.scrollColumn && c < count; ++c)
      if (model.columns.GetAt(c)->show == 1) fixedPart -= model.columns.GetAt(c)->width;

  bool changed = false;
  const bool fits = (fixedPart == 0 && ind + l.fixedWidth > l.clientWidth) ||
                    l.scrollWidth + ind + fixedPart < l.clientWidth;
  if (fits) {
    model.scrollColumn = home;
  } else {
    // Too narrow even for the fixed part: the columns left of the scroll
    // position are hidden for good.
    if (room < 0 && l.clientWidth > 0) {
      for (int c = 0; c < model.scrollColumn && c < count; ++c) {
        CGridColumn* column = model.columns.GetAt(c);
        if (column->show != 1) continue;
        if (c < model.fixedColumnCount && geometry.IsColumnVisible(c, true)) l.fixedWidth -= column->width;
        column->show = 0;
      }
      room = l.clientWidth - l.fixedWidth - ind;
    }
    l.oneColumnMode = false;
    if ((!view.useOneColumnScroll && count > 0) || (view.useOneColumnScroll && count > 1)) {
      l.maxScrollColumn = count - 1;
    } else if (view.useOneColumnScroll && count == 1) {
      l.maxScrollColumn = 1;
      l.oneColumnMode = true;
      l.oneColumnOverflow = ind + model.columns.GetAt(0)->width - l.clientWidth +
                            (l.vScrollShown || view.disableNoVScroll ? 1 : 0);
    }
    for (int c = count - 1; c >= home && room > 0; --c) {
      if (!geometry.IsColumnVisible(c, true)) continue;
      room -= model.columns.GetAt(c)->width;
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
    if (!view.disableNoHScroll && !(view.hiddenHScroll && view.viewSummary != 1)) l.clientHeight -= kBarSize;
  }
  if (view.hiddenHScroll) {
    l.hScrollShown = false;
    int shown = 0;
    for (int c = 0; c < count; ++c)
      if (model.columns.GetAt(c)->show == 1) shown += model.columns.GetAt(c)->width;
    if (windowWidth <= shown) l.clientHeight += kBarSize;
  }

  // The header bands: the title band, then the level-1 and level-2 bands
  // when the Format has such groups.
  l.headerHeight = 0;
  if (view.viewHeader)
    l.headerHeight = geometry.TitleBandHeight() + geometry.Level1BandHeight() + geometry.Level2BandHeight();

  const int body = l.clientHeight - l.headerHeight - geometry.SummaryAreaHeight();
  // Rows without a height (RowHeight 0 is kept as -1) lay out no rows.
  if (view.rowHeight > 0) {
    l.partialRows = std::max(0, (body + view.rowHeight - 1) / view.rowHeight);
    l.fullRows = std::max(0, (body + 1) / view.rowHeight);
  } else {
    l.partialRows = l.fullRows = 0;
  }

  const bool vNeeded = !view.hiddenVScroll && l.fullRows < rowCount;
  if (vNeeded != l.vScrollShown) {
    l.vScrollShown = vNeeded;
    changed = true;
  }
  l.clientWidth = UsableWidth(l, view, windowWidth);
  return changed;
}

bool GridGeometry::IsColumnVisible(const CGridModel& model, bool viewUnbind, int column, bool checkShow) {
  const CGridColumn* c = model.columns.GetAt(column);
  if (!c) return false;
  if (!viewUnbind && c->valueindex <= 0) return false;
  if (!checkShow) return true;
  if (c->show == 0) return false;
  if (c->groupindex >= 0) {
    const CGridHeaderGroup* g = model.groups.GetAt(c->groupindex);
    if (g && g->show == 0) return false;
  }
  if (c->topgroupindex >= 0) {
    const CGridHeaderGroup* g = model.topGroups.GetAt(c->topgroupindex);
    if (g && g->show == 0) return false;
  }
  return true;
}

int GridGeometry::SummaryAreaHeight() const {
  if (m_view.viewSummary == 1) return m_view.viewMultiSummary ? m_view.summaryHeight * 2 : m_view.summaryHeight;
  if (m_view.viewSummary == 2) return m_view.summaryHeight;
  return 0;
}

int GridGeometry::TitleBandHeight() const {
  return m_view.titleHeight > 0 ? m_view.titleHeight : m_view.titleHeight == -1 ? 0 : m_view.rowHeight;
}
int GridGeometry::Level1BandHeight() const {
  return m_model.hasTopGroups ? (m_view.xTitleHeight > 0 ? m_view.xTitleHeight : TitleBandHeight()) : 0;
}
int GridGeometry::Level2BandHeight() const {
  return m_model.hasGroups ? (m_view.gTitleHeight > 0 ? m_view.gTitleHeight : TitleBandHeight()) : 0;
}

int GridGeometry::RowTop(int visibleRow) const {
  return BodyTop() + visibleRow * m_view.rowHeight + (m_view.viewSummary == 2 ? m_view.summaryHeight : 0);
}

int GridGeometry::ContentHeight() const {
  const int heading = TitleBandHeight() + Level1BandHeight() + Level2BandHeight();
  if (m_view.rowHeight <= 0) return heading;
  const int rows = m_layout.rowCount;
  const int fit = (m_layout.clientHeight - heading) / m_view.rowHeight;
  const int count = fit <= rows ? fit : rows + (m_view.viewSummary == 2 ? 1 : 0);
  return heading + m_view.rowHeight * count;
}

int GridGeometry::ColumnAt(int x) const {
  const int ind = IndicatorWidth();
  if (x < ind) return -1;
  int found = -1;
  WalkColumns(ind, [&](int c, int at) {
    if (found < 0 && at + m_model.columns.GetAt(c)->width > x) found = c;
  });
  return found >= 0 ? found : m_model.columns.GetCount();
}

int GridGeometry::ColumnLeft(int column) const {
  int left = -1;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    if (c == column) left = at;
  });
  return left;
}

int GridGeometry::DividerAt(int x) const {
  int found = -1;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    const int right = at + m_model.columns.GetAt(c)->width;
    if (found < 0 && x >= right - 5 && x <= right + 5) found = c;
  });
  return found;
}

GridHit GridGeometry::CellHitTest(int x, int y) const {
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
  if (m_view.viewSummary == 1 && y >= m_layout.clientHeight - SummaryAreaHeight() && y < m_layout.clientHeight) {
    row = -2;
  } else {
    row = (y - BodyTop()) / std::max(m_view.rowHeight, 1) + m_view.topRow;
    if (m_view.viewSummary == 2) row -= 1;
    if (row >= m_view.rowCount) row = -11;
  }
  return {row, column >= count ? -13 : column};
}

GridEventHit GridGeometry::EventHitTest(int x, int y) const {
  GridEventHit hit;
  const int count = m_model.columns.GetCount();
  const int column = ColumnAt(x);
  const CGridColumn* c = column >= 0 && column < count ? m_model.columns.GetAt(column) : nullptr;
  const int rowHeight = std::max(m_view.rowHeight, 1);
  if (y < BodyTop()) {
    hit.row = 0;
  } else if (m_view.viewSummary == 1 && y >= m_layout.clientHeight - SummaryAreaHeight() &&
             y < m_layout.clientHeight) {
    hit.row = -2;
  } else {
    const int line = (y - BodyTop()) / rowHeight;
    if (m_view.viewSummary == 2 && line == 0) {
      // The summary line on top: its own code in area-reporting mode, else
      // the number of the row above the first one shown.
      hit.row = m_view.areaReporting || m_view.topRow == 0 ? -2 : m_view.topRow;
    } else {
      const int row = line - (m_view.viewSummary == 2 ? 1 : 0) + m_view.topRow;
      hit.row = row < m_view.rowCount ? row + 1 : -1;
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

std::optional<RECT> GridGeometry::FocusRowRect(int pageRow, int currentRow) const {
  const int topRow = m_view.topRow;
  if (pageRow >= m_layout.partialRows || pageRow >= m_view.rowCount - topRow || topRow + pageRow != currentRow)
    return std::nullopt;
  RECT r{};
  r.top = RowTop(pageRow);
  int limit = m_layout.clientHeight - 1;
  if (m_view.viewSummary == 1) limit = m_layout.clientHeight - SummaryAreaHeight() - 1;
  r.bottom = std::min<LONG>(r.top + m_view.rowHeight - 1, limit);
  r.left = IndicatorWidth();
  if (m_view.indWidth <= 0 && m_view.borderStyle == 0) r.left += 1;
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
  return r;
}

int GridGeometry::ScrollColumnTarget(int delta, bool showCurrentWhole) const {
  const int first = std::max(m_model.firstScrollColumn, m_model.fixedColumnCount);
  const int last = std::max(m_layout.maxScrollColumn, first);
  int target = m_model.scrollColumn + delta;
  if (showCurrentWhole && m_model.currentColumn >= m_model.fixedColumnCount) {
    // The smallest first column that shows the current column whole.
    const int space = m_layout.clientWidth - IndicatorWidth() - m_layout.fixedWidth;
    const int wanted = m_model.columns.GetAt(m_model.currentColumn)->width;
    if (wanted <= space) {
      int used = wanted, from = m_model.currentColumn;
      for (int c = m_model.currentColumn - 1; c >= first; --c) {
        if (!IsColumnVisible(c, true)) continue;
        if (used + m_model.columns.GetAt(c)->width > space) break;
        used += m_model.columns.GetAt(c)->width;
        from = c;
      }
      target = from;
    }
  }
  target = std::clamp(target, first, last);
  const int step = delta > 0 ? 1 : -1;
  while (target >= first && target <= last && !IsColumnVisible(target, true)) target += step;
  return std::clamp(target, first, last);
}

int GridGeometry::ClampPixelOffset(int offset) const {
  return std::clamp(offset, 0, std::max(m_layout.oneColumnOverflow, 0));
}

int GridGeometry::PageLeftColumn() const {
  const int first = m_model.scrollColumn;
  const int width = m_layout.clientWidth;
  int total = IndicatorWidth() + m_layout.fixedWidth, target = first;
  for (int c = first - 1; c >= m_model.firstScrollColumn; --c) {
    if (!IsColumnVisible(c, true)) continue;
    const int w = m_model.columns.GetAt(c)->width;
    total += w;
    target = c;
    if (total >= width) {
      if (w >= width && c + 1 < first) target = c + 1;
      break;
    }
  }
  return target;
}

int GridGeometry::PageRightColumn() const {
  const int first = m_model.scrollColumn;
  const int count = m_model.columns.GetCount();
  const int width = m_layout.clientWidth;
  int x = IndicatorWidth() + m_layout.fixedWidth, target = first;
  for (int c = first; c < count; ++c) {
    if (!IsColumnVisible(c, true)) continue;
    x += m_model.columns.GetAt(c)->width;
    if (x >= width) {
      target = std::min(c + 1, count - 1);
      if (target == first) target = first + 1;
      break;
    }
  }
  return target;
}

int GridGeometry::ThumbColumn(int position, const GridScrollRange& bar, bool released) const {
  const int count = m_model.columns.GetCount();
  if (released && position <= bar.min) return m_model.firstScrollColumn;
  if (released && position >= bar.max - bar.page + 1) return count - 1;
  // The column under the thumb, measured in pixels over the columns.
  int at = bar.min;
  int target = m_model.firstScrollColumn;
  for (int c = m_model.firstScrollColumn; c < count; ++c) {
    if (!IsColumnVisible(c, true)) continue;
    target = c;
    at += m_model.columns.GetAt(c)->width;
    if (at > position) break;
  }
  return target;
}

RECT GridGeometry::FocusCellRect(int x, int row, int column, bool dropButton) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  RECT r{x, RowTop(row), x + c->width - 1, 0};
  if (dropButton) r.right -= 17;
  r.bottom = r.top + m_view.rowHeight - 1;
  const int limit =
      m_view.viewSummary == 1 ? m_layout.clientHeight - SummaryAreaHeight() - 1 : m_layout.clientHeight - 1;
  r.bottom = std::min<LONG>(r.bottom, limit);
  if (column == 0 && m_view.indWidth <= 0 && m_view.borderStyle == 0) r.left += 1;
  InsideLineBands(*c, &r);
  return r;
}

void GridGeometry::InsideLineBands(const CGridColumn& c, RECT* cell) {
  if (c.leftlinewidth >= 2 || IsColorSet(c.leftlinecolor)) cell->left += c.leftlinewidth;
  if (c.rightline && (c.rightlinewidth >= 2 || IsColorSet(c.rightlinecolor))) cell->right -= c.rightlinewidth - 1;
}

RECT GridGeometry::IndicatorCellRect(int which) const {
  RECT r{0, 0, m_view.indWidth, 0};
  if (which == -1) {
    r.bottom = BodyTop();
  } else if (which == -2) {
    if (m_view.viewSummary == 1) {
      r.top = m_layout.clientHeight - SummaryAreaHeight();
      r.bottom = m_layout.clientHeight;
    } else {
      r.top = BodyTop();
      r.bottom = BodyTop() + m_view.summaryHeight;
    }
  } else {
    r.top = RowTop(which);
    r.bottom = r.top + m_view.rowHeight;
  }
  return r;
}

RECT GridGeometry::EmptyRowRect(int row) const {
  RECT r{0, RowTop(row), m_layout.clientWidth, m_layout.clientHeight};
  if (m_view.viewSummary == 1)
    r.bottom = std::max<LONG>(r.top + m_view.rowHeight, m_layout.clientHeight - m_view.summaryHeight);
  return r;
}

int GridGeometry::ColumnRightX(int column) const {
  int x = IndicatorWidth();
  if (column < m_model.fixedColumnCount) {
    for (int c = 0; c <= column; ++c)
      if (IsColumnVisible(c, true)) x += m_model.columns.GetAt(c)->width;
  } else {
    x += m_layout.fixedWidth;
    for (int c = m_model.scrollColumn; c <= column; ++c)
      if (IsColumnVisible(c, true)) x += m_model.columns.GetAt(c)->width;
  }
  return x;
}

int GridGeometry::ShownRowsBottom() const {
  const int rows = std::min(m_layout.partialRows, std::max(0, m_view.rowCount - m_view.topRow));
  return std::min(RowTop(rows), m_layout.clientHeight);
}

GridScrollRange GridGeometry::VScrollRange() const {
  GridScrollRange range;
  range.min = 1;
  range.max = m_view.rowCount > 0 ? m_view.rowCount : 1;
  range.page = std::max(m_layout.fullRows, 0);
  range.pos = m_view.topRow + 1;
  return range;
}

GridScrollRange GridGeometry::HScrollRange(int* maxPixelPosition) const {
  GridScrollRange range;
  const int count = m_model.columns.GetCount();
  const int ind = IndicatorWidth();
  const int bar = m_layout.vScrollShown || m_view.disableNoVScroll ? 1 : 0;
  if (m_layout.oneColumnMode) {
    range.min = 0;
    range.max = ind + m_model.columns.GetAt(0)->width - 1 + bar;
    range.page = std::max(m_layout.clientWidth, 0);
    range.pos = m_view.pixelOffset;
    return range;
  }
  int minPos = 1, hidden = 0;
  for (int c = 0; c < m_model.scrollColumn && c < count; ++c) {
    const CGridColumn* column = m_model.columns.GetAt(c);
    if (column->show == 0) hidden += column->width;
    else if (c < m_model.fixedColumnCount) minPos += column->width;
  }
  int position = minPos;
  for (int c = m_model.firstScrollColumn; c < m_model.scrollColumn && c < count; ++c)
    if (m_model.columns.GetAt(c)->show != 0) position += m_model.columns.GetAt(c)->width;
  range.min = minPos;
  range.max = m_layout.scrollWidth + ind + minPos;
  range.page = std::max(m_layout.clientWidth - minPos - 4, 0);
  range.pos = position;
  if (maxPixelPosition) *maxPixelPosition = range.max - range.page + hidden + 1;
  return range;
}

}  // namespace folio::grid
