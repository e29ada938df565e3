// Mouse and keys played to a grid: the current cell follows the data set's
// row position, the marks and blocks the clicks and keys make, the events
// the page hears, scrolling while a block is dragged past the rows, and
// widths given in percent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dataset_sink.h"
#include "input_fixture.h"

namespace folio::grid::testing {
namespace {

LONG Position(IDataSet* ds) {
  LONG row = 0;
  ds->get_RowPosition(&row);
  return row;
}

std::vector<LONG> Marks(IDataSet* ds) {
  LONG rows = 0;
  ds->get_CountRow(&rows);
  std::vector<LONG> marks;
  for (LONG r = 1; r <= rows; ++r) {
    LONG mark = 0;
    ds->get_RowMark(r, &mark);
    marks.push_back(mark);
  }
  return marks;
}

// The grid is 300 x 200 without a border: a 20-pixel title band, rows of 20
// pixels from y 20, the indicator to x 16, column A to 116, B to 216.

TEST_F(GridInputTest, ClicksReportTheirRowAndColumn) {
  auto ds = Rows(3);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}}));
  struct Case {
    int x, y;
    bool area;
    std::vector<std::string> clicks;
  } cases[] = {
      {5, 5, false, {"g.OnClick(0,NULL)"}},     // the header left of the indicator
      {50, 5, false, {"g.OnClick(0,A)"}},
      {50, 150, false, {}},                     // below the last row
      {50, 150, true, {"g.OnClick(-1,A)"}},
      {5, 150, true, {"g.OnClick(-1,NULL)"}},
      {150, 65, false, {"g.OnClick(3,B)"}},
  };
  for (const Case& c : cases) {
    Bstr out;
    grid->DoMethod(Bstr(u"GetClickGridArea").get(), Bstr(c.area ? u"true" : u"false").get(), &out);
    log.clear();
    Click(c.x, c.y);
    EXPECT_EQ(Only(log, "g.OnClick("), c.clicks) << c.x << "," << c.y << (c.area ? " area" : "");
    EXPECT_EQ(Only(log, "g.OnLButtonDown(").size(), 1u);
  }
  EXPECT_EQ(Position(ds.get()), 3);
  EXPECT_EQ(grid->CurrentColumn(), 1);
}

TEST_F(GridInputTest, KeysMoveTheDataSetsRow) {
  auto ds = Rows(5);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}}));
  ASSERT_EQ(Position(ds.get()), 1);
  Key(VK_UP);
  // The key's release is the page's too.
  EXPECT_EQ(log, (EventLog{"g.OnFirstUp()", "g.OnKeyPress(38)", "g.OnKeyUp(1,A,38)"}));
  EXPECT_EQ(Position(ds.get()), 1);
  struct Step {
    BYTE key;
    LONG row;
  } steps[] = {{VK_DOWN, 2}, {VK_END, 5}, {VK_NEXT, 5}, {VK_HOME, 1}, {VK_NEXT, 5}, {VK_PRIOR, 1}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Position(ds.get()), s.row) << int(s.key);
    EXPECT_EQ(grid->CurrentRow(), s.row - 1);
  }
  log.clear();
  Key(VK_END);
  Key(VK_DOWN);
  EXPECT_EQ(Only(log, "g.OnLastDown"), (std::vector<std::string>{"g.OnLastDown()"}));
  // Home and End stay on the row once the page says so.
  Bstr out;
  grid->DoMethod(Bstr(u"REJECT_HOMEKEY_ENDKEY").get(), Bstr(u"true").get(), &out);
  Key(VK_HOME);
  EXPECT_EQ(Position(ds.get()), 5);
}

// Left and Right scroll a read-only grid and never move its column; in a
// grid with a cell cursor they move it.
TEST_F(GridInputTest, LeftAndRight) {
  Rows(3);
  auto grid = Follow(Show({0, 0, 150, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}}));
  Key(VK_RIGHT);
  EXPECT_EQ(grid->CurrentColumn(), 0);
  EXPECT_EQ(grid->Model().scrollColumn, 1);
  Key(VK_LEFT);
  EXPECT_EQ(grid->Model().scrollColumn, 0);
  EXPECT_EQ(Put(grid.get(), u"ColSelect", Bool(-1)), S_OK);
  log.clear();
  Key(VK_RIGHT);
  EXPECT_EQ(grid->CurrentColumn(), 1);
  EXPECT_EQ(Only(log, "g.OnColumnPosChanged"), (std::vector<std::string>{"g.OnColumnPosChanged(1,B)"}));
  Key(VK_RIGHT);  // no column further right
  EXPECT_EQ(grid->CurrentColumn(), 1);
}

TEST_F(GridInputTest, TabMovesToTheNextEditableCell) {
  auto ds = Rows(2);
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  Key(VK_TAB);
  EXPECT_EQ(grid->CurrentColumn(), 1);
  EXPECT_EQ(Position(ds.get()), 1);
  VARIANT_BOOL moved = VARIANT_FALSE;
  grid->IsChangeTabKeyIndex(&moved);
  EXPECT_EQ(moved, VARIANT_TRUE);
  Key(VK_TAB);
  EXPECT_EQ(grid->CurrentColumn(), 0);
  EXPECT_EQ(Position(ds.get()), 2);
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(grid->CurrentColumn(), 1);
  EXPECT_EQ(Position(ds.get()), 1);
  // On the last editable cell: with TabToss the Tab stays a Tab for the
  // host to move the focus; without it the grid keeps it and nothing moves.
  Key(VK_END);
  ASSERT_EQ(grid->CurrentColumn(), 1);
  for (bool toss : {true, false}) {
    EXPECT_EQ(Put(grid.get(), u"TabToss", Bool(toss ? -1 : 0)), S_OK);
    MSG msg{grid->Window(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_EQ(grid->TranslateAccelerator(&msg), S_FALSE);
    EXPECT_EQ(msg.wParam, toss ? WPARAM(VK_TAB) : WPARAM(255)) << toss;
    DispatchMessageW(&msg);
    EXPECT_EQ(grid->CurrentColumn(), 1);
    EXPECT_EQ(Position(ds.get()), 2);
  }
}

TEST_F(GridInputTest, TranslateKeyDownTurnsEnterIntoTab) {
  Rows(2);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  for (LONG translate : {0, 1}) {
    EXPECT_EQ(Put(grid.get(), u"TranslateKeyDown", Long(translate)), S_OK);
    MSG msg{grid->Window(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    grid->TranslateAccelerator(&msg);
    EXPECT_EQ(msg.wParam, translate ? WPARAM(255) : WPARAM(VK_RETURN));
    EXPECT_EQ(Get(grid.get(), u"TranslatedKeyDown").boolVal, translate ? VARIANT_TRUE : VARIANT_FALSE);
  }
}

class GridMarksTest : public GridInputTest {
 protected:
  // Rows 2 to 4 marked by a click on one end and a Shift-click on the other.
  void ShiftClick(int anchor, int other) {
    auto ds = Rows(6);
    auto grid = Follow(Show({0, 0, 300, 200}, {{u"MultiRowSelect", Bool(-1)}, {u"DataID", Str(u"ds")}}));
    Click(50, 20 + 20 * (anchor - 1) + 5);
    win::KeyDown(VK_SHIFT);
    Run();
    Click(50, 20 + 20 * (other - 1) + 5);
    win::KeyUp(VK_SHIFT);
    Run();
    EXPECT_EQ(Marks(ds.get()), (std::vector<LONG>{0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(grid->MarkedRows().size(), 3u);
    EXPECT_EQ(Position(ds.get()), other);
    // Ctrl with an arrow moves and leaves the marks.
    KeyWith(VK_CONTROL, VK_DOWN);
    EXPECT_EQ(Position(ds.get()), other + 1);
    EXPECT_EQ(Marks(ds.get()), (std::vector<LONG>{0, 1, 1, 1, 0, 0}));
    // A plain arrow after a range marks the new row alone.
    Key(VK_DOWN);
    std::vector<LONG> alone(6, 0);
    alone[static_cast<size_t>(other + 1)] = 1;
    EXPECT_EQ(Marks(ds.get()), alone);
  }
};

TEST_F(GridMarksTest, ShiftClickAboveTheAnchor) { ShiftClick(4, 2); }
TEST_F(GridMarksTest, ShiftClickBelowTheAnchor) { ShiftClick(2, 4); }

// A bound control that keeps the data set on its row.
class Refuser final : public common::CPaxelDataNotifyImpl {
 public:
  HRESULT CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) override {
    *change = VARIANT_FALSE;
    return S_OK;
  }
  IOleClientSite* NotifySite() override { return nullptr; }
};

TEST_F(GridInputTest, ARefusedMoveLeavesCellAndMarks) {
  auto ds = Rows(4);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"MultiRowSelect", Bool(-1)}, {u"ColSelect", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  Click(50, 25);
  const auto marks = Marks(ds.get());
  Refuser refuser;
  auto sink = com::Make<common::CPaxelDataset>();
  ASSERT_EQ(sink->ConnectTo(&refuser, ds.get(), 9, 1), S_OK);
  log.clear();
  Click(150, 65);
  Key(VK_DOWN);
  EXPECT_EQ(Position(ds.get()), 1);
  EXPECT_EQ(grid->CurrentRow(), 0);
  EXPECT_EQ(grid->CurrentColumn(), 0);
  EXPECT_EQ(Marks(ds.get()), marks);
  EXPECT_TRUE(Only(log, "g.OnClick").empty());
  EXPECT_TRUE(Only(log, "g.OnColumnPosChanged").empty());
  sink->Disconnect();
}

// A block dragged below the rows scrolls on timer 1: 100 pixels below, 4
// rows every 30 ms; 10 pixels below, 1 row every 120 ms; the block's end
// never passes the last row. (Window timers tick 10 ms at the soonest.)
TEST_F(GridInputTest, DraggingABlockBelowTheRowsScrolls) {
  Rows(50);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"BlockSelectMode", Bool(-1)},
                                             {u"DataID", Str(u"ds")}}));
  const int bottom = grid->BodyBottom();
  win::MouseDown(win::MouseButton::Left, At(50, 25));
  Run();
  win::MouseMoveTo(At(50, bottom + 100));
  Run();
  EXPECT_EQ(grid->TopRow(), 0);
  Advance(10);
  EXPECT_EQ(grid->TopRow(), 4);
  Advance(29);
  EXPECT_EQ(grid->TopRow(), 4);
  Advance(1);
  EXPECT_EQ(grid->TopRow(), 8);
  win::MouseMoveTo(At(50, bottom + 10));
  Run();
  Advance(30);
  EXPECT_EQ(grid->TopRow(), 9);
  Advance(119);
  EXPECT_EQ(grid->TopRow(), 9);
  Advance(1);
  EXPECT_EQ(grid->TopRow(), 10);
  win::MouseMoveTo(At(50, bottom + 100));
  Run();
  for (int i = 0; i < 30; ++i) Advance(120);
  EXPECT_EQ(grid->TopRow(), 50 - grid->Layout().fullRows);
  EXPECT_EQ(Get(grid.get(), u"SelEndRow").lVal, 50);
  EXPECT_EQ(Get(grid.get(), u"SelStartRow").lVal, 1);
  win::MouseUp(win::MouseButton::Left, At(50, bottom + 100));
  Run();
  const int top = grid->TopRow();
  Advance(500);
  EXPECT_EQ(grid->TopRow(), top);
}

TEST_F(GridInputTest, PercentWidthsShareTheSpaceLeft) {
  Rows(2);
  auto grid = Show({0, 0, 316, 200},
                   {{u"BorderStyle", Long(0)}, {u"PercentWidthMode", Bool(-1)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=50% </C><C> id=B, width=50% </C><C> id=C, width=50% </C><C> id=D, width=100 </C>");
  const int space = 316 - 16 - 100 - (grid->Layout().vScrollShown ? 16 : 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(grid->Model().columns.GetAt(c)->width, space * 33 / 100) << c;
  EXPECT_EQ(grid->Model().columns.GetAt(3)->width, 100);
}

TEST_F(GridInputTest, TheCheckBoxFlipsOnClickAndSpace) {
  auto ds = PageDataSet(u"ds", u"A:str(5),C:int", u"\"x\",0\r\n\"y\",1\r\n");
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=C, width=100, editstyle=checkbox, align=left </C>"));
  Click(150, 45);  // row 2: makes the cell current
  Variant value;
  ds->get_ColumnValue(2, 2, &value);
  ASSERT_EQ(value.lVal, 1);
  log.clear();
  Click(122, 45);  // on the box at the cell's left
  EXPECT_EQ(Only(log, "g.OnCheckClick"), (std::vector<std::string>{"g.OnCheckClick(2,C,0)"}));
  ds->get_ColumnValue(2, 2, &value);
  EXPECT_EQ(value.lVal, 0);
  log.clear();
  Key(VK_SPACE);
  EXPECT_EQ(Only(log, "g.OnCheckClick"), (std::vector<std::string>{"g.OnCheckClick(2,C,-1)"}));
  ds->get_ColumnValue(2, 2, &value);
  EXPECT_EQ(value.lVal, 1);
}

// With EnableFixedColumn a right press on a header divider fixes the
// columns up to it and a second one frees them; with the moving line mode
// the divider under the pointer is shown inverted.
TEST_F(GridInputTest, RightPressOnADividerFixesColumnsAndTheDividerIsHighlighted) {
  Rows(3);
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"EnableFixedColumn", Bool(-1)}, {u"FixLineMode", Long(1)},
                           {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100 </C><C> id=C, width=100 </C>"));
  auto rightClick = [&](int x, int y) {
    m_clock->Advance(std::chrono::milliseconds(1000));
    win::MouseClick(win::MouseButton::Right, At(x, y));
    Run();
  };
  Click(150, 25);
  ASSERT_EQ(grid->CurrentColumn(), 1);
  rightClick(60, 5);  // not on a divider
  EXPECT_EQ(grid->Model().fixedColumnCount, 0);
  EXPECT_EQ(Only(log, "g.OnRButtonDown("), (std::vector<std::string>{"g.OnRButtonDown(0,A,60,5)"}));
  rightClick(60, 45);  // a body row
  EXPECT_EQ(grid->Model().fixedColumnCount, 0);
  rightClick(118, 5);  // two pixels right of A's right edge
  EXPECT_EQ(grid->Model().fixedColumnCount, 1);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->fixed, 1);
  EXPECT_EQ(grid->Layout().fixedWidth, 100);
  EXPECT_EQ(grid->CurrentColumn(), 0);
  rightClick(214, 5);  // B's divider: the columns fixed so are freed
  EXPECT_EQ(grid->Model().fixedColumnCount, 0);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->fixed, 0);
  rightClick(214, 5);
  EXPECT_EQ(grid->Model().fixedColumnCount, 2);

  auto surface = gdi::WindowSurface(grid->Window());
  POINT origin{0, 0};
  ClientToScreen(grid->Window(), &origin);
  RECT page{};
  GetWindowRect(GetAncestor(grid->Window(), GA_ROOT), &page);
  auto pixel = [&](int x, int y) { return surface->Pixel(origin.x - page.left + x, origin.y - page.top + y); };
  const COLORREF plain = pixel(116, 30);
  win::MouseMoveTo(At(117, 5));
  Run();
  EXPECT_EQ(pixel(116, 30), plain ^ 0xFFFFFF);
  win::MouseMoveTo(At(60, 5));
  Run();
  EXPECT_EQ(pixel(116, 30), plain);
}

}  // namespace
}  // namespace folio::grid::testing
