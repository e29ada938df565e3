// A selection grown by the dragged pointer over a small grid that records
// what it is asked: the row a point stands for, the block's end following
// the pointer, the dragged run of rows, and the scrolling timer running
// only while the pointer is outside the body.
#include "grid/input/selection_drag.h"

#include <gtest/gtest.h>

#include "fake_input_host.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

// The body begins at y 20, rows are 20 pixels high and four fit; twenty
// rows, the fifth (4) first shown.
TEST(SelectionDragTest, APointStandsForARowShownWithinTheRows) {
  struct Case {
    int y;
    int viewSummary;
    int rowCount;
    int row;
  };
  const Case cases[] = {
      {-30, 0, 20, 4},                                   // above the body: the first row shown
      {25, 0, 20, 4},  {65, 0, 20, 6}, {500, 0, 20, 7},  // below: the last whole row shown
      {45, 2, 20, 4},                                    // the summary line on top takes the first line
      {25, 2, 20, 4},  {500, 0, 6, 5},                   // never past the last row
      {25, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "y " << c.y << " summary " << c.viewSummary << " rows " << c.rowCount);
    InputGrid grid;
    grid.scroller.SetTopRow(4);
    grid.view.viewSummary = c.viewSummary;
    grid.scroller.SetRowCount(c.rowCount);
    SelectionDrag drag(grid, grid.scroller);
    EXPECT_EQ(drag.RowAt(c.y), c.row);
  }
}

TEST(SelectionDragTest, TheBlockFollowsThePointerAndTheTimerRunsOutsideOnly) {
  InputGrid grid;
  grid.At(5, 0);
  grid.scroller.SetTopRow(4);
  SelectionDrag drag(grid, grid.scroller);
  // Onto C (x 136..196) of the third row shown.
  drag.ExtendBlockTo(150, 65);
  EXPECT_EQ(grid.selection.Block().endRow, 6);
  EXPECT_EQ(grid.selection.Block().endColumn, 2);
  EXPECT_FALSE(drag.TimerOn());
  EXPECT_EQ(grid.log, (Log{"repaint"}));
  // Where it is already: nothing repaints.
  drag.ExtendBlockTo(160, 70);
  EXPECT_EQ(grid.log.size(), 1u);
  // Below the body and right of the columns: the last whole row shown, the
  // last column, and the timer runs.
  drag.ExtendBlockTo(900, 500);
  EXPECT_EQ(grid.selection.Block().endRow, 7);
  EXPECT_EQ(grid.selection.Block().endColumn, 3);
  EXPECT_TRUE(drag.TimerOn());
  drag.ExtendBlockTo(150, 65);
  EXPECT_FALSE(drag.TimerOn());
  drag.ExtendBlockTo(150, 500);
  drag.End();
  EXPECT_FALSE(drag.TimerOn());
}

TEST(SelectionDragTest, TheDraggedRunOfRowsFollowsThePointer) {
  InputGrid grid;
  grid.switches.selection.multiRowSelect = true;
  grid.switches.selection.dragRows = true;
  grid.At(5, 0);
  grid.scroller.SetTopRow(4);
  CellPress press;
  press.row = 5;
  press.rowMoved = true;
  grid.selection.BeginPress(true);
  grid.selection.ApplyPress(grid.switches.selection, press, 5, 0, 4);
  SelectionDrag drag(grid, grid.scroller);
  drag.ExtendRows(40, 85);
  EXPECT_TRUE(grid.selection.DraggingRows());
  EXPECT_EQ(grid.selection.DragEnd(), 7);
  EXPECT_EQ(grid.log, (Log{"repaint"}));
  // The same row again: nothing.
  drag.ExtendRows(40, 90);
  EXPECT_EQ(grid.log.size(), 1u);
  drag.End();
  EXPECT_FALSE(grid.selection.DraggingRows());
}

}  // namespace
}  // namespace folio::grid
