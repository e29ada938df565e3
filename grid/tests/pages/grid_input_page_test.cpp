// A user at a page with a grid, played by `folio run --input`: clicks and
// keys move the data set's row, Tab leaves the grid for the next control,
// typing edits a cell and a combo cell's list writes its code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid_page_fixture.h"
#include "png_pixels.h"

namespace folio::grid::testing {
namespace {

// A page with the data set `ds` of `header` and `rows`, the grid `g` at
// (0, 0) 300 x 160 without a border, and `more` after it.
std::string GridPage(const std::string& header, const std::string& rows, const std::string& params,
                     const std::string& more) {
  return "<html><head><meta charset=\"windows-1252\"></head><body style=\"margin: 0\">\n"
         "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
         "<object id=\"g\" classid=\"clsid:" + std::string(kGridClsid) +
         "\" style=\"position: absolute; left: 0px; top: 0px\" width=\"300\" height=\"160\">" +
         ParamTag("BorderStyle", "0") + params + ParamTag("DataID", "ds") + "</object>\n" + more +
         "<script>\n"
         "ds.SetDataHeader('" + header + "'); ds.ImportData('" + rows + "');\n"
         "</script></body></html>\n";
}

class GridInputPageTest : public GridPageFixture {
 protected:
  Finished Play(const std::string& page, const std::string& input) {
    return RunPage("page.html", page, {"--input", WriteFile(home.dir(), "input.txt", input)});
  }
};

// Header 20 pixels, rows of 20 from y 20; the indicator to x 16, A to 116.
TEST_F(GridInputPageTest, ClicksAndKeysMoveTheRow) {
  const std::string page = GridPage(
      "A:str(5),B:int", "\"a\",1\\r\\n\"b\",2\\r\\n\"c\",3\\r\\n\"d\",4\\r\\n\"e\",5\\r\\n",
      ParamTag("Format", "<C> id=A, width=100 </C><C> id=B, width=100 </C>"),
      "<script for=\"g\" event=\"OnClick(row, colid)\">alert('OnClick ' + row + ' ' + colid);</script>\n"
      "<script for=\"g\" event=\"OnFirstUp()\">alert('OnFirstUp');</script>\n"
      "<script for=\"g\" event=\"OnKeyPress(key)\">if (key == 38) alert('OnKeyPress ' + key);</script>\n");
  Finished run = Play(page,
                      "# the third row, then keys\n"
                      "click 50 65\n"
                      "script alert(ds.RowPosition)\n"
                      "key Down\n"
                      "key End\n"
                      "script alert(ds.RowPosition)\n"
                      "key Home\n"
                      "script alert(ds.RowPosition)\n"
                      "key Up\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OnClick 3 A\n3\n5\n1\nOnFirstUp\nOnKeyPress 38\n");
}

TEST_F(GridInputPageTest, TabLeavesTheGridForTheNextControl) {
  const std::string page = GridPage(
      "A:str(5)", "\"a\"\\r\\n", ParamTag("Format", "<C> id=A, width=100 </C>"),
      "<object id=\"h\" classid=\"clsid:" + std::string(kGridClsid) +
          "\" style=\"position: absolute; left: 0px; top: 200px\" width=\"300\" height=\"100\"></object>\n"
          "<script for=\"g\" event=\"OnKillFocus()\">alert('g lost the focus');</script>\n"
          "<script for=\"h\" event=\"OnSetFocus()\">alert('h has it');</script>\n");
  Finished run = Play(page, "click 50 25\nkey Tab\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "g lost the focus\nh has it\n");
}

TEST_F(GridInputPageTest, TypingIntoACellAndChoosingFromAList) {
  const std::string page = GridPage(
      "P:dec(5.2),K:str(5)", "1,\"1\"\\r\\n",
      ParamTag("Editable", "-1") +
          ParamTag("Format", "<C> id=P, width=100 </C><C> id=K, width=100, editstyle=combo, "
                          "data=&quot;1:one,2:two,3:three&quot; </C>"),
      "<script for=\"g\" event=\"OnEnter(row, colid)\">alert('OnEnter ' + row + ' ' + colid);</script>\n"
      "<script for=\"g\" event=\"OnExit(row, colid, old)\">alert('OnExit ' + row + ' ' + colid + ' ' + old);</script>\n"
      "<script for=\"g\" event=\"OnListSelect(index)\">alert('OnListSelect ' + index);</script>\n"
      "<script for=\"g\" event=\"OnCloseUp(row, colid)\">alert('OnCloseUp ' + row + ' ' + colid);</script>\n");
  Finished run = Play(page,
                      "click 50 25\n"
                      "type 123.456\n"
                      "key Enter\n"
                      "script alert(ds.ColumnString(1, 1))\n"
                      "key Right\n"
                      "key Enter\n"
                      "key Down\n"
                      "key Enter\n"
                      "script alert(ds.ColumnString(1, 2))\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "OnEnter 1 P\nOnExit 1 P 1\n123.45\n"
            "OnListSelect 1\nOnCloseUp 1 K\n2\n");
}

// A click on a field of the page while the cell's editor or a combo's list
// is open: the page hears the edit or the list close, then OnKillFocus once,
// and OnSetFocus only as the focus comes back to the grid.
// Half a date is never written into a date cell: the editor stays with the
// digits typed, the grid says why, and the cell and its row are not left
// until the date is whole; then it is written as typed.
TEST_F(GridInputPageTest, HalfADateStaysInTheEditorAndTheCellIsNotLeft) {
  const std::string page = GridPage(
      "D:date,N:int", "\"20260101\",1\\r\\n\"20260202\",2\\r\\n",
      ParamTag("Editable", "-1") + ParamTag("Format", "<C> id=D, width=100 </C><C> id=N, width=100 </C>"),
      "<script>function cell() { return [ds.RowPosition, g.GetColumn(), ds.ColumnString(1, 1)].join(' '); }</script>\n");
  Finished run = Play(page,
                      "click 50 25\n"
                      "type 202612\n"
                      "key Enter\n"
                      "script alert(cell())\n"
                      "key Down\n"
                      "script alert(cell())\n"
                      "script ds.RowPosition = 2; alert(cell())\n"
                      "type 24\n"
                      "key Enter\n"
                      "script alert(cell())\n"
                      "key Down\n"
                      "script alert(cell())\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1 D 20260101\n1 D 20260101\n1 D 20260101\n1 D 20261224\n2 D 20261224\n") << run.err;
  size_t told = 0;
  for (size_t at = run.err.find("\"202612\" is not a date."); at != std::string::npos;
       at = run.err.find("\"202612\" is not a date.", at + 1))
    ++told;
  EXPECT_EQ(told, 3u) << run.err;
}

TEST_F(GridInputPageTest, LeavingForAFieldFromTheEditorOrTheList) {
  const std::string page = GridPage(
      "P:int,K:str(5)", "1,\"1\"\\r\\n",
      ParamTag("Editable", "-1") +
          ParamTag("Format", "<C> id=P, width=100 </C><C> id=K, width=100, editstyle=combo, "
                          "data=&quot;1:one,2:two&quot; </C>"),
      "<input id=\"f\" type=\"text\" style=\"position: absolute; left: 0px; top: 200px\">\n"
      "<script for=\"g\" event=\"OnSetFocus()\">alert('OnSetFocus');</script>\n"
      "<script for=\"g\" event=\"OnKillFocus()\">alert('OnKillFocus');</script>\n"
      "<script for=\"g\" event=\"OnExit(row, colid, old)\">alert('OnExit ' + colid);</script>\n"
      "<script for=\"g\" event=\"OnCloseUp(row, colid)\">alert('OnCloseUp ' + colid);</script>\n"
      "<script for=\"f\" event=\"onfocus\">alert('f');</script>\n");
  Finished run = Play(page,
                      "click 50 25\n"
                      "type 7\n"
                      "click 20 210\n"
                      "click 150 25\n"
                      "key Enter\n"
                      "click 20 210\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "OnSetFocus\nOnExit P\nOnKillFocus\nf\n"
            "OnSetFocus\nOnCloseUp K\nOnKillFocus\nf\n");
}

// The focus stays in the grid while a combo's list is open: a choice by key
// or click, Escape and a click on another cell close the list, and the page
// hears OnSetFocus only as the grid first takes the focus.
TEST_F(GridInputPageTest, ClosingTheListKeepsTheFocusInTheGrid) {
  const std::string page = GridPage(
      "P:int,K:str(5)", "1,\"1\"\\r\\n",
      ParamTag("Editable", "-1") +
          ParamTag("Format", "<C> id=P, width=100 </C><C> id=K, width=100, editstyle=combo, "
                          "data=&quot;1:one,2:two&quot; </C>"),
      "<script for=\"g\" event=\"OnSetFocus()\">alert('OnSetFocus');</script>\n"
      "<script for=\"g\" event=\"OnKillFocus()\">alert('OnKillFocus');</script>\n"
      "<script for=\"g\" event=\"OnCloseUp(row, colid)\">alert('OnCloseUp ' + colid);</script>\n");
  Finished run = Play(page,
                      "click 150 25\n"
                      "key Enter\nkey Down\nkey Enter\n"
                      "key Enter\nkey Escape\n"
                      "key Enter\nclick 150 45\n"
                      "key Enter\nclick 50 25\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OnSetFocus\nOnCloseUp K\nOnCloseUp K\nOnCloseUp K\nOnCloseUp K\n");
}

// The picture of a page shows a drop-down list that is open, at its place
// under the cell, with the cell's item highlighted.
TEST_F(GridInputPageTest, TheScreenshotShowsAnOpenList) {
  const std::string page = GridPage(
      "P:int,K:str(5)", "1,\"2\"\\r\\n2,\"1\"\\r\\n",
      ParamTag("Editable", "-1") +
          ParamTag("Format", "<C> id=P, width=100 </C><C> id=K, width=100, editstyle=combo, "
                          "data=&quot;1:one,2:two,3:three&quot; </C>"),
      "");
  const std::string shot = home.dir() + "/list.png";
  Finished run = Folio({"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60", "--input",
                        WriteFile(home.dir(), "input.txt", "click 150 25\nkey Enter\n"), "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  folio::host::testing::PngPixels picture(shot);
  ASSERT_TRUE(picture.Loaded());
  // The list is the column's width from the cell's left edge, below the
  // first row (y 40 on), and highlights "two", its second item.
  const int itemTop = 42;
  bool highlighted = false;
  for (int y = itemTop; y < itemTop + 60 && !highlighted; ++y)
    highlighted = picture.At(150, y) == GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_TRUE(highlighted);
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(shot, std::string(GRID_GOLDEN) + "/open_list.png",
                                                            RECT{0, 0, 300, 160}, 48, 40));
}

TEST_F(GridInputPageTest, ABadLineStopsTheRun) {
  const std::string page = GridPage("A:str(5)", "\"a\"\\r\\n", ParamTag("Format", "<C> id=A </C>"), "");
  Finished run = Play(page, "click 50 25\n\nkey NoSuchKey\nscript alert('not reached')\n");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("input.txt:3: no key is called \"NoSuchKey\""), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// The header by mouse: a divider dragged 34 pixels right, then two clicks
// on a sortable title.
TEST_F(GridInputPageTest, DividerDragAndTitleSorting) {
  const std::string page = GridPage(
      "A:str(5),B:int", "\"a\",2\\r\\n\"b\",3\\r\\n\"c\",1\\r\\n",
      ParamTag("Format", "<C> id=A, width=100 </C><C> id=B, width=100, sort=true </C>") + ParamTag("ColSizing", "true") +
          ParamTag("SortView", "right"),
      "<script for=\"g\" event=\"OnColSizing(col, from, to)\">"
      "alert('OnColSizing ' + col + ' ' + from + ' ' + to + ' ' + g.ColumnProp('A', 'width'));</script>\n"
      "<script for=\"g\" event=\"OnSort(text, kind)\">alert('OnSort ' + text + ' ' + kind);</script>\n");
  Finished run = Play(page,
                      "down 116 10\n"
                      "move 130 10\n"
                      "move 150 10\n"
                      "up 150 10\n"
                      "wait 1000\n"
                      "click 200 10\n"
                      "wait 1000\n"
                      "click 200 10\n"
                      "script alert(ds.SortExpr + ' ' + ds.NameValue(1, 'B'))\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "OnColSizing 0 116 150 134\nOnSort B 1\nOnSort -B 2\n-B 3\n");
}

// A person's Save writes the summary as the grid shows it: a literal
// ("Stock") as the page wrote it, whatever the column's display mask, and
// a count with the text after it as that text ("2 products"), in the book
// and in the text file, where it is quoted as a text is.
TEST_F(GridInputPageTest, SaveWritesTheSummaryAsTheGridShowsIt) {
  std::filesystem::create_directories(home.dir() + "/drive_c/out");
  const std::string page = GridPage(
      "T:str(10),N:int", "\"bolts\",40\\r\\n\"nails\",12\\r\\n",
      ParamTag("Format",
               "<C> id=T, name=Name, width=100, mask=&quot;XXXX-X&quot;, sumtext=Stock </C>"
               "<C> id=N, name=Qty, width=100, sumtext=@cnt, sumplustext=&quot; products, in all&quot; </C>") +
          ParamTag("ViewSummary", "1"),
      "<input type=button value=Save style=\"position: absolute; left: 0px; top: 200px; width: 80px; height: 24px\" "
      "onclick=\"save()\">\n"
      "<script>\n"
      "function save() {\n"
      "  g.OpenSaveAsDlg = false;\n"
      "  g.GridToOffice('Data', 'C:\\\\out\\\\stock.xlsx', 0x0004, 0);\n"
      "  g.ExportFileEx('C:\\\\out\\\\stock.csv', false, 0, false);\n"
      "  alert('saved');\n"
      "}\n"
      "</script>\n");
  Finished run = Play(page, "click 40 212\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "saved\n");
  const std::string folder = home.dir() + "/drive_c/out/";
  const std::string listing = BookListing("openpyxl", folder + "stock.xlsx");
  for (const char* line : {"A2 text bolt-s", "B2 number 40 ", "A4 text Stock", "B4 text 2 products, in all"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  std::ifstream in(folder + "stock.csv", std::ios::binary);
  std::stringstream csv;
  csv << in.rdbuf();
  EXPECT_EQ(csv.str(), "\"Name\",\"Qty\"\r\n\"bolt-s\",40\r\n\"nail-s\",12\r\n\"Stock\",\"2 products, in all\"\r\n");
}

}  // namespace
}  // namespace folio::grid::testing
