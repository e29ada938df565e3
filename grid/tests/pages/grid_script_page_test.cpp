// A page drives its grid through the script surface, run by `folio run`:
// top-level blocks rearranged, column indexes, a refused order, the search
// row count, editable cells and what puts keep of odd values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_page_fixture.h"

namespace folio::grid::testing {
namespace {

class GridScriptPageTest : public GridPageFixture {};

TEST_F(GridScriptPageTest, APageRearrangesBlocksAndReadsWhatThePutsKept) {
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n"
      "<object id=\"ds\" classid=\"clsid:" + std::string(kDataSetClsid) + "\"></object>\n"
      "<object id=\"g\" classid=\"clsid:" + kGridClsid + "\" width=\"400\" height=\"120\">"
      "<param name=\"Format\" value=\"<C> id=A, topid=T1, name=A, edit=true </C>"
      " <X> topid=T2, name=Pair <C> id=B, name=B </C> <C> id=C, name=C </C> </X>"
      " <C> id=D, topid=T3, name=D, edit=false </C>\">"
      "<param name=\"Editable\" value=\"true\">"
      "<param name=\"DataID\" value=\"ds\"></object>\n"
      "<script>\n"
      "ds.SetDataHeader('A:str(5),B:str(5),C:str(5),D:str(5)');\n"
      "ds.ImportData('\"a\",\"b\",\"c\",\"d\"\\r\\n');\n"
      "function order() { return g.GetColumnIndex('A') + '' + g.GetColumnIndex('B') + g.GetColumnIndex('C') +"
      " g.GetColumnIndex('D'); }\n"
      "alert('index ' + g.GetColumnIndex('B') + ' ' + g.GetColumnIndex('b') + ' ' + g.GetColumnIndex('E'));\n"
      "alert('rearrange ' + g.Rearrange('T3,T1,T2') + ' ' + order());\n"
      "alert('fixed ' + g.Rearrange('T2:T1') + ' ' + order());\n"
      "alert('refused ' + g.Rearrange('T1,T1,T3') + ' ' + g.Rearrange('T9') + ' ' + order());\n"
      "alert('search ' + g.DoMethod('GetSearchRowCount', ''));\n"
      "alert('editable ' + g.IsEditableCell(1, g.GetColumnIndex('A')) + ' ' +"
      " g.IsEditableCell(1, g.GetColumnIndex('D')));\n"
      "g.RowHeight = 0; g.FixLineMode = 7; g.SortView = 'left'; g.ViewSummary = 2; g.ViewMultiSummary = true;\n"
      "g.IndWidth = -4; g.SuppressOption = 7;\n"
      "alert('puts ' + g.RowHeight + ' ' + g.FixLineMode + ' ' + g.SortView + ' ' + g.ViewMultiSummary + ' ' +"
      " g.IndWidth + ' ' + g.SuppressOption + ' ' + g.DefaultColor('Other') + '|');\n"
      "</script></body></html>\n";
  Finished run = RunPage("script.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "index 1 -1 -1\n"
            "rearrange true 1230\n"
            "fixed true 2013\n"
            "refused false false 2013\n"
            "search -1\n"
            "editable true false\n"
            "puts -1 0 left false 0 3 |\n");
}

}  // namespace
}  // namespace folio::grid::testing
