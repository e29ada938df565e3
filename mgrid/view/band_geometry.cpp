#include "mgrid/view/band_geometry.h"

#include <algorithm>
#include <climits>

namespace folio::mgrid {

namespace {

bool Inside(int left, int top, int right, int bottom, int x, int y) {
  return x >= left && x < right && y >= top && y < bottom;
}

}  // namespace

void CBandGeometry::Build(int indicatorWidth) {
  hScrollPos = 1;
  hOffset = 0;
  rowHeight = ComputeRowHeight();
  headerHeight = ComputeHeaderHeight();
  if (indicatorWidth > 0) OffsetColumns(indicatorWidth);
  BuildBandTops();
  MarkFixedColumns();
}

int CBandGeometry::ComputeRowHeight() const {
  int top = 65536, bottom = 0;
  bool any = false;
  for (const CMColumn& column : m_columns) {
    if (!column.visible) continue;
    any = true;
    top = std::min(top, column.view.top);
    bottom = std::max(bottom, column.view.bottom);
  }
  return any ? bottom - top : 0;
}

int CBandGeometry::ComputeHeaderHeight() const {
  int top = 65536, bottom = 0;
  for (const CMColumn& column : m_columns) {
    top = std::min(top, column.top);
    bottom = std::max(bottom, column.bottom);
  }
  return m_columns.empty() ? 0 : bottom - top;
}

void CBandGeometry::OffsetColumns(int dx) {
  if (dx == 0) return;
  for (CMColumn& column : m_columns) {
    column.left += dx;
    column.right += dx;
    column.view.left += dx;
    column.view.right += dx;
  }
}

void CBandGeometry::BuildBandTops() {
  bandTops.clear();
  for (const CMColumn& column : m_columns) bandTops.push_back(column.view.top);
  std::sort(bandTops.begin(), bandTops.end());
  bandTops.erase(std::unique(bandTops.begin(), bandTops.end()), bandTops.end());
}

void CBandGeometry::MarkFixedColumns() {
  hasFixedColumns = false;
  int boundary = INT_MIN;
  for (const CMColumn& column : m_columns)
    if (column.fix) {
      hasFixedColumns = true;
      boundary = std::max(boundary, column.right);
    }
  if (!hasFixedColumns) return;
  boundary = NextEdgeRight(boundary, true, false, -1);
  for (CMColumn& column : m_columns)
    if (column.right <= boundary) column.fix = 1;
}

bool CBandGeometry::GetFixedRange(int& minLeft, int& maxRight, int& width) const {
  if (!hasFixedColumns) return false;
  int low = 65536, high = 0;
  for (const CMColumn& column : m_columns)
    if (column.fix) {
      low = std::min(low, column.left);
      high = std::max(high, column.right);
    }
  minLeft = low;
  maxRight = high;
  width = high - low;
  return true;
}

int CBandGeometry::NextEdge(int x, bool headerCells, bool fixedMode, int limit, bool rightward) const {
  for (bool moved = true; moved;) {
    moved = false;
    for (const CMColumn& column : m_columns) {
      const int left = headerCells ? column.left : column.view.left;
      const int right = headerCells ? column.right : column.view.right;
      const bool qualifies = fixedMode ? column.fix || left >= limit : !column.fix;
      if (qualifies && left < x && x < right) {
        x = rightward ? right : left;
        moved = true;
        break;
      }
    }
  }
  return x;
}

RECT CBandGeometry::GetGridRect(const CBandView& view, bool excludeSummary) const {
  RECT rect = view.client;
  if (excludeSummary) {
    if (view.viewSummary == 2) rect.top += rowHeight;
    else if (view.viewSummary == 1) rect.bottom -= rowHeight;
  }
  return rect;
}

int CBandGeometry::GetRowsPerPage(const CBandView& view) const {
  if (!view.hasWindow) return -1;
  if (rowHeight <= 0) return 0;
  const RECT rect = GetGridRect(view, true);
  const long long room = static_cast<long long>(rect.bottom) - HeaderBand(view) - rect.top - 1;
  const long long rows = room / rowHeight;
  return rows < 1 ? 1 : static_cast<int>(std::min<long long>(rows, INT_MAX));
}

int CBandGeometry::FixedRight(const CBandView& view) const {
  int minLeft = 0, maxRight = view.indicatorWidth, width = 0;
  GetFixedRange(minLeft, maxRight, width);
  return maxRight;
}

long CBandGeometry::RowIndexAt(const CBandView& view, int y) const {
  const long long hh = HeaderBand(view), rh = rowHeight;
  if (view.viewSummary == 2) {
    if (y <= hh + rh) return kRowIndicatorSummary;
    return static_cast<long>((y - rh - hh) / rh);
  }
  if (view.viewSummary == 1 && y >= static_cast<long long>(view.client.bottom) - rh) return kRowIndicatorSummary;
  return static_cast<long>((y - hh) / rh);
}

CHit CBandGeometry::HitTest(const CBandView& view, int x, int y, const std::deque<RowNode*>& rows,
                            IDataSet* dataSet) const {
  CHit hit;
  int widest = INT_MIN;
  for (const CMColumn& column : m_columns) widest = std::max(widest, column.right);
  if (m_columns.empty() || x > widest || rowHeight <= 0) return hit;
  const int hh = HeaderBand(view);
  const int fixedRight = FixedRight(view);
  auto rowAt = [&](long index) -> RowNode* {
    return index >= 0 && static_cast<size_t>(index) < rows.size() ? rows[static_cast<size_t>(index)] : nullptr;
  };
  if (x <= view.indicatorWidth) {
    hit.kind = kHitIndicator;
    if (y <= hh) {
      hit.row = kRowIndicatorHeader;
      return hit;
    }
    const long index = RowIndexAt(view, y);
    if (index == kRowIndicatorSummary) {
      hit.row = kRowIndicatorSummary;
      return hit;
    }
    hit.node = rowAt(index);
    if (!hit.node) hit.kind = kHitNowhere;
    else hit.row = hit.node->row;
    return hit;
  }
  if (y <= hh) {
    hit.kind = kHitHeader;
    for (CMColumn& column : m_columns)
      if (Inside(column.left, column.top, column.right, column.bottom, x, y) && (column.fix || column.right > fixedRight)) {
        hit.column = &column;
        break;
      }
    return hit;
  }
  hit.kind = kHitCell;
  const long index = RowIndexAt(view, y);
  if (index == kRowIndicatorSummary) {
    hit.kind = kHitSummary;
  } else {
    hit.node = rowAt(index);
    if (!hit.node) {
      hit.kind = kHitNowhere;
      return hit;
    }
    hit.row = hit.node->row;
    LONG level = 0;
    if (dataSet && SUCCEEDED(dataSet->get_RowLevel(hit.row, &level)) && level > 0) hit.kind = kHitGroupCell;
  }
  const int inBand = static_cast<int>((static_cast<long long>(y) - hh) % rowHeight);
  for (CMColumn& column : m_columns) {
    const CViewCell& cell = column.view;
    if (column.visible && Inside(cell.left, cell.top, cell.right, cell.bottom, x, inBand) &&
        (column.fix || cell.right > fixedRight)) {
      hit.column = &column;
      break;
    }
  }
  return hit;
}

RECT CBandGeometry::GetCellRect(const CBandView& view, const CMColumn& column, long rowIndex) const {
  RECT rect{};
  int left = column.view.left;
  if (!hasFixedColumns || column.fix) left = std::max(left, view.indicatorWidth);
  else left = std::max(left, FixedRight(view));
  rect.left = left;
  rect.right = column.view.right;
  long long top = HeaderBand(view) + static_cast<long long>(rowIndex) * rowHeight + column.view.top;
  if (view.viewSummary == 2) top += rowHeight;
  rect.top = static_cast<int>(top);
  rect.bottom = static_cast<int>(top + column.view.bottom - column.view.top);
  return rect;
}

bool CBandGeometry::Spans(const CMColumn& column, int band) const {
  if (band < 0 || static_cast<size_t>(band) >= bandTops.size()) return false;
  const int y = bandTops[static_cast<size_t>(band)];
  return column.visible && column.view.top <= y && y < column.view.bottom;
}

bool CBandGeometry::IsLastFixed(const CMColumn& column) const {
  int minLeft = 0, maxRight = 0, width = 0;
  if (!GetFixedRange(minLeft, maxRight, width) || !column.fix || column.right != maxRight) return false;
  for (const CMColumn& other : m_columns)
    if (!other.fix && other.left < width) return true;
  return false;
}

bool CBandGeometry::IsFirstScrollable(const CMColumn& column) const {
  int minLeft = 0, maxRight = 0, width = 0;
  if (!GetFixedRange(minLeft, maxRight, width)) return false;
  if (column.fix) return true;
  const CMColumn* before = nullptr;
  for (const CMColumn& other : m_columns)
    if (other.right <= column.left && (!before || other.right > before->right)) before = &other;
  if (!before || !before->fix) return false;
  for (const CMColumn& other : m_columns)
    if (!other.fix && other.right <= maxRight) return false;
  return true;
}

bool CBandGeometry::MoveRightInRecord(CMColumn*& column, RowNode*& node, int& band, bool wrap, const RowTree& tree,
                                      const std::function<int()>& scrollLeftStep) const {
  if (!column) return false;
  if (IsLastFixed(*column)) {
    if (scrollLeftStep)
      while (scrollLeftStep() != 0) {
      }
    return true;
  }
  CMColumn* best = nullptr;
  for (CMColumn& other : m_columns)
    if (Spans(other, band) && other.view.left >= column->view.right && (!best || other.view.left < best->view.left))
      best = &other;
  if (!best && wrap) {
    int nextBand = band + 1;
    RowNode* nextNode = node;
    if (static_cast<size_t>(nextBand) >= bandTops.size()) {
      nextNode = tree.NextVisible(node);
      nextBand = 0;
      if (!nextNode) return false;
    }
    for (CMColumn& other : m_columns)
      if (Spans(other, nextBand) && (!hasFixedColumns || other.fix) && (!best || other.view.left < best->view.left))
        best = &other;
    if (!best) return false;
    band = nextBand;
    node = nextNode;
  }
  if (!best) return false;
  column = best;
  return true;
}

bool CBandGeometry::MoveLeftInRecord(CMColumn*& column, RowNode*& node, int& band, bool wrap,
                                     const RowTree& tree) const {
  if (!column) return false;
  const bool fixedAllowed = column->fix || IsFirstScrollable(*column);
  CMColumn* best = nullptr;
  for (CMColumn& other : m_columns)
    if (Spans(other, band) && other.view.right <= column->view.left && (fixedAllowed || !other.fix) &&
        (!best || other.view.right > best->view.right))
      best = &other;
  if (!best && wrap) {
    int nextBand = band - 1;
    RowNode* nextNode = node;
    if (nextBand < 0) {
      nextNode = tree.PrevVisible(node);
      nextBand = static_cast<int>(bandTops.size()) - 1;
      if (!nextNode) return false;
    }
    for (CMColumn& other : m_columns)
      if (Spans(other, nextBand) && (!best || other.view.right > best->view.right)) best = &other;
    if (!best) return false;
    band = nextBand;
    node = nextNode;
  }
  if (!best) return false;
  column = best;
  return true;
}

int CBandGeometry::CountColumnsInView(const CBandView& view) const {
  const RECT rect = GetGridRect(view, false);
  std::vector<int> lefts;
  for (const CMColumn& column : m_columns)
    if (column.left >= view.indicatorWidth && column.right <= rect.right) lefts.push_back(column.left);
  std::sort(lefts.begin(), lefts.end());
  return static_cast<int>(std::unique(lefts.begin(), lefts.end()) - lefts.begin());
}

int TreeLevelX(const CTreeSettings& tree, long long level, int cellLeft, int leftMargin) {
  // Sizes from the layout may be anything: the arithmetic is wide and the
  // place is clamped to what a device context can take.
  const long long c = tree.iconsize, i = tree.indentwidth, s = tree.thumbsize;
  const long long step = (c + 2 * i + s) / 2;
  long long x = cellLeft + (level - 1) * step + leftMargin + s / 2;
  if (((c + s) % 2) != 0 && level % 2 == 0) ++x;
  return static_cast<int>(std::clamp<long long>(x, -100000, 100000));
}

}  // namespace folio::mgrid
