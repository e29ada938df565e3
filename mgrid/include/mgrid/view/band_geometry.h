// Where a multi-row grid's cells sit: a record is a band of several rows of
// view cells, under a header band of header cells, beside an indicator
// column and a block of fixed columns. Cell rectangles hold current client x
// positions (they move with scrolling and resizing) and y offsets inside
// their band. This answers the band heights, the fixed block, edges that cut
// no cell, the hit test of a client point, the rectangle of a shown cell and
// the neighbouring cells of a record.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "common/dataset_interfaces.h"
#include "mgrid/layout/column.h"
#include "mgrid/view/row_tree.h"

namespace folio::mgrid {

// The control's view settings the geometry reads.
struct CBandView {
  bool hasWindow = false;
  RECT client{};  // the window's client rectangle
  bool viewHeader = true;
  int viewSummary = 0;  // 0 none, 1 at the bottom, 2 at the top
  int indicatorWidth = 0;
};

// Hit kinds; also the `type` of the grid's mouse events.
enum HitKind { kHitIndicator = 1, kHitHeader = 2, kHitCell = 3, kHitGroupCell = 4, kHitSummary = 5, kHitNowhere = 6 };
// Rows of the indicator column's corner cells.
inline constexpr long kRowNone = -1;
inline constexpr long kRowIndicatorHeader = -2;
inline constexpr long kRowIndicatorSummary = -3;

// The x of the tree lines of a level inside a tree column's cell: the
// centre of a node's box at its depth.
int TreeLevelX(const CTreeSettings& tree, long long level, int cellLeft, int leftMargin);

struct CHit {
  int kind = kHitNowhere;
  long row = kRowNone;
  CMColumn* column = nullptr;
  RowNode* node = nullptr;
};

class CBandGeometry {
 public:
  explicit CBandGeometry(std::vector<CMColumn>& columns) : m_columns(columns) {}

  // The geometry of a freshly read layout: band heights, the columns moved
  // behind the indicator, band rows and the fixed block.
  void Build(int indicatorWidth);
  // Largest bottom minus smallest top of the view cells of the visible
  // columns (header cells of all columns); 0 without such columns.
  int ComputeRowHeight() const;
  int ComputeHeaderHeight() const;
  void OffsetColumns(int dx);
  void BuildBandTops();
  // Marks the fixed block: fixed columns and every column that ends inside
  // it once its edge is moved to one that cuts no cell.
  void MarkFixedColumns();
  // The fixed block's smallest header left, largest header right and width;
  // false (outputs untouched) without fixed columns.
  bool GetFixedRange(int& minLeft, int& maxRight, int& width) const;
  // The nearest x at or right (left) of x that cuts no cell of the
  // qualifying columns: in fixed mode fixed columns and those whose left is
  // at least limit, otherwise the non-fixed columns.
  int NextEdgeRight(int x, bool headerCells, bool fixedMode, int limit) const {
    return NextEdge(x, headerCells, fixedMode, limit, true);
  }
  int NextEdgeLeft(int x, bool headerCells, bool fixedMode, int limit) const {
    return NextEdge(x, headerCells, fixedMode, limit, false);
  }

  RECT GetGridRect(const CBandView& view, bool excludeSummary) const;
  // -1 without a window, 0 before a layout, else at least 1.
  int GetRowsPerPage(const CBandView& view) const;
  // The band, row and column at a client point; `rows` are the shown rows.
  CHit HitTest(const CBandView& view, int x, int y, const std::deque<RowNode*>& rows, IDataSet* dataSet) const;
  // The view cell of the column in the shown row at rowIndex.
  RECT GetCellRect(const CBandView& view, const CMColumn& column, long rowIndex) const;
  // Keyboard neighbours inside a record. `band` indexes bandTops. With wrap
  // the move goes on to the next (previous) band row and row. The last fixed
  // column moving right scrolls the columns back instead (scrollLeftStep,
  // called until it answers 0) and stays.
  bool MoveRightInRecord(CMColumn*& column, RowNode*& node, int& band, bool wrap, const RowTree& tree,
                         const std::function<int()>& scrollLeftStep) const;
  bool MoveLeftInRecord(CMColumn*& column, RowNode*& node, int& band, bool wrap, const RowTree& tree) const;
  // The number of distinct header lefts among the columns whose header cell
  // lies wholly between the indicator and the grid's right edge.
  int CountColumnsInView(const CBandView& view) const;

  int rowHeight = -1;
  int headerHeight = 0;
  int hScrollPos = 1;
  int hOffset = 0;
  bool hasFixedColumns = false;
  // The distinct view-cell tops, ascending: the band rows of a record.
  std::vector<int> bandTops;

 private:
  int NextEdge(int x, bool headerCells, bool fixedMode, int limit, bool rightward) const;
  int HeaderBand(const CBandView& view) const { return view.viewHeader ? headerHeight : 0; }
  // The shown-row index of a y below the header band, or the summary band
  // (-3); -1 for none.
  long RowIndexAt(const CBandView& view, int y) const;
  int FixedRight(const CBandView& view) const;
  bool Spans(const CMColumn& column, int band) const;
  bool IsLastFixed(const CMColumn& column) const;
  bool IsFirstScrollable(const CMColumn& column) const;

  std::vector<CMColumn>& m_columns;
};

}  // namespace folio::mgrid
