// The header under the mouse: dividers dragged and double-clicked, titles
// clicked to sort, header check boxes, and the measurement that sizing
// uses; played as a user does on the virtual clock and read as event logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "grid_module.h"
#include "grid_resource.h"
#include "input_fixture.h"

namespace folio::grid::testing {
namespace {

class GridHeaderTest : public GridInputTest {
 protected:
  // A press at one client point and the release at another.
  void Drag(int x0, int y0, int x1, int y1) {
    m_clock->Advance(std::chrono::milliseconds(1000));
    win::MouseDown(win::MouseButton::Left, At(x0, y0));
    Run();
    win::MouseMoveTo(At(x1, y1));
    Run();
    win::MouseUp(win::MouseButton::Left, At(x1, y1));
    Run();
  }
  void DoubleClick(int x, int y) {
    m_clock->Advance(std::chrono::milliseconds(1000));
    win::MouseClick(win::MouseButton::Left, At(x, y));
    win::MouseClick(win::MouseButton::Left, At(x, y));
    Run();
  }
};

// A 300 x 200 grid without a border: the indicator to x 16, A's right edge
// at 116, B's at 216.
TEST_F(GridHeaderTest, DraggingADividerResizesItsColumn) {
  Rows(3);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"ColSizing", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  struct Case {
    int from, to;
    int width;
    std::vector<std::string> sizing;
  } cases[] = {
      {116, 116, 100, {}},                             // released where pressed
      {116, 150, 134, {"g.OnColSizing(0,116,150)"}},   // right-edge positions
      {150, 20, 12, {"g.OnColSizing(0,150,20)"}},      // never narrower than 12
      {28, 340, 12, {"g.OnColSizing(0,28,340)"}},      // outside the client: kept, still reported
  };
  for (const Case& c : cases) {
    log.clear();
    Drag(c.from, 10, c.to, 10);
    EXPECT_EQ(grid->Model().columns.GetAt(0)->width, c.width) << c.from << "->" << c.to;
    EXPECT_EQ(Only(log, "g.OnColSizing("), c.sizing) << c.from << "->" << c.to;
    EXPECT_TRUE(Only(log, "g.OnClick(").empty());
  }
  // Without ColSizing a press on the divider is a click.
  Put(grid.get(), u"ColSizing", Bool(0));
  log.clear();
  Drag(22, 10, 60, 10);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, 12);
  EXPECT_EQ(Only(log, "g.OnClick("), (std::vector<std::string>{"g.OnClick(0,A)"}));
}

TEST_F(GridHeaderTest, ADividerDoubleClickFitsTheColumnToItsTexts) {
  // Without a data set nothing is sized.
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"ColSizing", Bool(-1)}, {u"AutoResizing", Bool(-1)}}));
  DoubleClick(116, 10);
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, 100);
  EXPECT_TRUE(Only(log, "g.OnColSizing(").empty());
}

TEST_F(GridHeaderTest, ADividerDoubleClickWithRowsReportsWidths) {
  PageDataSet(u"ds", u"A:str(30),C:str(1)", u"\"short\",\"\"\r\n\"a rather longer text\",\"\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200},
                          {{u"BorderStyle", Long(0)}, {u"ColSizing", Bool(-1)}, {u"AutoResizing", Bool(-1)},
                           {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=C, width=100, editstyle=checkbox </C>"));
  HDC dc = GetDC(grid->Window());
  HGDIOBJ old = SelectObject(dc, grid->BodyFont(1, 0));
  SIZE longer{};
  GetTextExtentPoint32W(dc, u"a rather longer text", 20, &longer);
  SelectObject(dc, old);
  ReleaseDC(grid->Window(), dc);
  DoubleClick(116, 10);
  const int width = longer.cx + 8;
  EXPECT_EQ(grid->Model().columns.GetAt(0)->width, width);
  EXPECT_EQ(Only(log, "g.OnColSizing("), (std::vector<std::string>{"g.OnColSizing(0,100," + std::to_string(width) + ")"}));
  EXPECT_EQ(Only(log, "g.OnDblClick("), (std::vector<std::string>{"g.OnDblClick(0,NULL)"}));
  // The following release does nothing: no sort, no click.
  EXPECT_TRUE(Only(log, "g.OnSort(").empty());
  // A check-box column without text: the box alone, 16 + 8.
  log.clear();
  const int right = 16 + width + 100;
  DoubleClick(right, 10);
  EXPECT_EQ(grid->Model().columns.GetAt(1)->width, 24);
}

TEST_F(GridHeaderTest, TitleClicksSortTheDataSet) {
  auto ds = PageDataSet(u"ds", u"A:str(5),B:int", u"\"x\",2\r\n\"y\",3\r\n\"z\",1\r\n");
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"SortView", Str(u"right")}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100, sort=true </C>"));
  Click(60, 10);  // A is not sortable
  Click(160, 10);
  Click(160, 10);
  EXPECT_EQ(Only(log, "g.OnSort("), (std::vector<std::string>{"g.OnSort(B,1)", "g.OnSort(-B,2)"}));
  Bstr sort;
  ds->get_SortExpr(&sort);
  EXPECT_EQ(U8(sort.view()), "-B");
  core::Variant first;
  ds->get_ColumnValue(1, 2, &first);
  EXPECT_EQ(Text(first), "3");
  EXPECT_EQ(grid->SortColumn(), 1);
  EXPECT_FALSE(grid->SortAscending());
}

TEST_F(GridHeaderTest, MultiSortCyclesEachColumn) {
  auto ds = PageDataSet(u"ds", u"A:str(5),B:int", u"\"x\",2\r\n\"x\",3\r\n\"w\",1\r\n");
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"SortView", Str(u"left")}, {u"MultiSort", Bool(-1)},
                           {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100, sort=true </C><C> id=B, width=100, sort=true </C>"));
  struct Step {
    int x;
    std::string event, text;
  } steps[] = {{60, "g.OnSort(A,1)", "+A"}, {160, "g.OnSort(B,1)", "+A+B"}, {160, "g.OnSort(B,2)", "+A-B"},
               {160, "g.OnSort(B,0)", "+A"}};
  for (const Step& s : steps) {
    log.clear();
    Click(s.x, 10);
    EXPECT_EQ(Only(log, "g.OnSort("), std::vector<std::string>{s.event});
    Bstr sort;
    ds->get_SortExpr(&sort);
    EXPECT_EQ(U8(sort.view()), s.text);
  }
}

TEST_F(GridHeaderTest, HeaderCheckBoxesToggleOnceAClick) {
  Rows(2);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100, editstyle=checkbox, headcheckshow=1 </C>"));
  // The box sits 3 pixels in from B's left edge (x 116), centred in the band.
  Click(124, 10);
  EXPECT_EQ(grid->Model().columns.GetAt(1)->headcheck, 1);
  EXPECT_EQ(Only(log, "g.OnHeadCheckClick("), (std::vector<std::string>{"g.OnHeadCheckClick(1,B,-1)"}));
  log.clear();
  DoubleClick(124, 10);  // the first click toggles, the double click does not again
  EXPECT_EQ(grid->Model().columns.GetAt(1)->headcheck, 0);
  EXPECT_EQ(Only(log, "g.OnHeadCheckClick("), (std::vector<std::string>{"g.OnHeadCheckClick(1,B,0)"}));
  // With headcheckenable false the state stays, the event still fires.
  Put(grid.get(), u"ColumnProp", {Str(u"B"), Str(u"headcheckenable")}, Str(u"false"));
  log.clear();
  Click(124, 10);
  EXPECT_EQ(grid->Model().columns.GetAt(1)->headcheck, 0);
  EXPECT_EQ(Only(log, "g.OnHeadCheckClick("), (std::vector<std::string>{"g.OnHeadCheckClick(1,B,0)"}));
  // Beside the box: no toggle.
  Click(180, 10);
  EXPECT_EQ(Only(log, "g.OnHeadCheckClick(").size(), 1u);
}

TEST_F(GridHeaderTest, TheLevel1BandReportsItsTitleToOnClickAndItsIdToOnLButtonDown) {
  Rows(1);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}},
                          u"<X> id=TOPID, name=TopTitle <C> id=A, width=100 </C><C> id=B, width=100 </C></X>"));
  ASSERT_EQ(Text(Get(grid.get(), u"ColumnProp", {Str(u"TOPID"), Str(u"title")})), "TopTitle");
  Click(60, 5);
  EXPECT_EQ(Only(log, "g.OnClick("), (std::vector<std::string>{"g.OnClick(0,TopTitle)"}));
  EXPECT_EQ(Only(log, "g.OnLButtonDown("), (std::vector<std::string>{"g.OnLButtonDown(0,TOPID,60,5)"}));
}

TEST_F(GridHeaderTest, MeasuringAsPainted) {
  PageDataSet(u"ds", u"A:str(20),B:str(20)", u"\"Widths\",\"Widths\"\r\n");
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"SortView", Str(u"right")}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, name=Title, width=100 </C>"
                   u"<C> id=B, name=Title, width=100, fontstyle=bold, sort=true, headcheck=1, headcheckshow=1 </C>");
  HDC dc = GetDC(grid->Window());
  SIZE plain{}, bold{};
  HGDIOBJ old = SelectObject(dc, grid->BodyFont(0, 0));
  GetTextExtentPoint32W(dc, u"Widths", 6, &plain);
  SelectObject(dc, grid->BodyFont(0, 1));
  GetTextExtentPoint32W(dc, u"Widths", 6, &bold);
  SelectObject(dc, old);
  EXPECT_GT(bold.cx, plain.cx);
  EXPECT_EQ(grid->MeasureCellText(dc, 0, 0), plain.cx);
  EXPECT_EQ(grid->MeasureCellText(dc, 0, 1), bold.cx);
  // The header: box 16, the sort mark and 10, the title in bold.
  SIZE title{};
  old = SelectObject(dc, grid->BodyFont(0, 1));
  GetTextExtentPoint32W(dc, u"Title", 5, &title);
  SelectObject(dc, old);
  EXPECT_EQ(grid->MeasureHeaderText(dc, 1), 16 + GridResources::Get().Size(IDB_SORTABLE).cx + 10 + title.cx);
  ReleaseDC(grid->Window(), dc);
}

}  // namespace
}  // namespace folio::grid::testing
