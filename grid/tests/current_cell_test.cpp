// Moving the current cell over a small grid that records what it is asked:
// the page may refuse to leave an editable cell, the data set may refuse
// the row (the cell goes back and the edit ends), and rows and columns
// scroll into view as far as they must.
#include "grid/input/current_cell.h"

#include <gtest/gtest.h>

#include "fake_input_host.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

TEST(CurrentCellTest, AMoveAsksThePageAndTheDataSetAndGoesBackWhenEitherRefuses) {
  struct Case {
    const char* what;
    bool editable;
    bool refuseColumn;
    bool refuseRow;
    int toRow;
    int toColumn;
    bool moved;
    int row;
    int column;
    Log log;
  };
  const Case cases[] = {
      {"a row", false, false, false, 3, 1, true, 3, 1, {"position 3"}},
      {"a column in the row", false, false, false, 2, 0, true, 2, 0, {}},
      {"the cell it is on", true, true, false, 2, 2, true, 2, 2, {}},
      {"a column out of range keeps the column", false, false, false, 2, 9, true, 2, 2, {}},
      {"an editable cell asks first", true, false, false, 3, 1, true, 3, 1, {"CanColumnPosChange(3,C)", "position 3"}},
      {"the page refuses", true, true, false, 3, 1, false, 2, 2, {"CanColumnPosChange(3,C)"}},
      {"the data set refuses", false, false, true, 3, 1, false, 2, 2, {"position 3", "commit 1", "repaint"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    grid.At(2, 2);
    grid.switches.selection.editable = c.editable;
    grid.refuseColumnChange = c.refuseColumn;
    grid.refuseRowPosition = c.refuseRow;
    CurrentCell cell(grid, grid.scroller);
    EXPECT_EQ(cell.Move(c.toRow, c.toColumn), c.moved);
    EXPECT_EQ(grid.scroller.CurrentRow(), c.row);
    EXPECT_EQ(grid.model.currentColumn, c.column);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(CurrentCellTest, ARowScrollsIntoViewByAsLittleAsItTakes) {
  // Four whole rows show; the top row is 5.
  struct Case {
    int row;
    bool scrolled;
    Log log;
  };
  const Case cases[] = {
      {-1, false, {}},
      {5, false, {}},
      {8, false, {}},
      {9, true, {"scroll rows 1", "vbar"}},
      {12, true, {"scroll rows 4", "vbar"}},
      {2, true, {"scroll rows -3", "vbar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    InputGrid grid;
    grid.scroller.SetTopRow(5);
    CurrentCell cell(grid, grid.scroller);
    EXPECT_EQ(cell.ShowRow(c.row), c.scrolled);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(CurrentCellTest, AClickedColumnCutOffOnTheRightBecomesTheFirstScrollableOne) {
  // A 150-pixel window shows A whole (16..76), B whole (76..136) and C cut off.
  InputGrid grid;
  grid.scroller.Layout().clientWidth = 150;
  CurrentCell cell(grid, grid.scroller);
  cell.ShowColumn(1, false);
  EXPECT_EQ(grid.log, Log{});
  cell.ShowColumn(2, false);
  EXPECT_EQ(grid.log, (Log{"scroll 2", "hbar"}));
  EXPECT_FALSE(cell.MovingRight());
  // Left of the scroll position: back to it.
  grid.model.scrollColumn = 3;
  grid.log.clear();
  cell.ShowColumn(1, false);
  EXPECT_EQ(grid.log, (Log{"scroll -2", "hbar"}));
  // A fixed column always shows.
  grid.model.fixedColumnCount = 2;
  grid.log.clear();
  cell.ShowColumn(1, false);
  EXPECT_EQ(grid.log, Log{});
}

TEST(CurrentCellTest, AScriptMovesToANamedColumnOfTheRowAndEditsAgain) {
  // The current cell is row 2's C under top row 1, the editor open on it
  // when editable; A is hidden, B and C show whole in 180 pixels and D is
  // cut off (16 + 3 * 60 = 196).
  struct Case {
    const char* what;
    const char16_t* id;
    bool editable;
    bool allShowEdit;
    bool refuse;
    bool colIdAdjust;
    int column;
    int blockStart;
    Log log;
  };
  const Case cases[] = {
      {"an unknown column edits the cell again", u"x", true, false, false, false, 2, 2, {"repaint rows 1,1,1", "edit"}},
      {"the current column only repaints", u"c", false, false, false, false, 2, 2, {"repaint rows 1,1,1"}},
      {"a hidden column", u"A", false, false, false, false, 2, 2, {"repaint rows 1,1,1"}},
      {"letter case is ignored",
       u"b",
       true,
       false,
       false,
       false,
       1,
       1,
       {"commit 0", "CanColumnPosChange(3,C)", "repaint rows 1,1,1", "OnColumnPosChanged(3,C)"}},
      {"the page refuses", u"B", true, true, true, false, 2, 2, {"commit 0", "CanColumnPosChange(3,C)", "edit"}},
      {"a column cut off scrolls in",
       u"D",
       true,
       true,
       false,
       true,
       3,
       3,
       {"commit 0", "CanColumnPosChange(3,C)", "scroll 3", "hbar", "OnColumnPosChanged(3,D)", "edit"}},
      {"a cell that is not editable asks nothing", u"D", false, false, false, false, 3, 2, {"scroll 3", "hbar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    grid.scroller.Layout().clientWidth = 180;
    grid.scroller.SetTopRow(1);
    grid.At(2, 2);
    grid.model.columns.GetAt(0)->show = 0;
    if (c.editable) {
      grid.Editable();
      grid.editing = true;
      grid.switches.selection.blockSelect = true;
    }
    grid.switches.allShowEdit = c.allShowEdit;
    grid.switches.colIdAdjust = c.colIdAdjust;
    grid.refuseColumnChange = c.refuse;
    CurrentCell(grid, grid.scroller).MoveToColumn(c.id);
    EXPECT_EQ(grid.model.currentColumn, c.column);
    EXPECT_EQ(grid.selection.Block().startColumn, c.blockStart);
    EXPECT_EQ(grid.log, c.log);
  }
}

}  // namespace
}  // namespace folio::grid
