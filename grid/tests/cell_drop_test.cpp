// Text dropped on a small grid that records what it is asked: a drop lands
// in the cell under the point with the text the drop filter leaves, and a
// drag over the cells frames the cell that takes it (the column, the page
// and the drag's kind may refuse).
#include "grid/input/cell_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_input_host.h"
#include "win/position.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

// Column B spans x 76..136; row n (from the top) y 20+20n..40+20n.
constexpr int kColumnBX = 100;
int DropRowY(int row) { return 30 + 20 * row; }

struct DropGrid {
  InputGrid grid;
  CellDrop drop{grid, grid.scroller};

  DropGrid() {
    grid.switches.dropMode = true;
    grid.scroller.Layout().partialRows = 5;
    for (const char16_t* id : {u"A", u"B", u"C", u"D"}) grid.rows->AddColumn(id, 1);
    for (int r = 0; r < grid.scroller.RowCount(); ++r) grid.rows->AppendRow({core::Variant(u"a"), core::Variant(u"b")});
  }
  // The drop target's record for a client point.
  common::GRID_DROP_INFO Info(IDataObject* data, int x, int y, DWORD* effect) {
    POINT p{x, y};
    ClientToScreen(grid.window, &p);
    *effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    return common::GRID_DROP_INFO{data, 0, p.x, p.y, effect};
  }
};

TEST(CellDropTest, ADropWritesTheFilteredTextIntoTheCellUnderThePoint) {
  struct Case {
    const char* what;
    std::u16string filter;
    int y;
    DWORD effect;
    Log log;
  };
  const Case cases[] = {
      {"on a cell", u"", DropRowY(2), DROPEFFECT_COPY, {"dropped on 3,B", "OnDataDropAfter(3,B,a-b,c)"}},
      {"filtered", u"-,0x2C", DropRowY(2), DROPEFFECT_COPY, {"dropped on 3,B", "OnDataDropAfter(3,B,abc)"}},
      // Nothing is written: a moving source keeps its text.
      {"on the header", u"", 10, DROPEFFECT_NONE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropGrid g;
    g.grid.dropCharFilter = c.filter;
    IDataObject* data = common::MakeTextDataObject("a-b,c");
    DWORD effect = 0;
    common::GRID_DROP_INFO info = g.Info(data, kColumnBX, c.y, &effect);
    g.drop.Drop(&info);
    data->Release();
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(g.grid.log, c.log);
  }
}

TEST(CellDropTest, ADragOverFramesTheCellThatTakesTheDrop) {
  struct Case {
    const char* what;
    int dropmode;  // column B's
    std::optional<SHORT> answer;
    int dragKind;
    bool taken;
  };
  const Case cases[] = {
      {"a text cell", -1, std::nullopt, 0, true},
      {"the column refuses drops", 0, std::nullopt, 0, false},
      {"the page refuses", -1, SHORT{0}, 0, false},
      {"the page takes it where the column would not", 0, SHORT{1}, 0, true},
      {"a picture's value on a text column", -1, std::nullopt, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropGrid g;
    g.grid.model.columns.GetAt(1)->dropmode = c.dropmode;
    g.grid.dragAnswer = c.answer;
    g.grid.dragKind = c.dragKind;
    DWORD effect = 0;
    common::GRID_DROP_INFO info = g.Info(nullptr, kColumnBX, DropRowY(2), &effect);
    g.drop.DragEnter(&info);
    info = g.Info(nullptr, kColumnBX, DropRowY(2), &effect);
    g.drop.DragOver(&info);
    EXPECT_EQ(g.grid.log, (Log{"OnDataDragging(3,B)"}));
    EXPECT_EQ(g.drop.FrameShown(), c.taken);
    if (c.taken) {
      const RECT frame = g.drop.Frame();
      EXPECT_EQ(std::vector<LONG>({frame.left, frame.top, frame.right, frame.bottom}),
                std::vector<LONG>({76, 60, 136, 80}));
      // The page may take the drop the column's setting refuses; the
      // effect stays the column's.
      EXPECT_EQ(effect, c.dropmode == 0 ? DROPEFFECT_NONE : DROPEFFECT_COPY);
    } else {
      EXPECT_EQ(effect, DROPEFFECT_NONE);
    }
    g.drop.DragLeave();
    EXPECT_FALSE(g.drop.FrameShown());
  }
}

}  // namespace
}  // namespace folio::grid
