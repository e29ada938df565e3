// The header's and the summary band's painters without the control, over a
// recording DC and a host that answers titles literally: where the bands and
// titles go, a group scrolled half out cut rather than moved, the sort
// mark's strip with the page's picture or the library's, and the summary
// rows' places, texts and alignment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/grid_model.h"
#include "grid/view/header_painter.h"
#include "grid/view/summary_painter.h"
#include "fake_paint_host.h"
#include "recording_dc.h"

using namespace folio;
using namespace folio::grid;
using folio::grid::testing::RecordingDc;
using FakeHost = folio::grid::testing::FakePaintHost;

namespace {

using Lines = std::vector<std::string>;

// A header over a parsed Format on a recording DC; 10-pixel title lines.
struct Painting {
  explicit Painting(const char16_t* format) {
    model.ParseFormat(format);
    layout.clientWidth = 396;
    look.lineHeight = 10;
    look.emptyAreaColor = 0xEEEEEE;
    look.edge.headBorder = 9;  // no edges: the calls are the cells'
  }
  void Paint() {
    const GridGeometry geometry(model, layout, view);
    layout.headerHeight = geometry.TitleBandHeight() + geometry.Level1BandHeight() + geometry.Level2BandHeight();
    GridHeaderPainter(model, geometry, look, host).PaintRow(recording.dc());
  }
  void PaintSummary() {
    GridSummaryPainter(model, GridGeometry(model, layout, view), look, host).PaintRows(recording.dc());
  }
  Lines Calls(const std::string& prefix) const { return recording.Calls(prefix); }

  RecordingDc recording{400, 100};
  CGridModel model;
  GridLayout layout;
  GridViewState view;
  GridLook look;
  FakeHost host;
};

TEST(HeaderPainter, BandsAndTitles) {
  // A; the level-1 group X1 holding the level-2 group G1 (B) and D.
  Painting h(u"<C> id=A, name=A, width=40 </C> <X> id=X1, name=X1 <G> id=G1, name=G1 <C> id=B, name=B, width=40 </C> "
           u"</G> <C> id=D, name=D, width=40 </C> </X>");
  h.Paint();
  EXPECT_EQ(h.host.indicators, std::vector<int>{-1});
  // The group cells are copied whole from their memory bitmaps; A reaches
  // the top, D the level-2 band, B only the title band.
  EXPECT_EQ(h.Calls("BitBlt"), (Lines{"BitBlt(56,0,80,20,0,0,0xCC0020)", "BitBlt(56,20,40,20,0,0,0xCC0020)"}));
  EXPECT_EQ(h.Calls("DrawText"), (Lines{"DrawText(\"A\",19,25,53,35,0x825)", "DrawText(\"B\",59,45,93,55,0x825)",
                                        "DrawText(\"D\",99,35,133,45,0x825)"}));
  // Right of the last column, the empty area's colour.
  EXPECT_EQ(h.Calls("FillRect").back(), "FillRect(136,0,396,60)");
}

TEST(HeaderPainter, AGroupScrolledHalfOutIsCutNotMoved) {
  for (const bool fixalign : {false, true}) {
    Painting h(fixalign ? u"<C> id=A, width=40 </C> <X> id=X1, name=X1, fixalign=true <C> id=B, width=40 </C> "
                        u"<C> id=D, width=40 </C> </X>"
                      : u"<C> id=A, width=40 </C> <X> id=X1, name=X1 <C> id=B, width=40 </C> "
                        u"<C> id=D, width=40 </C> </X>");
    h.model.scrollColumn = 2;  // the walk begins at D
    h.Paint();
    // With fixalign the group is drawn whole (80 wide) and copied from where
    // D begins in it; without, only its columns from D on are drawn.
    EXPECT_EQ(h.Calls("BitBlt"), Lines{fixalign ? "BitBlt(16,0,40,20,40,0,0xCC0020)" : "BitBlt(16,0,40,20,0,0,0xCC0020)"})
        << fixalign;
  }
}

TEST(HeaderPainter, SortMarkStrip) {
  for (const int mode : {1, 2}) {
    for (const bool pagePictures : {false, true}) {
      Painting h(u"<C> id=A, name=A, width=60, sort=true </C> <C> id=B, name=B, width=60 </C>");
      h.look.sortMarkMode = mode;
      h.host.pagePictures = pagePictures;
      h.Paint();
      // Only the sortable column has a mark: its type's page picture, else
      // the library's bitmap for it; the title moves out of the strip.
      const std::string at = std::to_string(mode == 1 ? 16 : 62);
      Lines drawn{"picture 13 at " + at};
      if (!pagePictures) drawn.push_back("bitmap 216 at " + at);
      EXPECT_EQ(h.host.drawn, drawn) << mode << pagePictures;
      EXPECT_EQ(h.Calls("DrawText").front(),
                mode == 1 ? "DrawText(\"A\",33,5,73,15,0x825)" : "DrawText(\"A\",19,5,59,15,0x825)")
          << mode;
    }
  }
}

TEST(SummaryPainter, RowsAtTheBottomAndOnTop) {
  for (const int viewSummary : {1, 2}) {
    Painting h(u"<C> id=A, width=60 </C> <C> id=B, width=60, align=left </C>");
    h.view.viewSummary = viewSummary;
    h.view.viewMultiSummary = true;
    h.view.summaryHeight = 20;
    h.layout.clientHeight = 196;
    h.layout.headerHeight = 20;
    h.look.lineColor = 0xFF000000;
    h.PaintSummary();
    EXPECT_EQ(h.host.indicators, std::vector<int>{-2}) << viewSummary;
    // At the bottom a second row above the first; on top one row under the
    // header. Numbers go right unless the column aligns them; texts centre.
    // The texts sit inside the columns' 3-pixel margins.
    const Lines bottom{"DrawText(\"S0\",19,176,73,196,0x826)", "DrawText(\"S0b\",19,156,73,176,0x825)",
                       "DrawText(\"S1\",79,176,133,196,0x824)", "DrawText(\"S1b\",79,156,133,176,0x825)"};
    const Lines top{"DrawText(\"S0\",19,20,73,40,0x826)", "DrawText(\"S1\",79,20,133,40,0x824)"};
    EXPECT_EQ(h.Calls("DrawText"), viewSummary == 1 ? bottom : top) << viewSummary;
    const Lines rest = h.Calls("FillRect");
    ASSERT_GE(rest.size(), 2u);
    EXPECT_EQ(rest.back(), viewSummary == 1 ? "FillRect(136,156,396,176)" : "FillRect(136,20,396,40)") << viewSummary;
  }
}

TEST(SummaryPainter, Alignment) {
  CGridColumn plain, left;
  left.align = 1;
  struct Case {
    const CGridColumn* column;
    int type, own, align;
  } cases[] = {
      {&left, 3, 2, 2},    // its own alignment first
      {&left, 1, 0, 2},    // texts and the data set's values centre
      {&left, 0, 0, 2},
      {&left, 3, 0, 1},    // then the column's
      {&plain, 3, 0, 3},   // numbers right
      {&plain, 9, 0, 3},
      {&plain, -1, 0, 2},  // nothing: centred
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridSummaryPainter::Align(c.column, c.type, c.own), c.align) << c.type << " " << c.own;
}

}  // namespace
