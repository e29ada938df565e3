// Fitting columns to their texts by script over a small grid that records
// what it is asked: which columns are measured, in what order the events
// come, and what the layout does after.
#include "grid/input/column_fit.h"

#include <gtest/gtest.h>

#include "fake_input_host.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

TEST(ColumnFitTest, AllColumnsFitOrGoBackToTheirFormatAndReportIt) {
  // A is fixed, B hidden: C and D are treated; the fake fits a column to
  // 40 pixels plus its index and its format says 50.
  struct Case {
    const char* what;
    bool fit;
    bool fixSizing;
    bool hScrollShown;
    int widthA;
    int widthD;
    Log log;
  };
  const Case cases[] = {
      {"fitted",
       true,
       false,
       false,
       60,
       43,
       {"fit 2 summary", "OnColSizing(2,60,42)", "fit 3 summary", "OnColSizing(3,60,43)", "recalc", "repaint",
        "OnAllColSizing(2)"}},
      {"the fixed ones too, under a scroll bar",
       true,
       true,
       true,
       40,
       43,
       {"fit 0 summary", "OnColSizing(0,60,40)", "fit 2 summary", "OnColSizing(2,60,42)", "fit 3 summary",
        "OnColSizing(3,60,43)", "recalc", "hbar", "repaint", "OnAllColSizing(3)"}},
      {"back to the format",
       false,
       false,
       false,
       60,
       50,
       {"OnColSizing(2,60,50)", "OnColSizing(3,60,50)", "recalc", "repaint", "OnAllColSizing(2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    for (int i = 0; i < grid.model.columns.GetCount(); ++i) grid.model.columns.GetAt(i)->formatwidth = 50;
    grid.model.columns.GetAt(0)->fixed = 1;
    grid.model.fixedColumnCount = 1;
    grid.model.columns.GetAt(1)->show = 0;
    grid.switches.fixSizing = c.fixSizing;
    grid.scroller.Layout().hScrollShown = c.hScrollShown;
    FitAllColumns(grid, grid.scroller, c.fit);
    EXPECT_EQ(grid.model.columns.GetAt(0)->width, c.widthA);
    EXPECT_EQ(grid.model.columns.GetAt(1)->width, 60);
    EXPECT_EQ(grid.model.columns.GetAt(3)->width, c.widthD);
    EXPECT_EQ(grid.log, c.log);
  }
  // Without a data set nothing changes.
  InputGrid unbound;
  unbound.dataSet = nullptr;
  FitAllColumns(unbound, unbound.scroller, true);
  EXPECT_EQ(unbound.log, Log{});
}

TEST(ColumnFitTest, NamedColumnsFitQuietlyFromTheScrollPositionOn) {
  InputGrid grid;
  grid.model.scrollColumn = 1;
  grid.model.firstScrollColumn = 0;
  grid.model.currentColumn = 3;
  // A lies left of the scroll position; letter case is ignored.
  FitNamedColumns(grid, u"a;d;B");
  EXPECT_EQ(grid.log, (Log{"fit 3 header", "fit 1 header", "recalc", "bars", "repaint"}));
  EXPECT_EQ(grid.model.columns.GetAt(0)->width, 60);
  EXPECT_EQ(grid.model.columns.GetAt(1)->width, 41);
  EXPECT_EQ(grid.model.scrollColumn, 0);
  EXPECT_EQ(grid.model.currentColumn, 0);
  // No names: every column from the scroll position on.
  grid.log.clear();
  grid.model.scrollColumn = 2;
  FitNamedColumns(grid, u"");
  EXPECT_EQ(grid.log, (Log{"fit 2 header", "fit 3 header", "recalc", "bars", "repaint"}));
}

}  // namespace
}  // namespace folio::grid
