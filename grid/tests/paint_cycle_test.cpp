// The paint cycle without the control: the areas in their order for the
// summary on top and at the bottom, only what a repaint asks for, and the
// fixed-column line where the fixed part ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_paint_host.h"
#include "grid/view/paint_cycle.h"

using namespace folio;
using namespace folio::grid;
using folio::grid::testing::PaintFixture;

namespace {

using Lines = std::vector<std::string>;

// Two columns, two rows of data, 20-pixel summary rows.
struct Cycle : PaintFixture {
  Cycle() : PaintFixture(u"<C> id=A, name=A, width=40 </C> <C> id=B, name=B, width=40 </C>", 300, 100) {
    layout.partialRows = 2;
    view.rowCount = 2;
    view.summaryHeight = 20;
    look.lineHeight = 10;
  }
  GridPaintCycle Painter() { return GridPaintCycle(model, Geometry(), look, host); }
  // The texts drawn, in order.
  Lines Texts() const {
    Lines texts;
    for (const std::string& call : recording.Calls("DrawText")) texts.push_back(call.substr(10, call.find('"', 10) - 10));
    return texts;
  }
};

TEST(PaintCycle, AreasInTheirOrder) {
  struct Case {
    int viewSummary;
    bool header, rows;
    Lines texts;
  } cases[] = {
      {2, true, true, {"A", "B", "S0", "S1", "r0c0", "r0c1", "r1c0", "r1c1"}},  // summary under the header
      {1, true, true, {"A", "B", "r0c0", "r0c1", "r1c0", "r1c1", "S0", "S1"}},  // at the bottom
      {0, false, true, {"r0c0", "r0c1", "r1c0", "r1c1"}},                       // a repaint of the rows alone
      {0, true, false, {"A", "B"}},                                             // no data set: no rows
  };
  for (const Case& c : cases) {
    Cycle p;
    p.view.viewSummary = c.viewSummary;
    p.Painter().PaintAreas(p.recording.dc(), c.header, c.rows, 0, 2);
    EXPECT_EQ(p.Texts(), c.texts) << c.viewSummary << c.header << c.rows;
  }
}

TEST(PaintCycle, FixLineAtTheEndOfTheFixedPart) {
  for (const bool solid : {true, false}) {
    Cycle p;
    p.model.fixedColumnCount = 1;
    p.Painter().DrawFixLine(p.recording.dc(), 0, 0x0000FF, solid);
    // Right of A (16 + 40), down to the bottom of the last row shown; the
    // moving line inverts (PATINVERT, else PATCOPY).
    EXPECT_EQ(p.recording.Calls("PatBlt"), Lines{solid ? "PatBlt(56,0,1,60,0xF00021)" : "PatBlt(56,0,1,60,0x5A0049)"})
        << solid;
  }
  Cycle outside;
  outside.Painter().DrawFixLine(outside.recording.dc(), 2, 0, true);
  EXPECT_TRUE(outside.recording.Calls("PatBlt").empty());
}

}  // namespace
