// Where the grid's parts lie in its window: the layout for a window size
// (the usable area, the fixed and scrolling widths, the largest scroll
// position, the rows that fit, the scroll bars that show), the header
// bands, the rows' tops, the columns a walk across the window meets, the
// scroll bars' ranges and what lies under a point. It reads the column
// model and the control's view settings and knows no window: the control
// gives it the window's size and applies what it answers.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "core/windef.h"
#include "grid/grid_model.h"

namespace folio::grid {

// What the layout recalculation last computed (all 0 without a window).
// The scroll position (the first scrollable column shown) and the first
// column of the scrolling part are the column model's.
struct GridLayout {
  int clientWidth = 0;   // usable pixels: less scroll bars and border
  int clientHeight = 0;
  int rowCount = 0;      // rows of the data set
  int fixedWidth = 0;    // visible fixed columns
  int scrollWidth = 0;   // visible scrolling columns
  int leftHiddenWidth = 0;  // visible scrolling columns left of the scroll position
  int maxScrollColumn = 0;  // the largest useful scroll position
  bool oneColumnMode = false;  // a single column scrolled by pixels
  int oneColumnOverflow = 0;
  int headerHeight = 0;
  int partialRows = 0;   // rows that show at least in part
  int fullRows = 0;      // rows that fit whole
  bool vScrollShown = false;
  bool hScrollShown = false;
  bool zeroSizePending = false;  // the window had no width at the last layout
  int maxPixelPosition = 0;  // of the horizontal bar
};

// A point's cell: the row (0-based; -2 summary, -3/-4/-5 the title,
// level-2 and level-1 header bands, -6 the indicator's header corner, -11
// past the rows) and the column (-1 the indicator, -13 past the columns).
struct GridHit {
  int row;
  int column;
};
// What mouse events report: the 1-based row (0 the header, -1 past the
// rows, -2 the summary) and the column's or its group's id
// ("__INDICATOR__" left of the columns, empty right of them).
struct GridEventHit {
  int row = 0;
  std::u16string text;
};

// The control's properties the geometry reads, and where its rows stand.
struct GridViewState {
  int rowHeight = 20;     // -1: rows without a height
  int titleHeight = 0;    // 0 and below: the row height; -1: no title band
  int xTitleHeight = 0;   // the level-1 band; 0 and below: the title band's
  int gTitleHeight = 0;   // the level-2 band; 0 and below: the title band's
  int indWidth = 16;
  int summaryHeight = -1;
  int viewSummary = 0;    // 0 none, 1 at the bottom, 2 on top
  bool viewMultiSummary = false;
  bool viewHeader = true;
  bool viewUnbind = true;
  int borderStyle = 2;
  bool hiddenHScroll = false;
  bool hiddenVScroll = false;
  bool disableNoVScroll = false;
  bool disableNoHScroll = false;
  bool useOneColumnScroll = false;
  bool flatScrollBars = false;  // ScrollBarStyle 1
  // Mouse events report the summary line on top as such.
  bool areaReporting = false;
  int topRow = 0;         // the first row shown
  int currentRow = -1;    // the data set's row position as the grid last took it
  int rowCount = 0;       // the rows of the data set at the last layout
  int pixelOffset = 0;    // inside the single column of one-column mode
};

// A scroll bar's range, page and position.
struct GridScrollRange {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
};

// The width left to the columns in a window of the given width: less the
// vertical bar (shown, or kept disabled) and the border.
int UsableWidth(const GridLayout& layout, const GridViewState& view, int windowWidth);

// The layout for a window of the given size (its window rectangle, with
// the border and the bars) and `rowCount` rows. It moves the model's scroll
// position home when everything fits, and hides for good the columns left
// of the scroll position when even the fixed part does not fit. True when
// a scroll bar comes or goes.
bool LayOutGrid(GridLayout& layout, CGridModel& model, const GridViewState& view, int windowWidth, int windowHeight,
                int rowCount);

class GridGeometry {
 public:
  GridGeometry(const CGridModel& model, const GridLayout& layout, const GridViewState& view)
      : m_model(model), m_layout(layout), m_view(view) {}

  const GridLayout& Layout() const { return m_layout; }
  const GridViewState& View() const { return m_view; }

  // 0 outside the columns, for an unbound column while unbound columns are
  // not shown, and, with checkShow, for a hidden column or one in a hidden
  // group.
  bool IsColumnVisible(int column, bool checkShow) const {
    return IsColumnVisible(m_model, m_view.viewUnbind, column, checkShow);
  }
  static bool IsColumnVisible(const CGridModel& model, bool viewUnbind, int column, bool checkShow);
  int IndicatorWidth() const { return m_view.indWidth > 0 ? m_view.indWidth : 0; }
  int SummaryAreaHeight() const;
  int TitleBandHeight() const;
  int Level1BandHeight() const;
  int Level2BandHeight() const;
  int BodyTop() const { return m_layout.headerHeight; }
  // Where the rows end: the client height less a summary area at the bottom.
  int BodyBottom() const { return m_layout.clientHeight - (m_view.viewSummary == 1 ? SummaryAreaHeight() : 0); }
  // Top of a visible body row (summary rows on top push rows down).
  int RowTop(int visibleRow) const;
  // Pixels from the top of the client area to the bottom of the last row
  // painted: the header bands, the rows that fit, and a summary row on top
  // when every row fits.
  int ContentHeight() const;

  // Walks the visible fixed columns, then the visible scrollable ones from
  // the scroll position, while x is inside the client width: paint(column,
  // x) for each, x moving on by its width; part() where each of the two
  // parts begins. Returns the x after the last column.
  template <class Paint, class Part>
  int WalkColumns(int x, Paint paint, Part part) const {
    const int count = m_model.columns.GetCount();
    const int fixed = std::min(m_model.fixedColumnCount, count);
    for (int pass = 0; pass < 2; ++pass) {
      part();
      const int from = pass == 0 ? 0 : std::max(m_model.scrollColumn, m_model.fixedColumnCount);
      const int to = pass == 0 ? fixed : count;
      for (int c = from; c < to && x < m_layout.clientWidth; ++c) {
        if (!IsColumnVisible(c, true)) continue;
        paint(c, x);
        x += m_model.columns.GetAt(c)->width;
      }
    }
    return x;
  }
  template <class Paint>
  int WalkColumns(int x, Paint paint) const {
    return WalkColumns(x, paint, [] {});
  }

  // The column under x: -1 left of the indicator's right edge, the column
  // count when none.
  int ColumnAt(int x) const;
  // The left edge of a visible column; -1 when it is not shown.
  int ColumnLeft(int column) const;
  // The visible column whose right edge lies within 5 pixels of x (-1:
  // none), fixed columns first.
  int DividerAt(int x) const;
  GridHit CellHitTest(int x, int y) const;
  GridEventHit EventHitTest(int x, int y) const;

  // The focus rectangle of a page row when it shows the current row.
  std::optional<RECT> FocusRowRect(int pageRow, int currentRow) const;
  // The focus rectangle of the cell of a visible row at x, less a drop
  // button's width when it shows one.
  RECT FocusCellRect(int x, int row, int column, bool dropButton) const;
  // A cell's rectangle inside the column's own left and right line bands.
  static void InsideLineBands(const CGridColumn& column, RECT* cell);
  // The indicator column's cell: -1 the header corner, -2 the summary's,
  // else a visible row's.
  RECT IndicatorCellRect(int which) const;
  // The area of a visible row past the data set's rows, down to the bottom
  // (to the summary band at the bottom, but a row high at least).
  RECT EmptyRowRect(int row) const;
  // The x of a column's right edge as shown: after the fixed columns up to
  // it, or the fixed part and the scrolled columns up to it.
  int ColumnRightX(int column) const;
  // The bottom of the last data row shown, within the client area.
  int ShownRowsBottom() const;

  // Horizontal scrolling. The scroll position `delta` columns on, kept
  // between the first scrollable column and the largest useful position
  // and stepped past hidden columns; with `showCurrentWhole` (moving right
  // onto the current column) the smallest position that shows the current
  // column whole, when it fits at all.
  int ScrollColumnTarget(int delta, bool showCurrentWhole) const;
  // One-column mode's pixel offset kept inside the column's overflow.
  int ClampPixelOffset(int offset) const;
  // The position a page left or right brings: the columns that fill the
  // width beside the fixed part before (after) the current position.
  int PageLeftColumn() const;
  int PageRightColumn() const;
  // The position under the horizontal bar's thumb at `position` of the
  // bar's range; on the thumb's release the ends of the range go to the
  // first and the last column.
  int ThumbColumn(int position, const GridScrollRange& bar, bool released) const;

  // The vertical bar: rows from 1, a page of the rows that fit whole.
  GridScrollRange VScrollRange() const;
  // The horizontal bar: pixels in one-column mode, else the scrolling
  // columns' widths past the fixed ones; `maxPixelPosition` takes the
  // largest position the bar reaches (not set in one-column mode).
  GridScrollRange HScrollRange(int* maxPixelPosition) const;

 private:
  const CGridModel& m_model;
  const GridLayout& m_layout;
  const GridViewState m_view;
};

}  // namespace folio::grid
