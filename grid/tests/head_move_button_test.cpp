// The head-move button over a small grid that records what it is asked: a
// press on the button at a title's right edge (left of a sort mark that
// takes the edge) opens the list of places in the drop-down list, and the
// list's choice moves the column.
#include "grid/input/head_move_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "fake_input_host.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& t : texts) out.push_back(core::Utf16ToUtf8(t));
  return out;
}

TEST(HeadMoveButtonTest, APressOnTheButtonOpensThePlacesAndTheChoiceMovesTheColumn) {
  // Column A's title spans x 16..76 and y 0..20: its button the 18 pixels
  // at the right edge, or left of a 14-pixel sort mark there.
  struct Case {
    const char* what;
    int x;
    bool sortMark;
    bool hits;
  };
  const Case cases[] = {
      {"on the button", 70, false, true},
      {"left of the button", 50, false, false},
      {"on the sort mark", 70, true, false},
      {"on the button left of the sort mark", 56, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputGrid grid;
    grid.switches.headMoveMode = 1;
    grid.switches.sortMarkMode = c.sortMark ? 2 : 0;
    grid.model.columns.GetAt(0)->sort = c.sortMark ? 1 : 0;
    CellEditing editing(grid, grid.scroller);
    HeadMoveButton button(grid, grid.scroller, editing);
    EXPECT_EQ(button.Press(c.x, 10), c.hits);
    EXPECT_EQ(button.ListShown(), c.hits);
    EXPECT_EQ(editing.List().Visible(), c.hits);
    if (!c.hits) continue;
    // Before C or D (A stands before B already).
    ASSERT_EQ(Utf8(button.Items()), (std::vector<std::string>{"2,c:title C", "3,c:title D"}));
    editing.List().selectedIndex = 1;
    button.TakeChoice();
    EXPECT_FALSE(button.ListShown());
    EXPECT_EQ(grid.log, (Log{"columns moved, sorted none, back to the first"}));
    EXPECT_EQ(core::Utf16ToUtf8(grid.model.columns.GetAt(2)->id), "A");
  }
}

}  // namespace
}  // namespace folio::grid
