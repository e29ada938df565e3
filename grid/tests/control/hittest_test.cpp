// Where points of the grid fall: the cell hit test's row codes and columns,
// and the rows and texts mouse events report.
#include <gtest/gtest.h>

#include <string>

#include "grid_window_fixture.h"

namespace folio::grid::testing {
namespace {

using GridHitTest = GridWindowWithDataTest;

// Header of three 20-pixel bands (A outside the groups, B in both), five
// rows from y 60, the summary row at 180..200; columns A 16..76, B 76..136.
TEST_F(GridHitTest, CellsAndEventsUnderPoints) {
  PageDataSet(u"ds", u"A:int,B:int", u"1,1\r\n2,2\r\n3,3\r\n4,4\r\n5,5\r\n");
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"ViewSummary", Long(1)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=60 </C><X> id=TOP, name=Top <G> id=MID, name=Mid <C> id=B, width=60 </C></G></X>");
  grid->RecalcLayout();
  struct Case {
    int x, y;
    int row, column;   // cell hit test
    int eventRow;      // event hit test
    const char* text;
  } cases[] = {
      {20, 5, -3, 0, 0, "A"},          // A reaches through the group bands
      {80, 5, -5, 1, 0, "TOP"},        // level-1 band
      {80, 25, -4, 1, 0, "MID"},       // level-2 band
      {80, 45, -3, 1, 0, "B"},         // title band
      {5, 5, -6, -1, 0, "__INDICATOR__"},
      {20, 65, 0, 0, 1, "A"},
      {5, 65, 0, -1, 1, "__INDICATOR__"},
      {20, 150, 4, 0, 5, "A"},
      {20, 170, -11, 0, -1, "A"},      // past the rows
      {20, 185, -2, 0, -2, "A"},       // the summary row
      {200, 65, 0, -13, 1, ""},        // past the columns
  };
  for (const Case& c : cases) {
    const GridHit hit = grid->CellHitTest(c.x, c.y);
    EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(hit.column, c.column) << c.x << "," << c.y;
    const GridEventHit event = grid->EventHitTest(c.x, c.y);
    EXPECT_EQ(event.row, c.eventRow) << c.x << "," << c.y;
    EXPECT_EQ(U8(event.text), c.text) << c.x << "," << c.y;
  }
}

// With the summary on top the first line is the summary: its event row is
// -2 while the top row is 0; the lines below are the rows.
TEST_F(GridHitTest, TheSummaryOnTop) {
  PageDataSet(u"ds", u"A:int", u"1\r\n2\r\n");
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"ViewSummary", Long(2)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=60 </C>");
  grid->RecalcLayout();
  EXPECT_EQ(grid->EventHitTest(20, 25).row, -2);
  EXPECT_EQ(grid->EventHitTest(20, 45).row, 1);
  EXPECT_EQ(grid->CellHitTest(20, 45).row, 0);
  EXPECT_EQ(grid->EventHitTest(20, 85).row, -1);
}

// The text of the header cell under a point: a title, a group's title in
// its band, nothing on the rows, the indicator or past the columns.
TEST_F(GridHitTest, HeaderTextsUnderPoints) {
  PageDataSet(u"ds", u"A:int,B:int", u"1,1\r\n");
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, name=Aa, width=60 </C><X> id=TOP, name=Top <G> id=MID, name=Mid "
                   u"<C> id=B, name=Bee, width=60 </C></G></X>");
  grid->RecalcLayout();
  struct Case {
    int x, y;
    const char* text;  // null: no text
  } cases[] = {{20, 5, "Aa"}, {80, 5, "Top"}, {80, 25, "Mid"}, {80, 45, "Bee"},
               {80, 65, nullptr}, {5, 5, nullptr}, {200, 5, nullptr}};
  for (const Case& c : cases) {
    Bstr text;
    EXPECT_EQ(grid->GetHdrDispNameByPos(c.x, c.y, &text), S_OK);
    if (c.text) EXPECT_EQ(U8(text.view()), c.text) << c.x << "," << c.y;
    else EXPECT_EQ(text.get(), nullptr) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace folio::grid::testing
