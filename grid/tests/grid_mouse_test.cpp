// The mouse over a small grid that records what it is asked: a press moves
// the current cell and fires its events in order (or leaves everything
// where it was when the move is refused), a check-box cell flips, a combo
// cell opens its list, a double click starts or ends the edit, a right
// press on a divider fixes the columns and frees them again.
#include "grid/input/grid_mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bstr.h"
#include "fake_input_host.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

// Column A spans x 16..76, B 76..136, C 136..196, D 196..256; the header
// is y 0..20 and row n (from the top) y 20+20n..40+20n.
constexpr int kHeaderBandY = 10;
int RowY(int row) { return 30 + 20 * row; }
int ColumnX(int column) { return 46 + 60 * column; }

struct MouseGrid {
  InputGrid grid;
  HeaderDrag headerDrag{grid, grid.scroller};
  HeaderMouse header{grid, grid.scroller, headerDrag};
  SelectionDrag selectionDrag{grid, grid.scroller};
  GridMouse mouse{grid, grid.scroller, header, headerDrag, selectionDrag};

  MouseGrid() { grid.scroller.Layout().partialRows = 5; }
  void Press(int x, int y) {
    mouse.LeftDown(0, x, y);
    mouse.LeftUp(x, y);
  }
  // What the press changed and fired.
  Log PressLog(int x, int y) {
    grid.log.clear();
    mouse.LeftDown(0, x, y);
    return grid.log;
  }
};

TEST(GridMouseTest, APressMovesTheCurrentCellAndFiresItsEventsInOrder) {
  struct Case {
    const char* what;
    bool editing;
    bool refuse;
    Log log;
    int row;
    int column;
  };
  const std::string down = "OnLButtonDown(2,A," + std::to_string(ColumnX(0)) + "," + std::to_string(RowY(1)) + ")";
  const Case cases[] = {
      {"moved",
       false,
       false,
       {"move 1", "show row 1", "repaint rows 0,0,1", "repaint", "OnColumnPosChanged", "OnClick(2,A)", down},
       1,
       0},
      // The edit ends before the cell moves and is taken up again where it
      // was when the move is refused; no click is reported.
      {"refused while editing", true, true, {"commit 1", "move 1", "edit again", down}, 0, 2},
      {"moved while editing",
       true,
       false,
       {"commit 1", "move 1", "show row 1", "repaint rows 0,0,1", "repaint", "OnColumnPosChanged", "OnClick(2,A)",
        down},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MouseGrid m;
    InputGrid& grid = m.grid;
    grid.Editable();
    grid.At(0, 2);
    grid.editing = c.editing;
    grid.refuseMove = c.refuse;
    EXPECT_EQ(m.PressLog(ColumnX(0), RowY(1)), c.log);
    EXPECT_EQ(grid.scroller.CurrentRow(), c.row);
    EXPECT_EQ(grid.model.currentColumn, c.column);
    EXPECT_EQ(m.mouse.PressPoint().y, RowY(1));
    EXPECT_FALSE(m.mouse.InPress());
  }
}

TEST(GridMouseTest, APressOnACheckBoxFlipsItAndAComboCellOpensItsListOnlyOnceTheGridHasInput) {
  {
    MouseGrid m;
    InputGrid& grid = m.grid;
    grid.Editable();
    grid.At(0, 1);
    grid.onCheckBox = true;
    const std::string down = "OnLButtonDown(1,B," + std::to_string(ColumnX(1)) + "," + std::to_string(RowY(0)) + ")";
    EXPECT_EQ(m.PressLog(ColumnX(1), RowY(0)),
              (Log{"show row 0", "repaint", "toggle 0,1", "OnClick(1,B)", "OnCheckClick(1,B,true)", down}));
    // Not editable: the box stays and the press is a plain click.
    grid.switches.selection.editable = false;
    EXPECT_EQ(m.PressLog(ColumnX(1), RowY(0)), (Log{"show row 0", "repaint", "OnClick(1,B)", down}));
  }
  {
    // A press near the drop button of the current combo cell: the press that
    // brought the focus opens nothing, the next one the list.
    MouseGrid m;
    InputGrid& grid = m.grid;
    grid.Editable();
    grid.At(0, 2);
    const int x = 136 + 60 - 5;
    const std::string down = "OnLButtonDown(1,C," + std::to_string(x) + "," + std::to_string(RowY(0)) + ")";
    EXPECT_EQ(m.PressLog(x, RowY(0)), (Log{"show row 0", "repaint", "OnClick(1,C)", down}));
    EXPECT_EQ(m.PressLog(x, RowY(0)), (Log{"show row 0", "repaint", "list", "OnClick(1,C)", down}));
    // Away from the button, the cell's text is only clicked.
    EXPECT_EQ(m.PressLog(ColumnX(2) - 20, RowY(0)).size(), 4u);
  }
}

TEST(GridMouseTest, ADoubleClickStartsTheEditAndEndsAnEditThatShows) {
  MouseGrid m;
  InputGrid& grid = m.grid;
  grid.Editable();
  grid.At(0, 0);
  m.Press(ColumnX(0), RowY(2));
  const std::string dbl = "OnLButtonDblClk(3,A," + std::to_string(ColumnX(0)) + "," + std::to_string(RowY(2)) + ")";
  grid.log.clear();
  m.mouse.LeftDoubleClick(ColumnX(0), RowY(2));
  EXPECT_EQ(grid.log, (Log{"marks", "OnDblClick(3,A)", "edit", dbl}));
  grid.log.clear();
  m.mouse.LeftDoubleClick(ColumnX(0), RowY(2));
  EXPECT_EQ(grid.log, (Log{"marks", "OnDblClick(3,A)", "commit 1", dbl}));
  // Not editable: the page hears of it and nothing more.
  grid.switches.selection.editable = false;
  grid.log.clear();
  m.mouse.LeftDoubleClick(ColumnX(0), RowY(2));
  EXPECT_EQ(grid.log, (Log{"marks", "OnDblClick(3,A)", dbl}));
}

TEST(GridMouseTest, ARightPressOnADividerFixesTheColumnsUpToItAndTheNextFreesThem) {
  MouseGrid m;
  InputGrid& grid = m.grid;
  grid.switches.enableFixedColumn = true;
  m.mouse.RightButton(WM_RBUTTONDOWN, 136, kHeaderBandY);  // B's right edge
  EXPECT_EQ(grid.model.fixedColumnCount, 2);
  EXPECT_EQ(grid.model.columns.GetAt(1)->fixed, 1);
  EXPECT_EQ(grid.model.columns.GetAt(2)->fixed, 0);
  EXPECT_EQ(grid.model.scrollColumn, 2);
  EXPECT_EQ(grid.log.back(), "layout");
  // A press away from every divider changes nothing.
  m.mouse.RightButton(WM_RBUTTONDOWN, 100, kHeaderBandY);
  EXPECT_EQ(grid.model.fixedColumnCount, 2);
  m.mouse.RightButton(WM_RBUTTONDOWN, 76, kHeaderBandY);
  EXPECT_EQ(grid.model.fixedColumnCount, 0);
  EXPECT_EQ(grid.model.columns.GetAt(0)->fixed, 0);
  // The Format fixing columns anew: the next press fixes again.
  m.mouse.RightButton(WM_RBUTTONDOWN, 76, kHeaderBandY);
  m.mouse.ForgetRightPressFixing();
  m.mouse.RightButton(WM_RBUTTONDOWN, 136, kHeaderBandY);
  EXPECT_EQ(grid.model.fixedColumnCount, 2);
  // Without EnableFixedColumn a right press only reports itself.
  grid.switches.enableFixedColumn = false;
  m.mouse.RightButton(WM_RBUTTONDOWN, 136, kHeaderBandY);
  EXPECT_EQ(grid.model.fixedColumnCount, 2);
}

std::u16string TextOf(const core::Variant& value) {
  core::Variant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return u"?";
  return std::u16string(core::BstrView(text.bstrVal));
}

TEST(GridMouseTest, ACheckValueFlipsWithinItsType) {
  struct Case {
    core::Variant value;
    bool set;
    core::Variant next;
  };
  core::Variant bigZero;
  bigZero.vt = VT_I8;
  bigZero.llVal = 0;
  core::Variant bigOne;
  bigOne.vt = VT_I8;
  bigOne.llVal = 1;
  const Case cases[] = {
      {core::Variant(LONG{0}), true, core::Variant(LONG{1})},
      {core::Variant(LONG{7}), false, core::Variant(LONG{0})},
      {core::Variant(0.0), true, core::Variant(1.0)},
      {core::Variant(0.5), false, core::Variant(0.0)},
      {core::Variant(u"T"), false, core::Variant(u"F")},
      {core::Variant(u"F"), true, core::Variant(u"T")},
      {core::Variant(u""), true, core::Variant(u"T")},
      {bigZero, true, bigOne},
      {bigOne, false, bigZero},
  };
  for (const Case& c : cases) {
    core::Variant next;
    EXPECT_EQ(NextCheckValue(c.value, &next), c.set);
    EXPECT_EQ(next.vt, c.next.vt);
    EXPECT_EQ(TextOf(next), TextOf(c.next));
  }
  // A value of another type (a date, nothing) stays as it is.
  core::Variant empty;
  core::Variant next;
  EXPECT_TRUE(NextCheckValue(empty, &next) == false && next.vt == VT_EMPTY);
}

}  // namespace
}  // namespace folio::grid
