// The header under the mouse over a small grid that records what it is
// asked: a title's click sorts (one column at a time or several), a
// divider's drag resizes its column from where it was taken, a divider's
// double click fits the columns, the header check box is ticked, and a
// header dragged moves its column.
#include "grid/input/header_mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_input_host.h"
#include "grid/input/header_drag.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

// Column A spans x 16..76, B 76..136, C 136..196, D 196..256; the header
// is y 0..20.
constexpr int kHeaderY = 10;

void Click(HeaderMouse& header, InputGrid& grid, int x, int y) {
  grid.pressPoint = POINT{x, y};
  header.Press(x, y, u"text");
  header.Release(x, y);
}

TEST(HeaderMouseTest, ATitleClickSortsByItsColumnAndAgainTheOtherWay) {
  struct Case {
    const char* what;
    int sortMarkMode;
    int descendSortView;
    int sortable;
    std::vector<std::string> changes;
    Log log;
  };
  const Case cases[] = {
      {"sortable",
       1,
       0,
       1,
       {"put_SortExpr(B)", "Sort()", "put_SortExpr(-B)", "Sort()", "put_SortExpr(A)", "Sort()"},
       {"OnClick(0,text)", "repaint with header", "OnSort(B,1)", "OnClick(0,text)", "repaint with header",
        "OnSort(-B,2)", "OnClick(0,text)", "repaint with header", "OnSort(A,1)"}},
      {"descending first",
       2,
       1,
       1,
       {"put_SortExpr(-B)", "Sort()", "put_SortExpr(B)", "Sort()", "put_SortExpr(-A)", "Sort()"},
       {"OnClick(0,text)", "repaint with header", "OnSort(-B,2)", "OnClick(0,text)", "repaint with header",
        "OnSort(B,1)", "OnClick(0,text)", "repaint with header", "OnSort(-A,2)"}},
      {"sort marks off", 0, 0, 1, {}, {"OnClick(0,text)", "OnClick(0,text)", "OnClick(0,text)"}},
      {"columns not sortable", 1, 0, 0, {}, {"OnClick(0,text)", "OnClick(0,text)", "OnClick(0,text)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    grid.switches.sortMarkMode = c.sortMarkMode;
    grid.switches.descendSortView = c.descendSortView;
    for (int i = 0; i < grid.model.columns.GetCount(); ++i) grid.model.columns.GetAt(i)->sort = c.sortable;
    HeaderDrag drag(grid, grid.scroller);
    HeaderMouse header(grid, grid.scroller, drag);
    Click(header, grid, 100, kHeaderY);
    Click(header, grid, 100, kHeaderY);
    Click(header, grid, 40, kHeaderY);
    EXPECT_EQ(grid.dataSet->changes, c.changes);
    EXPECT_EQ(grid.log, c.log);
    if (!c.changes.empty()) EXPECT_EQ(grid.model.sortColumn, 0);
  }
}

TEST(HeaderMouseTest, NoSortWhenThePointerMovedOrOnADivider) {
  InputGrid grid;
  grid.switches.sortMarkMode = 1;
  grid.model.columns.GetAt(1)->sort = 1;
  HeaderDrag drag(grid, grid.scroller);
  HeaderMouse header(grid, grid.scroller, drag);
  // Released three pixels away from the press.
  grid.pressPoint = POINT{100, kHeaderY};
  header.Press(100, kHeaderY, u"B");
  header.Release(103, kHeaderY);
  // Released on B's right divider (without ColSizing the press did not
  // start a resize).
  Click(header, grid, 134, kHeaderY);
  EXPECT_TRUE(grid.dataSet->changes.empty());
}

TEST(HeaderMouseTest, MultiSortCyclesEachColumnAndSortsByAllOfThem) {
  InputGrid grid;
  grid.switches.sortMarkMode = 1;
  grid.switches.multiSort = true;
  for (int i = 0; i < grid.model.columns.GetCount(); ++i) grid.model.columns.GetAt(i)->sort = 1;
  HeaderDrag drag(grid, grid.scroller);
  HeaderMouse header(grid, grid.scroller, drag);
  Click(header, grid, 40, kHeaderY);   // A ascending
  Click(header, grid, 100, kHeaderY);  // B ascending
  Click(header, grid, 100, kHeaderY);  // B descending
  Click(header, grid, 100, kHeaderY);  // B off
  Click(header, grid, 40, kHeaderY);   // A descending
  Click(header, grid, 40, kHeaderY);   // A off: nothing to sort by
  EXPECT_EQ(grid.dataSet->changes,
            (std::vector<std::string>{"put_SortExpr(+A)", "Sort()", "put_SortExpr(+A+B)", "Sort()",
                                      "put_SortExpr(+A-B)", "Sort()", "put_SortExpr(+A)", "Sort()", "put_SortExpr(-A)",
                                      "Sort()", "put_SortExpr()"}));
  // The data set is told with Redraw off; the grid lays itself out after.
  EXPECT_EQ((Log(grid.log.begin(), grid.log.begin() + 5)),
            (Log{"OnClick(0,text)", "hold redraw", "redraw", "layout", "OnSort(A,1)"}));
  EXPECT_EQ(grid.log.back(), "OnSort(A,0)");
}

TEST(HeaderMouseTest, ADividerDragResizesItsColumnFromWhereItWasTaken) {
  InputGrid grid;
  grid.switches.colSizing = true;
  HeaderDrag drag(grid, grid.scroller);
  HeaderMouse header(grid, grid.scroller, drag);
  // Taken two pixels left of A's right edge (76): the edge keeps that
  // distance from the pointer.
  grid.pressPoint = POINT{74, kHeaderY};
  header.Press(74, kHeaderY, u"A");
  EXPECT_TRUE(header.Resizing());
  header.TrackResize(90);
  header.Release(100, kHeaderY);
  EXPECT_FALSE(header.Resizing());
  EXPECT_EQ(grid.log, (Log{"line 76", "line 76", "line 92", "line 92", "user resized", "size 0 76->102",
                           "OnColSizing(0,76,102)"}));
  EXPECT_EQ(header.ResizeLineX(), -1);
  EXPECT_TRUE(grid.dataSet->changes.empty());

  // A fixed column's divider is not taken without FixSizing: the press is
  // a click.
  grid.log.clear();
  grid.model.fixedColumnCount = 1;
  grid.pressPoint = POINT{76, kHeaderY};
  header.Press(76, kHeaderY, u"A");
  EXPECT_FALSE(header.Resizing());
  EXPECT_EQ(grid.log, (Log{"OnClick(0,A)"}));
  grid.switches.fixSizing = true;
  header.Press(76, kHeaderY, u"A");
  EXPECT_TRUE(header.Resizing());
  // Released where it was taken: no new width.
  grid.log.clear();
  header.Release(76, kHeaderY);
  EXPECT_EQ(grid.log, (Log{"line 76", "user resized"}));
}

TEST(HeaderMouseTest, ADividerDoubleClickFitsTheColumnsAndReportsIt) {
  InputGrid grid;
  grid.switches.colSizing = true;
  grid.switches.autoResizing = true;
  grid.switches.autoResizingWithHeader = true;
  HeaderDrag drag(grid, grid.scroller);
  HeaderMouse header(grid, grid.scroller, drag);
  EXPECT_TRUE(header.DoubleClick(135, kHeaderY, u"B"));
  EXPECT_TRUE(header.DividerDoubleClicked());
  EXPECT_EQ(grid.model.columns.GetAt(1)->width, 41);
  EXPECT_EQ(grid.log, (Log{"fit 1 summary header", "OnColSizing(1,60,41)", "layout", "OnDblClick(0,NULL)",
                           "OnLButtonDblClk(0,,135,10)"}));

  // Every column but the fixed ones, and one event for all; B ends at
  // 117 now.
  grid.log.clear();
  grid.switches.autoResizingAllCol = true;
  grid.switches.autoResizingWithHeader = false;
  grid.model.fixedColumnCount = 1;
  EXPECT_TRUE(header.DoubleClick(117, kHeaderY, u"B"));
  EXPECT_EQ(grid.log, (Log{"fit 1 summary", "OnColSizing(1,41,41)", "fit 2 summary", "OnColSizing(2,60,42)",
                           "fit 3 summary", "OnColSizing(3,60,43)", "layout", "OnAllColSizing(3)"}));

  // Off a divider (C spans 117..159 now) it is the header's double click.
  grid.log.clear();
  EXPECT_FALSE(header.DoubleClick(140, kHeaderY, u"C"));
  EXPECT_EQ(grid.log, (Log{"OnDblClick(0,C)"}));
}

TEST(HeaderMouseTest, TheHeaderCheckBoxTicksOnReleaseInAnEditableGrid) {
  InputGrid grid;
  grid.switches.sortMarkMode = 1;
  CGridColumn* b = grid.model.columns.GetAt(1);
  b->sort = 1;
  b->headcheckshow = 1;
  // B's box: 3 pixels in from its left edge, 15 pixels high in the middle
  // of the header.
  HeaderDrag drag(grid, grid.scroller);
  HeaderMouse header(grid, grid.scroller, drag);
  Click(header, grid, 85, kHeaderY);
  // Not editable: the press on the box is a title's click.
  EXPECT_EQ(b->headcheck, 0);
  EXPECT_EQ(grid.dataSet->changes.size(), 2u);

  grid.Editable();
  grid.log.clear();
  Click(header, grid, 85, kHeaderY);
  EXPECT_EQ(b->headcheck, 1);
  EXPECT_EQ(grid.log,
            (Log{"OnClick(0,text)", "hold redraw", "repaint rows 1,0,0", "redraw", "OnHeadCheckClick(1,B,true)"}));
  // A box that may not be changed reports its state as it is.
  b->headcheckenable = 0;
  grid.log.clear();
  Click(header, grid, 85, kHeaderY);
  EXPECT_EQ(b->headcheck, 1);
  EXPECT_EQ(grid.log.back(), "OnHeadCheckClick(1,B,true)");
  // Released off the box: nothing.
  b->headcheckenable = 1;
  grid.log.clear();
  grid.pressPoint = POINT{85, kHeaderY};
  header.Press(85, kHeaderY, u"B");
  header.Release(120, kHeaderY);
  EXPECT_EQ(grid.log, (Log{"OnClick(0,B)"}));
  EXPECT_EQ(grid.dataSet->changes.size(), 2u);
}

std::string ColumnOrder(const CGridModel& model) {
  std::string order;
  for (int c = 0; c < model.columns.GetCount(); ++c) order += core::Utf16ToUtf8(model.columns.GetAt(c)->id);
  return order;
}

TEST(HeaderMouseTest, AHeaderDraggedPastItsNeighbourMovesItsColumnThere) {
  InputGrid grid;
  grid.model.sortColumn = 1;
  HeaderDrag drag(grid, grid.scroller);
  HeaderMouse header(grid, grid.scroller, drag);
  // B taken by its title and dragged onto the right half of C.
  grid.pressPoint = POINT{100, kHeaderY};
  header.Press(100, kHeaderY, u"B");
  drag.Start(105, kHeaderY);
  ASSERT_TRUE(drag.Dragging());
  drag.Track(180, kHeaderY);
  EXPECT_EQ(drag.DropTarget(), 3);
  grid.log.clear();
  header.Release(180, kHeaderY);
  EXPECT_FALSE(drag.Dragging());
  EXPECT_EQ(ColumnOrder(grid.model), "ACBD");
  // Not a click: nothing sorts.
  EXPECT_TRUE(grid.dataSet->changes.empty());
  EXPECT_EQ(grid.log, (Log{"columns moved, sorted B", "OnColIndexChanged(1,3)"}));

  // Released well below the header the drag is given up.
  grid.pressPoint = POINT{40, kHeaderY};
  header.Press(40, kHeaderY, u"A");
  drag.Start(45, kHeaderY);
  drag.Track(180, kHeaderY);
  grid.log.clear();
  header.Release(180, 60);
  EXPECT_FALSE(drag.Dragging());
  EXPECT_EQ(ColumnOrder(grid.model), "ACBD");
  EXPECT_EQ(grid.log, (Log{"repaint rows 1,0,0"}));

  // The fixed columns do not move, nor does a column before them.
  grid.model.fixedColumnCount = 1;
  grid.scroller.Layout().fixedWidth = 60;
  drag.Start(40, kHeaderY);
  EXPECT_FALSE(drag.Dragging());
  grid.model.firstScrollColumn = 2;
  drag.Start(100, kHeaderY);
  EXPECT_FALSE(drag.Dragging());
}

}  // namespace
}  // namespace folio::grid
