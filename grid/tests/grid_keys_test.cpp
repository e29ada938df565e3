// The keyboard handler over a small grid that records what it is asked:
// which keystrokes the accelerator filter keeps, turns into others or
// hands on, and what Enter, Space, the row keys, the column keys and Tab
// do to the current cell and the editor, with the events in their order.
#include "grid/input/grid_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_input_host.h"
#include "grid/input/key_navigation.h"
#include "win/input.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

MSG KeyMessage(UINT message, WPARAM key) {
  MSG msg{};
  msg.message = message;
  msg.wParam = key;
  return msg;
}

TEST(GridKeysTest, AcceleratorFilterKeepsTurnsOrHandsOnKeys) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    bool editable, editing, multiCellBlock, tabToss;
    LONG translateKeyDown;
    SHORT targetEnterKey;
    bool targetEnterKeySet;
    int column;
    int handled;
    WPARAM keyAfter;
    Log log;
  };
  const Case cases[] = {
      {"key up fires OnKeyUp", WM_KEYUP, 'X', false, false, false, true, 0, 0, false, 0, 1, 'X', {"OnKeyUp(4,A,88)"}},
      {"key up while editing is the editor's", WM_KEYUP, 'X', true, true, false, true, 0, 0, false, 0, 2, 'X', {}},
      {"Tab up is nobody's", WM_KEYUP, VK_TAB, false, false, false, true, 0, 0, false, 0, 0, VK_TAB, {}},
      {"a typed key starts the edit on the current cell",
       WM_KEYDOWN,
       'X',
       true,
       false,
       true,
       true,
       0,
       0,
       false,
       0,
       0,
       'X',
       {"collapse", "edit"}},
      {"a typed key in a grid that is not editable",
       WM_KEYDOWN,
       'X',
       false,
       false,
       false,
       true,
       0,
       0,
       false,
       0,
       0,
       'X',
       {}},
      {"Tab with a cell to go to", WM_KEYDOWN, VK_TAB, true, false, false, true, 0, 0, false, 0, 0, kNextCellKey, {}},
      {"Tab on a grid that is not editable",
       WM_KEYDOWN,
       VK_TAB,
       false,
       false,
       false,
       true,
       0,
       0,
       false,
       0,
       0,
       VK_TAB,
       {}},
      {"Enter as Tab", WM_KEYDOWN, VK_RETURN, true, false, false, true, 1, 0, false, 0, 0, kNextCellKey, {}},
      {"Enter on a list column goes to the window",
       WM_KEYDOWN,
       VK_RETURN,
       true,
       false,
       true,
       true,
       0,
       0,
       false,
       2,
       2,
       VK_RETURN,
       {"collapse"}},
      {"Enter on a list column once TargetEnterkey is set",
       WM_KEYDOWN,
       VK_RETURN,
       true,
       false,
       false,
       true,
       0,
       1,
       true,
       2,
       0,
       VK_RETURN,
       {}},
      {"Enter with TargetEnterkey 2",
       WM_KEYDOWN,
       VK_RETURN,
       false,
       false,
       false,
       true,
       0,
       2,
       true,
       0,
       2,
       VK_RETURN,
       {}},
      {"a row key collapses a block",
       WM_KEYDOWN,
       VK_NEXT,
       false,
       false,
       true,
       true,
       0,
       0,
       false,
       0,
       2,
       VK_NEXT,
       {"collapse", "repaint"}},
      {"a row key on a single cell", WM_KEYDOWN, VK_DOWN, false, false, false, true, 0, 0, false, 0, 2, VK_DOWN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    if (c.editable) grid.Editable();
    grid.editing = c.editing;
    grid.switches.tabToss = c.tabToss;
    grid.switches.translateKeyDown = c.translateKeyDown;
    grid.switches.targetEnterKey = c.targetEnterKey;
    grid.switches.targetEnterKeySet = c.targetEnterKeySet;
    grid.At(3, c.column);
    if (c.multiCellBlock) grid.selection.Block().endRow = 5;
    GridKeys keys(grid, grid.scroller);
    MSG msg = KeyMessage(c.message, c.key);
    EXPECT_EQ(keys.FilterAccelerator(msg), c.handled);
    EXPECT_EQ(msg.wParam, c.keyAfter);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(GridKeysTest, TabPastTheLastEditableCellLeavesTheGridUnlessTabTossIsOff) {
  InputGrid grid;
  grid.Editable();
  grid.At(19, 3);
  GridKeys keys(grid, grid.scroller);
  MSG msg = KeyMessage(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(keys.FilterAccelerator(msg), 0);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_FALSE(keys.TabIndexChanged());

  grid.switches.tabToss = false;
  msg = KeyMessage(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(keys.FilterAccelerator(msg), 0);
  EXPECT_EQ(msg.wParam, kNextCellKey);
  EXPECT_FALSE(keys.TabIndexChanged());

  grid.At(5, 0);
  msg = KeyMessage(WM_KEYDOWN, VK_TAB);
  keys.FilterAccelerator(msg);
  EXPECT_TRUE(keys.TabIndexChanged());
  // Enter taken as Tab is reported until the next key down.
  EXPECT_EQ(keys.TranslatedKeyDown(), VARIANT_FALSE);
  grid.switches.translateKeyDown = 1;
  msg = KeyMessage(WM_KEYDOWN, VK_RETURN);
  keys.FilterAccelerator(msg);
  EXPECT_EQ(keys.TranslatedKeyDown(), VARIANT_TRUE);
  msg = KeyMessage(WM_KEYDOWN, VK_DOWN);
  keys.FilterAccelerator(msg);
  EXPECT_EQ(keys.TranslatedKeyDown(), VARIANT_FALSE);
}

TEST(GridKeysTest, EnterAndSpaceActOnTheCurrentCellBeforeOnKeyPress) {
  struct Case {
    const char* what;
    WPARAM key;
    bool editable, editing;
    int column;
    SHORT targetEnterKey;
    Log log;
  };
  const Case cases[] = {
      {"Enter on a grid that is not editable", VK_RETURN, false, false, 0, 0, {"OnReturn(3,A)", "OnKeyPress(13)"}},
      {"Enter kept by TargetEnterkey 1", VK_RETURN, false, false, 0, 1, {}},
      {"Enter starts an edit", VK_RETURN, true, false, 0, 0, {"edit", "OnKeyPress(13)"}},
      {"Enter ends an edit", VK_RETURN, true, true, 0, 0, {"commit 1", "OnKeyPress(13)"}},
      {"Enter ends a pop-up column's edit and opens the pop-up",
       VK_RETURN,
       true,
       true,
       3,
       0,
       {"commit 1", "popup", "OnKeyPress(13)"}},
      {"Enter ticks a check box", VK_RETURN, true, false, 1, 0, {"toggle 2,1", "OnKeyPress(13)"}},
      {"Enter opens a combo column's list", VK_RETURN, true, false, 2, 0, {"list", "OnKeyPress(13)"}},
      {"Space ticks a check box",
       VK_SPACE,
       true,
       false,
       1,
       0,
       {"toggle 2,1", "OnCheckClick(3,B,true)", "OnKeyPress(32)"}},
      {"Space on a text cell", VK_SPACE, true, false, 0, 0, {"OnKeyPress(32)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    if (c.editable) grid.Editable();
    grid.editing = c.editing;
    grid.switches.targetEnterKey = c.targetEnterKey;
    grid.At(2, c.column);
    GridKeys keys(grid, grid.scroller);
    keys.OnKeyDown(c.key);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(GridKeysTest, RowKeysEndTheEditMoveAndReportTheEdges) {
  struct Case {
    const char* what;
    WPARAM key;
    int row;
    bool editing, allShowEdit, refuseMove;
    Log log;
  };
  const Case cases[] = {
      {"Down on the last row", VK_DOWN, 19, true, false, false, {"commit 1", "OnLastDown()", "OnKeyPress(40)"}},
      {"Up on the first row", VK_UP, 0, false, false, false, {"commit 1", "OnFirstUp()", "OnKeyPress(38)"}},
      {"Page Down",
       VK_NEXT,
       5,
       false,
       false,
       false,
       {"commit 1", "move 9", "show row 9", "repaint", "OnColumnPosChanged", "OnKeyPress(34)"}},
      {"Down with every cell shown in its editor",
       VK_DOWN,
       5,
       true,
       true,
       false,
       {"commit 1", "move 6", "show row 6", "repaint", "OnColumnPosChanged", "edit", "OnKeyPress(40)"}},
      {"Down refused", VK_DOWN, 5, true, false, true, {"commit 1", "move 6", "OnKeyPress(40)"}},
      {"Home on the first row", VK_HOME, 0, false, false, false, {"OnKeyPress(36)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    grid.Editable();
    grid.editing = c.editing;
    grid.switches.allShowEdit = c.allShowEdit;
    grid.refuseMove = c.refuseMove;
    grid.At(c.row, 0);
    GridKeys keys(grid, grid.scroller);
    keys.OnKeyDown(c.key);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(GridKeysTest, ColumnKeysMoveTheCellOrScrollARowGrid) {
  InputGrid grid;
  grid.At(2, 0);
  GridKeys keys(grid, grid.scroller);
  // Rows only: the columns scroll, the current column stays.
  keys.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(grid.log, (Log{"scroll 1", "hbar", "OnKeyPress(39)"}));
  EXPECT_EQ(grid.model.currentColumn, 0);

  grid.Editable();
  grid.log.clear();
  grid.editing = true;
  keys.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(3,A)", "marks", "collapse", "show column 1", "repaint",
                           "OnColumnPosChanged", "edit again", "OnKeyPress(39)"}));
  EXPECT_EQ(grid.model.currentColumn, 1);

  // The page keeps the cell: the edit comes back on it.
  grid.log.clear();
  grid.refuseColumnChange = true;
  keys.OnKeyDown(VK_LEFT);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(3,B)", "edit again", "OnKeyPress(37)"}));
  EXPECT_EQ(grid.model.currentColumn, 1);
}

TEST(GridKeysTest, NextCellKeyGoesToTheNextEditableCellAcrossRows) {
  InputGrid grid;
  grid.Editable();
  grid.switches.allShowEdit = true;
  grid.locked = {{4, 0}, {4, 1}};
  grid.At(3, 3);
  GridKeys keys(grid, grid.scroller);
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(4,D)", "position 4", "marks", "show row 4", "show column 2",
                           "repaint", "OnColumnPosChanged", "edit", "OnKeyPress(255)"}));
  EXPECT_EQ(grid.scroller.CurrentRow(), 4);
  EXPECT_EQ(grid.model.currentColumn, 2);

  // The data set keeps its row: the cell stays where it was.
  grid.log.clear();
  grid.refuseRowPosition = true;
  grid.At(4, 3);
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(5,D)", "position 5", "repaint", "OnKeyPress(255)"}));
  EXPECT_EQ(grid.scroller.CurrentRow(), 4);
  EXPECT_EQ(grid.model.currentColumn, 3);

  // With the Tab key turned off, the next Tab may stay on the current
  // cell, and turns it on again.
  grid.log.clear();
  grid.refuseRowPosition = false;
  grid.At(5, 0);
  keys.EnableTabKey(VARIANT_FALSE);
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "OnKeyPress(255)"}));
  grid.log.clear();
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(6,A)", "show row 5", "show column 1", "repaint",
                           "OnColumnPosChanged", "edit", "OnKeyPress(255)"}));
}

}  // namespace
}  // namespace folio::grid
