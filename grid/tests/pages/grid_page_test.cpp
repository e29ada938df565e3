// The grid on real pages run by `folio run`: created from its OBJECT tag
// with PARAMs, answering its properties to the page's script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "grid_page_fixture.h"
#include "png_pixels.h"

namespace folio::grid::testing {
namespace {

std::string GridTag(const std::string& id, const std::string& params = "") {
  return "<object id=\"" + id + "\" classid=\"clsid:" + kGridClsid + "\" width=\"300\" height=\"120\">" + params +
         "</object>\n";
}

class GridPageTest : public GridPageFixture {
 protected:
  // The page run with its picture written to `shot` at the end.
  Finished RunPageWithScreenshot(const std::string& name, const std::string& page, const std::string& shot) {
    return RunPage(name, page, {"--screenshot", shot});
  }
};

TEST_F(GridPageTest, ValuesAtCreationAndFromParams) {
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" + GridTag("plain") +
      GridTag("given", ParamTag("RowHeight", "24") + ParamTag("SortView", "left") + ParamTag("SelStartRow", "3") +
                           ParamTag("Format", "<C> id=A </C><C> id=B </C>") + ParamTag("Cargo", "kept")) +
      "<script>\n"
      "var p = plain, g = given;\n"
      "alert([p.RowHeight, p.TitleHeight, p.IndWidth, p.BorderStyle, p.Language, p.SummaryHeight].join(' '));\n"
      "alert(p.OutLineColor('LEFT') + ' ' + p.Version.split(',').length + ' [' + p.EdgeLLineColor + ']');\n"
      "alert([g.RowHeight, g.TitleHeight, g.SortView, g.SelStartRow, g.CountColumn, g.Cargo].join(' '));\n"
      "g.SelStartRow = 0; alert(g.SelStartRow);\n"
      "g.TitleHeight = 0; alert(g.TitleHeight);\n"
      "</script></body></html>\n";
  Finished run = RunPage("params.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            // A summary row without a height of its own takes the row
            // height once the grid has its window.
            "20 20 16 2 -1 20\n"
            "#000000 4 [none]\n"
            "24 24 left 3 2 kept\n"
            "3\n"
            "24\n");
}

// A script changes and reads single column attributes after the Format.
TEST_F(GridPageTest, ColumnPropWritesAndReadsBack) {
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" +
      GridTag("g", ParamTag("Format", "<C> id=A, width=80 </C><C> id=B </C>")) +
      "<script>\n"
      "g.ColumnProp('A', 'round') = 2;\n"
      "alert(g.ColumnProp('A', 'round') + ' ' + g.ColumnProp('A', 'dec'));\n"
      "g.ColumnProp('a', 'BackColor') = '#FF0000';\n"
      "alert(g.ColumnProp('A', 'backcolor'));\n"
      "g.ColumnProp('A', 'backcolor') = '@FLAG';\n"
      "alert(g.ColumnProp('A', 'backcolor'));\n"
      "g.ColumnProp('A', 'listcount') = 31;\n"
      "alert(g.ColumnProp('A', 'listcount'));\n"
      "g.ColumnProp('A', 'editlimit') = '10';\n"
      "alert(g.ColumnProp('A', 'editlimit'));\n"
      "alert(typeof g.ColumnProp('Z', 'width') + ' ' + typeof g.ColumnProp('A', 'listwidth') + ' ' + g.ErrorCode);\n"
      "</script></body></html>\n";
  Finished run = RunPage("columnprop.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2 -1\n255\n@FLAG\n10\n10.0\nundefined undefined 0\n");
}

// Binding by element id: the first element of the id ends the search, even
// when it is no data set; a grid bound to a missing id reports nothing.
TEST_F(GridPageTest, GridsFollowTheDataSetsOfTheirIds) {
  const std::string dataSet = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
  auto ds = [&](const std::string& id) {
    return "<object id=\"" + id + "\" classid=\"clsid:" + dataSet + "\"></object>\n";
  };
  const std::string format = ParamTag("Format", "<C> id=A </C><C> id=B </C>") + ParamTag("ColSelect", "-1");
  const std::string page =
      "<html><body>\n" + ds("ds") + "<div id=\"ds2\"></div>\n" + ds("DS2") +
      GridTag("g1", format + ParamTag("DataID", "ds")) + GridTag("g2", format + ParamTag("DataID", "ds2")) +
      GridTag("g3", format + ParamTag("DataID", "missing")) +
      "<script for=\"g1\" event=\"OnColumnPosChanged(row, colid)\">alert('g1 ' + row + ' ' + colid);</script>\n"
      "<script for=\"g2\" event=\"OnColumnPosChanged(row, colid)\">alert('g2 ' + row + ' ' + colid);</script>\n"
      "<script>\n"
      "ds.SetDataHeader('A:str(5),B:int'); ds.ImportData('\"x\",1\\r\\n\"y\",2\\r\\n');\n"
      "DS2.SetDataHeader('A:str(5),B:int'); DS2.ImportData('\"x\",1\\r\\n');\n"
      "alert('reset ds'); ds.ResetStatus();\n"
      "alert('reset DS2'); DS2.ResetStatus();\n"
      "alert(g3.ErrorCode + ' ' + g3.DataID);\n"
      "</script></body></html>\n";
  Finished run = RunPage("binding.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const size_t from = run.out.find("reset ds\n");
  ASSERT_NE(from, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(from), "reset ds\ng1 1 A\nreset DS2\n0 missing\n");
  EXPECT_EQ(run.out.find("g2 "), std::string::npos) << run.out;
}

// The grid's picture on the page: header, rows with their indicator cells,
// the empty area below the rows.
TEST_F(GridPageTest, TheScreenshotShowsTheGridAtItsPlace) {
  const std::string dataSet = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n"
      "<object id=\"ds\" classid=\"clsid:" + dataSet + "\"></object>\n"
      "<object id=\"grid\" classid=\"clsid:" + std::string(kGridClsid) +
      "\" style=\"position: absolute; left: 20px; top: 30px\" width=\"300\" height=\"160\">" +
      ParamTag("Format", "<C> id=NAME, name=Name, width=120 </C><C> id=QTY, name=Qty, width=80 </C>") +
      ParamTag("BorderStyle", "0") + ParamTag("IndicatorColBkColor", "#00c000") + ParamTag("EmptyAreaColor", "#c0c0ff") +
      ParamTag("DataID", "ds") +
      "</object>\n"
      "<script>\n"
      "ds.SetDataHeader('NAME:str(10),QTY:int'); ds.ImportData('\"Apples\",12\\r\\n\"Pears\",7\\r\\n');\n"
      "alert(grid.ErrorCode);\n"
      "</script></body></html>\n";
  const std::string shot = home.dir() + "/grid.png";
  Finished run = RunPageWithScreenshot("shot.html", page, shot);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0\n");
  folio::host::testing::PngPixels picture(shot);
  ASSERT_TRUE(picture.Loaded());
  // The grid's place: x 20..320, y 30..190. Header 20 high, rows 20 high.
  const int left = 20, top = 30;
  // The indicator cell of the second row (inside its edge, beside its mark).
  EXPECT_EQ(picture.At(left + 2, top + 40 + 2), RGB(0, 0xC0, 0));
  EXPECT_EQ(picture.At(left + 13, top + 40 + 17), RGB(0, 0xC0, 0));
  // The empty area below the two rows, across the whole width.
  EXPECT_EQ(picture.At(left + 5, top + 70), RGB(0xC0, 0xC0, 0xFF));
  EXPECT_EQ(picture.At(left + 250, top + 150), RGB(0xC0, 0xC0, 0xFF));
  // Outside the grid the page stays white.
  EXPECT_EQ(picture.At(left + 310, top + 10), RGB(255, 255, 255));
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(GRID_GOLDEN) + "/two_rows.png",
                                                            RECT{0, 0, 340, 200}, 48, 40));
}

// Three grids: header bands with a column outside the groups, a colour that
// depends on the row with a summary row, and suppressed repeats with their
// line band.
TEST_F(GridPageTest, HeaderBandsRowColoursSummariesAndSuppression) {
  const std::string dataSet = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";
  auto ds = [&](const std::string& id) {
    return "<object id=\"" + id + "\" classid=\"clsid:" + dataSet + "\"></object>\n";
  };
  auto grid = [&](const std::string& id, int left, int top, const std::string& params) {
    return "<object id=\"" + id + "\" classid=\"clsid:" + std::string(kGridClsid) +
           "\" style=\"position: absolute; left: " + std::to_string(left) + "px; top: " + std::to_string(top) +
           "px\" width=\"300\" height=\"140\">" + ParamTag("BorderStyle", "0") + params + "</object>\n";
  };
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" + ds("bands") + ds("fruit") + ds("runs") +
      grid("g1", 20, 20,
           ParamTag("Format", "<C> id=NAME, name=Name, width=80, headbgcolor=#ffc0c0 </C>"
                           "<X> name=Sales <G> name=Quarter <C> id=Q1, name=Q1, width=60 </C>"
                           "<C> id=Q2, name=Q2, width=60 </C></G></X>") +
               ParamTag("DataID", "bands")) +
      grid("g2", 20, 180,
           ParamTag("Format", "<C> id=NAME, name=Name, width=100, "
                           "bgcolor={if(currow = 2, '#0000ff', '#ff0000')} </C>"
                           "<C> id=QTY, name=Qty, width=80, sumtext=@sum, sumbgcolor=#ffff00 </C>") +
               ParamTag("ViewSummary", "1") + ParamTag("DataID", "fruit")) +
      grid("g3", 360, 20,
           ParamTag("Format", "<C> id=A, name=A, width=60, suppress=1 </C><C> id=B, name=B, width=60, suppress=2 </C>"
                           "<C> id=N, name=N, width=60 </C>") +
               ParamTag("SuppressLineExpr", "1,2,#ff0000") + ParamTag("LineColor", "#c0c0c0") + ParamTag("DataID", "runs")) +
      "<script>\n"
      "bands.SetDataHeader('NAME:str(10),Q1:int,Q2:int'); bands.ImportData('\"North\",1,2\\r\\n\"South\",3,4\\r\\n');\n"
      "fruit.SetDataHeader('NAME:str(10),QTY:int');\n"
      "fruit.ImportData('\"Apples\",12\\r\\n\"Pears\",7\\r\\n\"Plums\",5\\r\\n');\n"
      "runs.SetDataHeader('A:str(5),B:str(5),N:int');\n"
      "runs.ImportData('\"x\",\"p\",1\\r\\n\"x\",\"p\",2\\r\\n\"y\",\"p\",3\\r\\n\"y\",\"q\",4\\r\\n');\n"
      "alert(g1.ErrorCode + g2.ErrorCode + g3.ErrorCode);\n"
      "</script></body></html>\n";
  const std::string shot = home.dir() + "/grids.png";
  Finished run = RunPageWithScreenshot("grids.html", page, shot);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0\n");
  folio::host::testing::PngPixels picture(shot);
  ASSERT_TRUE(picture.Loaded());
  // g1: the Name column outside the groups reaches up through both group
  // bands (three bands of 20 pixels) in its header colour.
  EXPECT_EQ(picture.At(20 + 16 + 3, 20 + 3), RGB(0xFF, 0xC0, 0xC0));
  EXPECT_EQ(picture.At(20 + 16 + 3, 20 + 55), RGB(0xFF, 0xC0, 0xC0));
  // g2: red for the first row, blue for the second, the sum's cell yellow.
  EXPECT_EQ(picture.At(20 + 16 + 92, 180 + 20 + 4), RGB(0xFF, 0, 0));
  EXPECT_EQ(picture.At(20 + 16 + 92, 180 + 40 + 4), RGB(0, 0, 0xFF));
  EXPECT_EQ(picture.At(20 + 16 + 92, 180 + 60 + 4), RGB(0xFF, 0, 0));
  EXPECT_EQ(picture.At(20 + 16 + 100 + 3, 180 + 140 - 20 + 3), RGB(0xFF, 0xFF, 0));
  // g3: the run of "x" ends with a 2-pixel red band under its last row.
  EXPECT_EQ(picture.At(360 + 16 + 30, 20 + 20 + 40 - 1), RGB(0xFF, 0, 0));
  EXPECT_EQ(picture.At(360 + 16 + 30, 20 + 20 + 40 - 2), RGB(0xFF, 0, 0));
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(GRID_GOLDEN) + "/three_grids.png",
                                                            RECT{0, 0, 700, 340}, 48, 80));
}

}  // namespace
}  // namespace folio::grid::testing
