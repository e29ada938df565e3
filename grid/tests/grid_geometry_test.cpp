// The grid's geometry without a window: the layout for a window size, the
// columns a walk across the window meets, the scroll ranges and what lies
// under a point, over a parsed Format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "grid/grid_model.h"
#include "grid/view/grid_geometry.h"

using namespace folio::grid;

namespace {

// A fixed column F (50) and three scrolling columns A, B, C (100 each).
constexpr char16_t kFixedAndThree[] =
    u"<FC> id=F, width=50 </FC> <C> id=A, width=100 </C> <C> id=B, width=100 </C> <C> id=C, width=100 </C>";
// A, then the level-1 group X1 holding the level-2 group G1 (B) and D;
// 40 pixels each.
constexpr char16_t kGrouped[] =
    u"<C> id=A, width=40 </C> <X> id=X1 <G> id=G1 <C> id=B, width=40 </C> </G> <C> id=D, width=40 </C> </X>";

// A model, its layout and the view settings (a 16-pixel indicator, 20-pixel
// rows and title band, a 4-pixel border by default).
struct Grid {
  explicit Grid(const char16_t* format) { model.ParseFormat(format); }
  bool LayOut(int width, int height, int rows) {
    view.rowCount = rows;
    return LayOutGrid(layout, model, view, width, height, rows);
  }
  GridGeometry Geometry() const { return GridGeometry(model, layout, view); }

  CGridModel model;
  GridLayout layout;
  GridViewState view;
};

TEST(GridGeometry, LayoutForTheWindowSize) {
  struct Case {
    const char* what;
    int width, height, rows;
    bool changed;
    int clientWidth, clientHeight, maxScrollColumn, partialRows, fullRows;
    bool hBar, vBar;
  } cases[] = {
      // 396 x 196 usable inside the border; 176 pixels of rows under the title band.
      {"everything fits", 400, 200, 3, false, 396, 196, 1, 9, 8, false, false},
      // 230 pixels beside the fixed part and the indicator: B and C fit from B on.
      {"too narrow for the columns", 300, 200, 3, true, 296, 180, 2, 8, 8, true, false},
      {"more rows than fit", 400, 200, 50, true, 380, 196, 1, 9, 8, false, true},
  };
  for (const Case& c : cases) {
    Grid g(kFixedAndThree);
    ASSERT_EQ(g.model.fixedColumnCount, 1);
    ASSERT_EQ(g.model.firstScrollColumn, 1);
    EXPECT_EQ(g.LayOut(c.width, c.height, c.rows), c.changed) << c.what;
    const GridLayout& l = g.layout;
    EXPECT_EQ(l.clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(l.clientHeight, c.clientHeight) << c.what;
    EXPECT_EQ(l.fixedWidth, 50) << c.what;
    EXPECT_EQ(l.scrollWidth, 300) << c.what;
    EXPECT_EQ(l.headerHeight, 20) << c.what;
    EXPECT_EQ(l.maxScrollColumn, c.maxScrollColumn) << c.what;
    EXPECT_EQ(l.partialRows, c.partialRows) << c.what;
    EXPECT_EQ(l.fullRows, c.fullRows) << c.what;
    EXPECT_EQ(l.hScrollShown, c.hBar) << c.what;
    EXPECT_EQ(l.vScrollShown, c.vBar) << c.what;
    // Laid out again at the same size, the bars stay as they are.
    EXPECT_FALSE(g.LayOut(c.width, c.height, c.rows)) << c.what;
    EXPECT_EQ(l.clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(l.clientHeight, c.clientHeight) << c.what;
  }
}

TEST(GridGeometry, LayoutEdges) {
  {
    // A window without width lays out nothing and waits for a size.
    Grid g(kFixedAndThree);
    EXPECT_FALSE(g.LayOut(0, 200, 3));
    EXPECT_TRUE(g.layout.zeroSizePending);
    EXPECT_EQ(g.layout.clientHeight, 200);
    EXPECT_EQ(g.layout.fullRows, 0);
  }
  {
    // Scrolled to B, the window too narrow even for the fixed part: the
    // columns left of the scroll position are hidden for good.
    Grid g(kFixedAndThree);
    g.model.scrollColumn = 2;
    EXPECT_TRUE(g.LayOut(60, 200, 3));
    EXPECT_EQ(g.model.columns.GetAt(0)->show, 0);
    EXPECT_EQ(g.model.columns.GetAt(1)->show, 0);
    EXPECT_EQ(g.model.columns.GetAt(2)->show, 1);
    EXPECT_EQ(g.layout.fixedWidth, 0);
    EXPECT_EQ(g.layout.maxScrollColumn, 3);
    EXPECT_TRUE(g.layout.hScrollShown);
  }
  {
    // When everything fits again the scroll position goes home.
    Grid g(kFixedAndThree);
    g.model.scrollColumn = 3;
    g.LayOut(400, 200, 3);
    EXPECT_EQ(g.model.scrollColumn, 1);
  }
  {
    // Header bands: the level-1 and level-2 bands take their own heights,
    // the title band the row height; a summary band at the bottom takes
    // two summary heights with ViewMultiSummary.
    Grid g(kGrouped);
    g.view.xTitleHeight = 30;
    g.view.viewSummary = 1;
    g.view.summaryHeight = 18;
    g.view.viewMultiSummary = true;
    g.LayOut(400, 200, 3);
    EXPECT_EQ(g.layout.headerHeight, 30 + 20 + 20);
    EXPECT_EQ(g.Geometry().SummaryAreaHeight(), 36);
    EXPECT_EQ(g.Geometry().BodyBottom(), 196 - 36);
    // (196 - 70 - 36) pixels of rows.
    EXPECT_EQ(g.layout.partialRows, 5);
    EXPECT_EQ(g.layout.fullRows, 4);
  }
}

TEST(GridGeometry, WalkAndScrollRanges) {
  Grid g(kFixedAndThree);
  g.model.scrollColumn = 2;
  g.view.topRow = 10;
  g.LayOut(300, 200, 50);
  const GridGeometry geometry = g.Geometry();

  // The fixed part, then the scrolling part from the scroll position.
  std::vector<std::pair<int, int>> met;
  int parts = 0;
  const int end = geometry.WalkColumns(16, [&](int c, int x) { met.emplace_back(c, x); }, [&] { ++parts; });
  EXPECT_EQ(met, (std::vector<std::pair<int, int>>{{0, 16}, {2, 66}, {3, 166}}));
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(end, 266);
  EXPECT_EQ(geometry.ColumnAt(10), -1);
  EXPECT_EQ(geometry.ColumnAt(70), 2);
  EXPECT_EQ(geometry.ColumnAt(270), 4);

  // Rows from 1, a page of the rows that fit whole.
  const GridScrollRange v = geometry.VScrollRange();
  EXPECT_EQ(std::vector<int>({v.min, v.max, v.page, v.pos}), std::vector<int>({1, 50, 8, 11}));
  // Pixels past the fixed part: A lies left of the position.
  int maxPixel = 0;
  const GridScrollRange h = geometry.HScrollRange(&maxPixel);
  EXPECT_EQ(std::vector<int>({h.min, h.max, h.page, h.pos}), std::vector<int>({51, 367, 225, 151}));
  EXPECT_EQ(maxPixel, 367 - 225 + 1);

  // A hidden column is stepped over.
  g.model.scrollColumn = 1;
  g.model.columns.GetAt(2)->show = 0;
  met.clear();
  g.Geometry().WalkColumns(16, [&](int c, int x) { met.emplace_back(c, x); });
  EXPECT_EQ(met, (std::vector<std::pair<int, int>>{{0, 16}, {1, 66}, {3, 166}}));
}

TEST(GridGeometry, ColumnEdgesAndDividers) {
  // F fixed at 16-66; the scroll position on B (66-166), C after it (166-266).
  Grid g(kFixedAndThree);
  g.model.scrollColumn = 2;
  g.LayOut(300, 200, 50);
  const GridGeometry geometry = g.Geometry();
  struct Case {
    int column, left;
  } lefts[] = {{0, 16}, {1, -1}, {2, 66}, {3, 166}, {4, -1}, {-1, -1}};
  for (const Case& c : lefts) EXPECT_EQ(geometry.ColumnLeft(c.column), c.left) << "column " << c.column;

  // A divider is a right edge within 5 pixels; the fixed part's comes first.
  struct Hit {
    int x, divider;
  } dividers[] = {{60, -1}, {61, 0}, {66, 0}, {71, 0}, {72, -1}, {161, 2}, {171, 2}, {266, 3}, {272, -1}};
  for (const Hit& h : dividers) EXPECT_EQ(geometry.DividerAt(h.x), h.divider) << "x " << h.x;

  // A hidden column has neither.
  g.model.columns.GetAt(2)->show = 0;
  EXPECT_EQ(g.Geometry().ColumnLeft(2), -1);
  EXPECT_EQ(g.Geometry().ColumnLeft(3), 66);
  EXPECT_EQ(g.Geometry().DividerAt(166), 3);
}

TEST(GridGeometry, HorizontalScrollTargets) {
  // F fixed (50), A..E scrolling (100 each) in a 300-pixel window: 230
  // pixels beside the fixed part, so at most D and E fit (position 4).
  constexpr char16_t kSix[] =
      u"<FC> id=F, width=50 </FC> <C> id=A, width=100 </C> <C> id=B, width=100 </C> <C> id=C, width=100 </C> "
      u"<C> id=D, width=100 </C> <C> id=E, width=100 </C>";
  struct Case {
    const char* what;
    int scrollColumn, delta;
    bool showCurrentWhole;
    int current, hidden;
    int target;
  } cases[] = {
      {"one on", 1, 1, false, 1, -1, 2},
      {"kept at the largest useful position", 1, 10, false, 1, -1, 4},
      {"kept at the first scrollable column", 3, -5, false, 1, -1, 1},
      {"past a hidden column", 1, 1, false, 1, 2, 3},
      {"back past a hidden column", 3, -1, false, 1, 2, 1},
      {"far enough to show the current column whole", 1, 1, true, 4, -1, 3},
  };
  for (const Case& c : cases) {
    Grid g(kSix);
    g.LayOut(300, 200, 3);
    ASSERT_EQ(g.layout.maxScrollColumn, 4);
    g.model.scrollColumn = c.scrollColumn;
    g.model.currentColumn = c.current;
    if (c.hidden >= 0) g.model.columns.GetAt(c.hidden)->show = 0;
    EXPECT_EQ(g.Geometry().ScrollColumnTarget(c.delta, c.showCurrentWhole), c.target) << c.what;
  }

  Grid g(kSix);
  g.LayOut(300, 200, 3);
  // A page: the columns that fill the width beside the fixed part.
  g.model.scrollColumn = 1;
  EXPECT_EQ(g.Geometry().PageRightColumn(), 4);
  g.model.scrollColumn = 4;
  EXPECT_EQ(g.Geometry().PageLeftColumn(), 1);
  g.model.scrollColumn = 3;
  EXPECT_EQ(g.Geometry().PageLeftColumn(), 1);

  // The thumb: the column under it; released at the ends, the first and
  // the last column.
  g.model.scrollColumn = 1;
  const GridScrollRange bar = g.Geometry().HScrollRange(nullptr);
  ASSERT_EQ(std::vector<int>({bar.min, bar.max, bar.page}), std::vector<int>({51, 567, 241}));
  EXPECT_EQ(g.Geometry().ThumbColumn(160, bar, false), 2);
  EXPECT_EQ(g.Geometry().ThumbColumn(160, bar, true), 2);
  EXPECT_EQ(g.Geometry().ThumbColumn(51, bar, false), 1);
  EXPECT_EQ(g.Geometry().ThumbColumn(51, bar, true), 1);
  EXPECT_EQ(g.Geometry().ThumbColumn(327, bar, false), 3);
  EXPECT_EQ(g.Geometry().ThumbColumn(327, bar, true), 5);

  // One wide column scrolls by pixels, up to what it overflows.
  Grid one(u"<C> id=W, width=500 </C>");
  one.view.useOneColumnScroll = true;
  one.LayOut(300, 200, 3);
  ASSERT_TRUE(one.layout.oneColumnMode);
  EXPECT_EQ(one.layout.oneColumnOverflow, 16 + 500 - 296);
  EXPECT_EQ(one.Geometry().ClampPixelOffset(-5), 0);
  EXPECT_EQ(one.Geometry().ClampPixelOffset(100), 100);
  EXPECT_EQ(one.Geometry().ClampPixelOffset(300), 220);
}

TEST(GridGeometry, FocusRowRect) {
  Grid g(kFixedAndThree);
  g.LayOut(400, 200, 3);
  // Row 1 on the second line: from the indicator to the last column's edge.
  const auto r = g.Geometry().FocusRowRect(1, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(std::vector<int>({r->left, r->top, r->right, r->bottom}), std::vector<int>({16, 40, 364, 59}));
  EXPECT_FALSE(g.Geometry().FocusRowRect(0, 1));
  // Past the rows there is no focus row.
  EXPECT_FALSE(g.Geometry().FocusRowRect(3, 3));
}

TEST(GridGeometry, PaintedRects) {
  auto rect = [](const RECT& r) { return std::vector<int>({r.left, r.top, r.right, r.bottom}); };
  // A summary band of 18 at the bottom: 196 - 18 under 20 of header.
  Grid g(kFixedAndThree);
  g.view.viewSummary = 1;
  g.view.summaryHeight = 18;
  g.LayOut(400, 200, 3);
  const GridGeometry geometry = g.Geometry();
  EXPECT_EQ(rect(geometry.IndicatorCellRect(-1)), std::vector<int>({0, 0, 16, 20}));
  EXPECT_EQ(rect(geometry.IndicatorCellRect(-2)), std::vector<int>({0, 178, 16, 196}));
  EXPECT_EQ(rect(geometry.IndicatorCellRect(2)), std::vector<int>({0, 60, 16, 80}));
  // Below the rows, down to the summary band, a row high at least.
  EXPECT_EQ(rect(geometry.EmptyRowRect(3)), std::vector<int>({0, 80, 396, 178}));
  EXPECT_EQ(rect(geometry.EmptyRowRect(8)), std::vector<int>({0, 180, 396, 200}));
  EXPECT_EQ(geometry.ShownRowsBottom(), 80);
  // Right edges: a fixed column's from the indicator, a scrolling one's past
  // the fixed part and the columns scrolled into view.
  EXPECT_EQ(geometry.ColumnRightX(0), 66);
  EXPECT_EQ(geometry.ColumnRightX(2), 266);
  g.model.scrollColumn = 2;
  EXPECT_EQ(g.Geometry().ColumnRightX(2), 166);

  // The focus rectangle of a cell: inside its line bands, less a drop
  // button's width, the first column off a borderless grid's edge.
  g.model.scrollColumn = 1;
  CGridColumn* b = g.model.columns.GetAt(2);
  b->leftlinewidth = 3;
  b->rightline = 1;
  b->rightlinewidth = 2;
  EXPECT_EQ(rect(g.Geometry().FocusCellRect(166, 1, 2, false)), std::vector<int>({169, 40, 264, 59}));
  EXPECT_EQ(rect(g.Geometry().FocusCellRect(166, 1, 2, true)), std::vector<int>({169, 40, 247, 59}));
  g.view.indWidth = 0;
  g.view.borderStyle = 0;
  EXPECT_EQ(rect(g.Geometry().FocusCellRect(0, 0, 0, false)), std::vector<int>({1, 20, 49, 39}));
}

TEST(GridGeometry, CellHitTest) {
  struct Case {
    const char* what;
    int viewSummary;
    int x, y;
    int row, column;
  } cases[] = {
      {"level-1 band over B", 0, 60, 5, -5, 1},
      {"A outside the groups reaches up to the top", 0, 20, 5, -3, 0},
      {"D has no level-2 group", 0, 100, 25, -3, 2},
      {"level-1 band over D", 0, 100, 5, -5, 2},
      {"level-2 band over B", 0, 60, 25, -4, 1},
      {"the indicator's corner", 0, 5, 5, -6, -1},
      {"header right of the columns", 0, 200, 5, -3, -13},
      {"first row", 0, 20, 60, 0, 0},
      {"second row", 0, 20, 85, 1, 0},
      {"past the rows", 0, 20, 125, -11, 0},
      {"the summary at the bottom", 1, 60, 190, -2, 1},
      {"the summary line on top", 2, 60, 60, -1, 1},
      {"the first row under it", 2, 60, 85, 0, 1},
  };
  for (const Case& c : cases) {
    Grid g(kGrouped);
    g.view.viewSummary = c.viewSummary;
    g.view.summaryHeight = 20;
    g.LayOut(400, 200, 3);
    const GridHit hit = g.Geometry().CellHitTest(c.x, c.y);
    EXPECT_EQ(hit.row, c.row) << c.what;
    EXPECT_EQ(hit.column, c.column) << c.what;
  }
}

TEST(GridGeometry, EventHitTest) {
  struct Case {
    const char* what;
    int viewSummary, topRow;
    bool areaReporting;
    int x, y;
    int row;
    const char* text;
  } cases[] = {
      {"level-1 band over B", 0, 0, false, 60, 5, 0, "X1"},
      {"level-2 band over B", 0, 0, false, 60, 25, 0, "G1"},
      {"level-2 band over D shows its level-1 group", 0, 0, false, 100, 25, 0, "X1"},
      {"title over B", 0, 0, false, 60, 45, 0, "B"},
      {"the indicator", 0, 0, false, 5, 70, 1, "__INDICATOR__"},
      {"right of the columns", 0, 0, false, 200, 70, 1, ""},
      {"past the rows", 0, 8, false, 20, 150, -1, "A"},
      {"scrolled rows", 0, 4, false, 20, 85, 6, "A"},
      {"summary on top, at the first row", 2, 0, false, 20, 65, -2, "A"},
      {"summary on top gives the row above", 2, 5, false, 20, 65, 5, "A"},
      {"summary on top in area-reporting mode", 2, 5, true, 20, 65, -2, "A"},
      {"the row under the summary on top", 2, 5, false, 20, 85, 6, "A"},
  };
  for (const Case& c : cases) {
    Grid g(kGrouped);
    g.view.viewSummary = c.viewSummary;
    g.view.summaryHeight = 20;
    g.view.areaReporting = c.areaReporting;
    g.view.topRow = c.topRow;
    g.LayOut(400, 200, 10);
    const GridEventHit hit = g.Geometry().EventHitTest(c.x, c.y);
    EXPECT_EQ(hit.row, c.row) << c.what;
    EXPECT_EQ(folio::core::Utf16ToUtf8(hit.text), c.text) << c.what;
  }
}

}  // namespace
