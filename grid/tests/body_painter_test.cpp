// The body's painter without the control, over a recording DC and a fake
// host: which cells a scroll position draws and where, the area past the
// data set's rows, the selection's colours over a cell's, the focus
// rectangle of the current row or cell, the indicator's pictures by row
// state, and check-box and drop-button cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_paint_host.h"
#include "gdi/call_log.h"
#include "grid/view/body_painter.h"
#include "grid_resource.h"

using namespace folio;
using namespace folio::grid;
using folio::grid::testing::PaintFixture;

namespace {

using Lines = std::vector<std::string>;

// A body of five rows (three of data), 400 pixels wide.
struct Body : PaintFixture {
  explicit Body(const char16_t* format) : PaintFixture(format, 400, 120) {
    layout.partialRows = 5;
    view.rowCount = 3;
  }
  void Paint(int first = 0, int count = 5) {
    GridBodyPainter(model, Geometry(), look, host).PaintRows(recording.dc(), first, count);
  }
  // The text colour each cell text was drawn in, by its text.
  std::string TextColor(const std::string& text) const {
    for (const gdi::LoggedCall& call : gdi::GetCallLog(recording.dc())->Calls())
      if (call.name == "DrawText" && call.args.rfind("\"" + text + "\"", 0) == 0) return call.attributes;
    return "";
  }
};

constexpr const char16_t* kThree =
    u"<C> id=A, width=40 </C> <C> id=B, width=40 </C> <C> id=C, width=40 </C> <C> id=D, width=40 </C>";

TEST(BodyPainter, CellsOfTheScrollPosition) {
  Body b(kThree);
  b.model.fixedColumnCount = 1;
  b.model.scrollColumn = 2;  // B scrolled out
  b.view.topRow = 4;
  b.view.rowCount = 6;       // rows 4 and 5 show; three rows past them
  b.Paint();
  // The fixed A, then C and D from the scroll position, each inside its
  // 3-pixel margins, after the 16-pixel indicator; the rows from the top row.
  EXPECT_EQ(b.Calls("DrawText"),
            (Lines{"DrawText(\"r4c0\",19,20,53,40,0x824)", "DrawText(\"r4c2\",59,20,93,40,0x824)",
                   "DrawText(\"r4c3\",99,20,133,40,0x824)", "DrawText(\"r5c0\",19,40,53,60,0x824)",
                   "DrawText(\"r5c2\",59,40,93,60,0x824)", "DrawText(\"r5c3\",99,40,133,60,0x824)"}));
  const Lines fills = b.Calls("FillRect");
  // Right of the last column in each row; each row past the data set's
  // down to the bottom.
  EXPECT_NE(std::find(fills.begin(), fills.end(), "FillRect(136,20,400,40)"), fills.end());
  EXPECT_EQ(Lines(fills.end() - 3, fills.end()),
            (Lines{"FillRect(0,60,400,120)", "FillRect(0,80,400,120)", "FillRect(0,100,400,120)"}));
}

TEST(BodyPainter, OnlyTheAskedRowsAndFillArea) {
  for (const bool fillArea : {false, true}) {
    Body b(u"<C> id=A, width=40 </C>");
    b.look.fillArea = fillArea;
    b.Paint(1, 3);  // rows 1 to 3 of the page: row 1 and 2 hold data
    // With FillArea the rows past the data set are drawn as empty cells
    // with their indicator; without, one block of the empty area's colour.
    EXPECT_EQ(b.Calls("DrawText"),
              (Lines{"DrawText(\"r1c0\",19,40,53,60,0x824)", "DrawText(\"r2c0\",19,60,53,80,0x824)"}))
        << fillArea;
    const Lines fills = b.Calls("FillRect");
    if (fillArea)
      EXPECT_EQ(std::count(fills.begin(), fills.end(), "FillRect(16,80,56,100)"), 1) << "the empty cell";
    else
      EXPECT_EQ(fills.back(), "FillRect(0,80,400,120)");
    EXPECT_EQ(std::count(fills.begin(), fills.end(), "FillRect(0,100,400,120)"), 0) << "row 4 was not asked";
  }
}

TEST(BodyPainter, SelectionColoursOverTheCell) {
  Body b(u"<C> id=A, width=40 </C>");
  b.host.cellBack = 0xAAAAAA;
  b.host.cellFore = 0x123456;
  b.host.markedRows = {1};
  b.Paint();
  EXPECT_NE(b.TextColor("r0c0").find("color=#563412"), std::string::npos) << b.TextColor("r0c0");
  EXPECT_NE(b.TextColor("r1c0").find("color=#ff0000"), std::string::npos) << b.TextColor("r1c0");
  // The marked row's background in the selection's colour.
  bool green = false;
  for (const gdi::LoggedCall& call : gdi::GetCallLog(b.recording.dc())->Calls())
    if (call.name == "FillRect" && call.args == "16,40,56,60") green = call.attributes.find("#00ff00") != std::string::npos;
  EXPECT_TRUE(green);
}

TEST(BodyPainter, FocusRectangleOfTheRowOrTheCell) {
  struct Case {
    bool cellMode, focusRect;
    Lines focus;
  } cases[] = {
      {false, true, {"DrawFocusRect(16,40,94,59)"}},  // round the current row's cells
      {true, true, {"DrawFocusRect(56,40,95,59)"}},   // round the current cell
      {true, false, {}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    Body b(u"<C> id=A, width=40 </C> <C> id=B, width=40 </C>");
    b.view.currentRow = 1;
    b.model.currentColumn = 1;
    b.look.cellMode = c.cellMode;
    b.look.focusRect = c.focusRect;
    b.Paint();
    EXPECT_EQ(b.Calls("DrawFocusRect"), c.focus) << c.cellMode << c.focusRect;
  }
}

TEST(BodyPainter, IndicatorPicturesByRowState) {
  for (const bool pagePictures : {false, true}) {
    Body b(u"<C> id=A, width=40 </C>");
    b.view.currentRow = 0;
    b.host.updatedRow = 2;
    b.host.pagePictures = pagePictures;
    b.Paint();
    // The current row's mark and the updated row's grey one: the page's
    // picture for the slot, else the library's bitmap; a plain row none.
    Lines expected{"picture 6 at 0"};
    if (!pagePictures) expected.push_back("bitmap " + std::to_string(IDB_CURRENT) + " at 0");
    expected.push_back("picture 4 at 0");
    if (!pagePictures) expected.push_back("bitmap " + std::to_string(IDB_UPDATE_GREY) + " at 0");
    EXPECT_EQ(b.host.drawn, expected) << pagePictures;
  }
}

TEST(BodyPainter, CheckBoxAndDropButtonCells) {
  Body b(u"<C> id=A, width=60, editstyle=checkbox </C> <C> id=B, width=60, editstyle=combo </C> "
         u"<C> id=D, width=60, editstyle=combo, alwaysshoweditstyle=true </C>");
  b.view.indWidth = 0;
  b.view.rowCount = 1;
  b.Paint();
  // The check box left in its cell, the text right of it; a combo cell
  // shows its button always with alwaysshoweditstyle (the page's picture
  // asked first, the library's list button for want of it), else only
  // while it is the edited current cell.
  EXPECT_EQ(b.Calls("DrawText").front(), "DrawText(\"r0c0\",22,20,57,40,0x824)");
  const Lines fills = b.Calls("FillRect");
  EXPECT_NE(std::find(fills.begin(), fills.end(), "FillRect(3,23,18,38)"), fills.end());
  EXPECT_EQ(b.host.drawn,
            (Lines{"picture 8 at 163", "bitmap " + std::to_string(IDB_LIST_BUTTON) + " at 163"}));
}

TEST(BodyPainter, CheckBoxRect) {
  const RECT cell{10, 0, 110, 20};
  struct Case {
    int align;
    LONG left;
  } cases[] = {{1, 13}, {2, 52}, {3, 92}};
  for (const Case& c : cases) {
    const RECT box = GridBodyPainter::CheckBoxRect(cell, c.align, SIZE{13, 13});
    EXPECT_EQ(box.left, c.left) << c.align;
    EXPECT_EQ(box.right - box.left, 15);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.bottom, 18);
  }
}

}  // namespace

namespace {

TEST(BodyPainter, SuppressLines) {
  // A level out of range is skipped, a width out of range is 1, and an
  // entry of two fields ends the list.
  const std::vector<SuppressLine> lines = ParseSuppressLines(u"1, 2, #ff0000; 0,1,blue; 10000,1,red; 3,9,#00ff00; 4,1");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[0].width, 2);
  EXPECT_EQ(lines[0].color, 0x0000FFu);
  EXPECT_EQ(lines[1].level, 3);
  EXPECT_EQ(lines[1].width, 1);
  EXPECT_EQ(lines[1].color, 0x00FF00u);
  EXPECT_TRUE(ParseSuppressLines(u"").empty());
}

}  // namespace
