// The multi-row grid under a user's hands: clicks, keys offered through the
// accelerator hook as the page host offers them, the wheel and the scroll
// bars, played on a virtual clock with the page's events logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "mgrid_input_fixture.h"
#include "win/input.h"
#include "win/scrollbar.h"
#include "win/send.h"

namespace folio::mgrid {
namespace {

TEST_F(MGridInputTest, UpAndDownKeepTheStartingXAcrossBandRowsOfDifferentCuts) {
  Start(kBands, 5);
  EXPECT_EQ(Position(), "A:1");
  Key(VK_RIGHT);
  EXPECT_EQ(Position(), "B:1");
  // B starts at x 76: below it lies C, then B of the next row.
  Key(VK_DOWN);
  EXPECT_EQ(Position(), "C:1");
  Key(VK_DOWN);
  EXPECT_EQ(Position(), "B:2");
  Key(VK_UP);
  EXPECT_EQ(Position(), "C:1");
  Key(VK_UP);
  EXPECT_EQ(Position(), "B:1");
  EXPECT_EQ(Marks(), "1");
  EXPECT_EQ(Only(log, {"g.OnSel"}),
            (Lines{"g.OnSelChange(B,1)", "g.OnSelChanged(B,1)", "g.OnSelChange(C,1)", "g.OnSelChanged(C,1)",
                   "g.OnSelChange(B,2)", "g.OnSelChanged(B,2)", "g.OnSelChange(C,1)", "g.OnSelChanged(C,1)",
                   "g.OnSelChange(B,1)", "g.OnSelChanged(B,1)"}));
  // Right at the end of band 0 goes on to band 1, Left back again.
  Key(VK_RIGHT);
  EXPECT_EQ(Position(), "C:1");
  Key(VK_LEFT);
  EXPECT_EQ(Position(), "B:1");
}

TEST_F(MGridInputTest, TheEndsOfTheRowsFireTheirEventsAndMoveNothing) {
  Start(kBands, 3);
  Key(VK_UP);
  EXPECT_EQ(Position(), "A:1");
  EXPECT_EQ(Only(log, {"g.OnFirstUp", "g.OnSel"}), (Lines{"g.OnFirstUp()"}));
  log.clear();
  KeyWith(VK_CONTROL, VK_END);
  EXPECT_EQ(Position(), "D:3");
  EXPECT_EQ(DataRow(), 3);
  log.clear();
  Key(VK_DOWN);
  EXPECT_EQ(Position(), "D:3");
  EXPECT_EQ(Only(log, {"g.OnLastDown", "g.OnSel"}), (Lines{"g.OnLastDown()"}));
  KeyWith(VK_CONTROL, VK_HOME);
  EXPECT_EQ(Position(), "A:1");
  EXPECT_EQ(Marks(), "1");
  // Every key the grid window had is told, with the state word.
  EXPECT_EQ(Only(log, {"g.OnKeyDown"}).back(), "g.OnKeyDown(36,1)");
}

TEST_F(MGridInputTest, TabVisitsTheEditableCellsAcrossBandsAndRowsThenLeavesAsKey255) {
  Start(kBands, 2);
  Key(VK_TAB);
  EXPECT_EQ(Position(), "B:1");
  Key(VK_TAB);  // C has no editor
  EXPECT_EQ(Position(), "D:1");
  Key(VK_TAB);
  EXPECT_EQ(Position(), "A:2");
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Position(), "D:1");
  ASSERT_EQ(grid->put_RowPosition(2), S_OK);
  EXPECT_EQ(Position(), "D:2");
  log.clear();
  // The last editable cell: the key goes on as 255 and nothing moves.
  Key(VK_TAB);
  EXPECT_EQ(Position(), "D:2");
  EXPECT_EQ(Only(log, {"g.OnKeyDown", "g.OnSel"}), (Lines{"g.OnKeyDown(255,0)"}));
}

// S covers both band rows, between A and B above and C and D below:
//   band 0:  A [0,60)  S [60,120)  B [120,180)
//   band 1:  C [0,60)  S           D [120,180)
constexpr const char16_t* kTallCell =
    u"<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"60\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"0\" right=\"60\" top=\"0\" bottom=\"20\"/><CHILD type=\"edit\"/></COLUMN>"
    u"<COLUMN id=\"S\" referencecolumnid=\"B\"><HEADER left=\"60\" right=\"120\" top=\"0\" bottom=\"40\"/>"
    u"<VIEW left=\"60\" right=\"120\" top=\"0\" bottom=\"40\"/><CHILD type=\"edit\"/></COLUMN>"
    u"<COLUMN id=\"B\" referencecolumnid=\"A\"><HEADER left=\"120\" right=\"180\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"120\" right=\"180\" top=\"0\" bottom=\"20\"/><CHILD type=\"edit\"/></COLUMN>"
    u"<COLUMN id=\"C\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"60\" top=\"20\" bottom=\"40\"/>"
    u"<VIEW left=\"0\" right=\"60\" top=\"20\" bottom=\"40\"/><CHILD type=\"edit\"/></COLUMN>"
    u"<COLUMN id=\"D\" referencecolumnid=\"B\"><HEADER left=\"120\" right=\"180\" top=\"20\" bottom=\"40\"/>"
    u"<VIEW left=\"120\" right=\"180\" top=\"20\" bottom=\"40\"/><CHILD type=\"edit\"/></COLUMN></L>";

// Tab stops once a record on a cell over two band rows, reached from
// either side; every Tab goes on to the window as key 255, which opens the
// editor where Tab landed and tells the page OnKeyDown(255, state).
TEST_F(MGridInputTest, TabStopsOnceOnACellOverTwoBandRows) {
  Start(kTallCell, 2);
  struct Case {
    bool back;  // Shift+Tab
    std::vector<std::string> visits;
  } cases[] = {
      {false, {"S:1", "B:1", "C:1", "D:1", "A:2"}},
      {true, {"D:1", "C:1", "B:1", "S:1", "A:1"}},
  };
  for (const Case& c : cases) {
    log.clear();
    Lines visits;
    for (size_t i = 0; i < c.visits.size(); ++i) {
      if (c.back)
        KeyWith(VK_SHIFT, VK_TAB);
      else
        Key(VK_TAB);
      visits.push_back(Position());
      EXPECT_TRUE(grid->EditorOpen()) << visits.back();
    }
    EXPECT_EQ(visits, c.visits);
    EXPECT_EQ(Only(log, {"g.OnKeyDown(255"}), Lines(c.visits.size(), c.back ? "g.OnKeyDown(255,2)" : "g.OnKeyDown(255,0)"));
  }
}

TEST_F(MGridInputTest, ARefusedSelChangeKeepsThePositionAndStillTellsThePress) {
  Start(kBands, 3);
  Answer(event::kOnSelChange, Variant(false));
  Click(100, BandY(2, 0));
  EXPECT_EQ(Position(), "A:1");
  EXPECT_EQ(Only(log, {"g.OnSel", "g.OnLButtonDown"}), (Lines{"g.OnSelChange(B,2)", "g.OnLButtonDown(3,2,B,100,90)"}));
  log.clear();
  Key(VK_DOWN);
  EXPECT_EQ(Position(), "A:1");
  ASSERT_EQ(grid->put_RowPosition(3), S_OK);
  EXPECT_EQ(GridRow(), 1);
  EXPECT_EQ(Only(log, {"g.OnSelChanged"}), Lines{});
  Answer(event::kOnSelChange, Variant(true));
  log.clear();
  Click(130, BandY(2, 1));
  EXPECT_EQ(Position(), "D:2");
  EXPECT_EQ(DataRow(), 2);
  EXPECT_EQ(Only(log, {"g.OnSel", "g.OnLButton"}),
            (Lines{"g.OnSelChange(D,2)", "g.OnSelChanged(D,2)", "g.OnLButtonDown(3,2,D,130,110)",
                   "g.OnLButtonUp(3,2,D,130,110)"}));
}

TEST_F(MGridInputTest, IndicatorClicksSelectRowsWithCtrlAndShiftAndMarkThem) {
  Start(kBands, 6);
  Click(5, BandY(2, 0));
  EXPECT_EQ(Position(), "rows:2");
  EXPECT_EQ(Marks(), "2");
  ClickWith(VK_CONTROL, 5, BandY(3, 0));
  EXPECT_EQ(Position(), "rows:3,2");
  EXPECT_EQ(Marks(), "2,3");
  EXPECT_EQ(DataRow(), 3);
  // Ctrl on a selected row takes it out, but never the only one.
  ClickWith(VK_CONTROL, 5, BandY(2, 0));
  EXPECT_EQ(Position(), "rows:3");
  ClickWith(VK_CONTROL, 5, BandY(3, 0));
  EXPECT_EQ(Position(), "rows:3");
  EXPECT_EQ(Marks(), "3");
  ClickWith(VK_SHIFT, 5, BandY(1, 0));
  EXPECT_EQ(Position(), "rows:3,2,1");
  EXPECT_EQ(Marks(), "1,2,3");
  // Row mode moves the only selected row; a cell click goes back to cells.
  Click(5, BandY(2, 0));
  Key(VK_DOWN);
  EXPECT_EQ(Position(), "rows:3");
  EXPECT_EQ(Marks(), "3");
  Click(30, BandY(1, 1));
  EXPECT_EQ(Position(), "C:1");
  EXPECT_EQ(Marks(), "1");
}

TEST_F(MGridInputTest, RowPositionAndColumnPositionPuts) {
  Start(kBands, 4);
  struct Case {
    const char* what;
    LONG row;
    const char16_t* column;  // null: no column put
    const char* position;
    Lines events;
  } cases[] = {
      {"row 0", 0, nullptr, "A:1", {}},
      {"row beyond", 5, nullptr, "A:1", {}},
      {"current row", 1, nullptr, "A:1", {}},
      {"row 3", 3, nullptr, "A:3", {"g.OnSelChange(A,3)", "g.OnSelChanged(A,3)"}},
      {"unknown id", 0, u"Z", "A:3", {}},
      {"id of another case", 0, u"a", "A:3", {}},
      {"column D", 0, u"D", "D:3", {"g.OnSelChange(D,3)", "g.OnSelChanged(D,3)"}},
      {"row mode", 0, u"", "rows:3", {"g.OnSelChange(,3)", "g.OnSelChanged(,3)"}},
      {"row mode row", 2, nullptr, "rows:2", {"g.OnSelChange(,2)", "g.OnSelChanged(,2)"}},
      {"empty again", 0, u"", "rows:2", {}},
      {"back to cells", 0, u"B", "B:2", {"g.OnSelChange(B,2)", "g.OnSelChanged(B,2)"}},
  };
  for (const Case& c : cases) {
    log.clear();
    if (c.column)
      ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(c.column).get()), S_OK);
    else
      ASSERT_EQ(grid->put_RowPosition(c.row), S_OK);
    EXPECT_EQ(Position(), c.position) << c.what;
    EXPECT_EQ(Only(log, {"g.OnSel"}), c.events) << c.what;
  }
  EXPECT_EQ(Marks(), "2");
  EXPECT_EQ(DataRow(), 2);
}

TEST_F(MGridInputTest, CopyAndPasteKeysOnlyTellThePage) {
  Start(kBands, 2);
  KeyWith(VK_CONTROL, 'C');
  KeyWith(VK_CONTROL, 'V');
  grid->put_ColumnPosition(core::Bstr(u"").get());
  KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(Only(log, {"g.OnCopy", "g.OnPaste"}), (Lines{"g.OnCopy(-1,0)", "g.OnPaste(A,1)", "g.OnPaste(,1)"}));
  LONG value = 0;
  ds->get_CountRow(&value);
  EXPECT_EQ(value, 2);
}

TEST_F(MGridInputTest, PageKeysAndTheWheelScrollByThePage) {
  Start(kBands, 20);
  // 200 - 40 header - 1 over rows of 40: three rows a page.
  ASSERT_EQ(grid->RowsPerPage(), 3);
  Key(VK_NEXT);
  EXPECT_EQ(Position(), "A:4");
  EXPECT_EQ(grid->TopRow(), 4);
  Key(VK_PRIOR);
  EXPECT_EQ(Position(), "A:1");
  EXPECT_EQ(grid->TopRow(), 1);
  log.clear();
  win::MouseWheel(-120, At(100, 100));
  Run();
  // The wheel lines (3 by default) at most a page.
  EXPECT_EQ(grid->TopRow(), 4);
  EXPECT_EQ(Only(log, {"g.OnScrolling"}), (Lines{"g.OnScrolling(4,1,0)"}));
  EXPECT_EQ(Position(), "A:1");
}

// Ctrl+End and Ctrl+Home scroll to the last and the first rows, tell the
// page as every scroll does and move the vertical bar's thumb with them; a
// jump that scrolls nothing tells nothing.
TEST_F(MGridInputTest, CtrlEndAndCtrlHomeTellTheirScrolls) {
  Start(kBands, 20);
  const auto thumb = [&] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    return GetScrollInfo(m_hwnd, SB_VERT, &info) ? info.nPos : -1;
  };
  log.clear();
  KeyWith(VK_CONTROL, VK_END);
  EXPECT_EQ(Position(), "D:20");
  const std::string last = "g.OnScrolling(" + std::to_string(grid->TopRow()) + ",1,0)";
  EXPECT_GT(grid->TopRow(), 1);
  EXPECT_EQ(Only(log, {"g.OnScrolling"}), (Lines{last}));
  EXPECT_EQ(thumb(), grid->TopRow());
  log.clear();
  KeyWith(VK_CONTROL, VK_HOME);
  EXPECT_EQ(Position(), "A:1");
  EXPECT_EQ(Only(log, {"g.OnScrolling"}), (Lines{"g.OnScrolling(1,1,0)"}));
  EXPECT_EQ(thumb(), 1);
  log.clear();
  KeyWith(VK_CONTROL, VK_HOME);
  EXPECT_TRUE(Only(log, {"g.OnScrolling"}).empty());
}

TEST_F(MGridInputTest, ScrollingPastTheEndAdvancesTopRowOneMoreThanTheRowsAppended) {
  Start(kBands, 6);
  // Shown: rows 1-4 (three whole, one cut). Two rows remain below.
  ASSERT_EQ(Shown(), "1..4");
  ASSERT_EQ(grid->SetScrolling(10, 1), S_OK);
  EXPECT_EQ(grid->TopRow(), 4);
  EXPECT_EQ(Shown(), "4..6");
  EXPECT_EQ(Only(log, {"g.OnScrolling"}), (Lines{"g.OnScrolling(4,1,1)"}));
  EXPECT_FALSE(grid->ScrollDown(1));
  EXPECT_TRUE(grid->ScrollUp(5));
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(Shown(), "1..4");
}

TEST_F(MGridInputTest, HorizontalStepsAndTheBarsWithAFixedColumn) {
  Start(kWide, 2);
  // Client 400 less the vertical bar's none: fixed F [16,116), S1..S5
  // scroll under it, one column edge a step.
  ASSERT_TRUE(grid->ScrollBarsInUse() & 1);
  const auto left = [&](const char* id) {
    for (const CMColumn& c : grid->Columns())
      if (core::Utf16ToUtf8(c.id.c_str()) == id) return c.left;
    return -1;
  };
  EXPECT_EQ(left("S1"), 116);
  EXPECT_EQ(grid->SetScrolling(1, 5), S_OK);  // one step, whatever the distance
  EXPECT_EQ(grid->Geometry().hScrollPos, 2);
  EXPECT_EQ(left("S2"), 116);
  EXPECT_EQ(left("F"), 16);
  EXPECT_EQ(Only(log, {"g.OnScrolling"}), (Lines{"g.OnScrolling(1,2,1)"}));
  while (grid->ScrollRightStep() != 0) {
  }
  // S5 ends at the right edge at the last step.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS;
  ASSERT_TRUE(GetScrollInfo(m_hwnd, SB_HORZ, &info));
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nMax, grid->Geometry().hScrollPos);
  EXPECT_LE(left("S5") + 100, 400);
  KeyWith(VK_CONTROL, VK_HOME);
  EXPECT_EQ(grid->Geometry().hScrollPos, 1);
  EXPECT_EQ(left("S1"), 116);
}

TEST_F(MGridInputTest, AGridThatFitsShowsNoHorizontalBarUnlessFixHScroll) {
  Start(kBands, 2);
  EXPECT_FALSE(grid->ScrollBarsInUse() & 1);
  EXPECT_FALSE(grid->ScrollBarsInUse() & 2);
  const auto shown = [&](DWORD bar) { return (GetWindowLongW(m_hwnd, GWL_STYLE) & bar) != 0; };
  EXPECT_FALSE(shown(WS_HSCROLL));
  EXPECT_FALSE(shown(WS_VSCROLL));
  // Kept, but not in use: shown for nothing to scroll.
  grid->put_FixHScroll(VARIANT_TRUE);
  grid->put_FixVScroll(VARIANT_TRUE);
  EXPECT_TRUE(shown(WS_HSCROLL));
  EXPECT_TRUE(shown(WS_VSCROLL));
  EXPECT_EQ(grid->ScrollRightStep(), 0);
  EXPECT_FALSE(grid->ScrollBarsInUse() & 1);
}

TEST_F(MGridInputTest, ColumnResizeAtAHeaderEdgeStopsFiveFromTheLeftAndAtTheClientEdge) {
  Start(kBands, 2);
  // The edge between A and B at x 76 in the header's top row.
  const CMColumn& a = grid->Columns()[0];
  const CMColumn& b = grid->Columns()[1];
  win::MouseDown(win::MouseButton::Left, At(77, 10));
  Run();
  win::MouseMoveTo(At(97, 10));
  Run();
  EXPECT_EQ(a.right, 96);
  EXPECT_EQ(a.view.right, 96);
  EXPECT_EQ(b.left, 96);
  EXPECT_EQ(b.right, 196);
  // Far left: the edge stops 5 pixels right of A's left (16), whatever
  // the pointer's distance from the edge.
  win::MouseMoveTo(At(22, 10));
  Run();
  EXPECT_EQ(a.right, 21);
  EXPECT_EQ(b.left, 21);
  win::MouseUp(win::MouseButton::Left, At(22, 10));
  Run();
  // The columns of band 1 under the edge: C still reaches past it.
  EXPECT_EQ(grid->Columns()[2].right, 116 - 55);
}

// However the grid scrolls sideways (the bar, keys that bring a cell into
// view, the whole way right), the bar's thumb shows the scroll's place, and
// keeps it through a column edge's drag, which asks nothing of the bar.
TEST_F(MGridInputTest, TheHorizontalBarShowsTheScrollsPlaceThroughAColumnResize) {
  struct Case {
    const char* name;
    std::function<void()> scroll;
  };
  const Case cases[] = {
      {"the bar's arrow", [&] { SendMessageW(m_hwnd, WM_HSCROLL, SB_LINEDOWN, 0); }},
      {"arrow keys to a hidden column", [&] { for (int i = 0; i < 3; ++i) Key(VK_RIGHT); }},
      {"Ctrl+End", [&] { KeyWith(VK_CONTROL, VK_END); }},
  };
  const auto barPos = [&] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    EXPECT_TRUE(GetScrollInfo(m_hwnd, SB_HORZ, &info));
    return info.nPos;
  };
  const auto right = [&](const char* id) {
    for (const CMColumn& c : grid->Columns())
      if (core::Utf16ToUtf8(c.id.c_str()) == id) return c.right;
    return -1;
  };
  Start(kWide, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyWith(VK_CONTROL, VK_HOME);
    ASSERT_EQ(grid->Geometry().hScrollPos, 1);
    EXPECT_EQ(barPos(), 1);
    c.scroll();
    Run();
    const int pos = grid->Geometry().hScrollPos;
    ASSERT_GT(pos, 1);
    EXPECT_EQ(barPos(), pos);
    // The fixed column F's right edge, dragged 10 pixels right.
    const int edge = right("F");
    win::MouseDown(win::MouseButton::Left, At(edge + 1, 10));
    Run();
    win::MouseMoveTo(At(edge + 11, 10));
    Run();
    ASSERT_EQ(right("F"), edge + 10);  // the drag is under way
    EXPECT_EQ(barPos(), pos);
    win::MouseUp(win::MouseButton::Left, At(edge + 11, 10));
    Run();
    EXPECT_EQ(barPos(), grid->Geometry().hScrollPos);
  }
}

}  // namespace
}  // namespace folio::mgrid
