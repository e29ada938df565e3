// The cells' share of the clipboard over a small grid that records what it
// is asked: the copy request reports the block's corners in order (whole
// rows without a cell cursor), the paste request the current cell, and
// pasted fields reach only the cells a user could type into.
#include "grid/input/cell_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_input_host.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

TEST(CellClipboardTest, TheCopyAndPasteRequestsReportTheBlockAndTheCurrentCell) {
  struct Case {
    const char* what;
    bool cellMode;
    Log log;
  };
  const Case cases[] = {
      {"cells", true, {"OnCopy(4,B,6,D)", "OnPaste(7,C)"}},
      {"whole rows", false, {"OnCopy(4,A,6,D)", "OnPaste(7,A)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    grid.At(6, 2);
    grid.switches.selection.cellMode = c.cellMode;
    // Dragged from the bottom right up to the left.
    grid.selection.Block() = CellBlock{3, 5, 1, 3};
    CellClipboard clipboard(grid, grid.scroller);
    clipboard.CopyRequest();
    clipboard.PasteRequest();
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(CellClipboardTest, PastedFieldsReachOnlyTheCellsAUserCouldTypeInto) {
  InputGrid grid;
  for (const char16_t* id : {u"A", u"B", u"C", u"D"}) grid.rows->AddColumn(id, 1);
  grid.switches.selection.editable = true;
  grid.At(18, 0);
  grid.locked.insert({19, 0});
  CellClipboard clipboard(grid, grid.scroller);
  // A B C D on row 18, A (locked) and B on row 19, and a row past the last.
  clipboard.PasteFields(u"a\tb\tc\td\te\r\nf\tg\r\nh");
  // The check box and the combo take no text; the fifth field has no column.
  EXPECT_EQ(grid.dataSet->changes, (std::vector<std::string>{"put_NameString(19,A,)", "put_NameString(19,D,)"}));
  // Not editable: nothing is written.
  grid.dataSet->changes.clear();
  grid.switches.selection.editable = false;
  clipboard.PasteFields(u"a");
  EXPECT_TRUE(grid.dataSet->changes.empty());
}

}  // namespace
}  // namespace folio::grid
