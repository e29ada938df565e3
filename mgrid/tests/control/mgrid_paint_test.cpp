// The grid's picture on a page in-process: nothing without drawing or a
// layout, the indicator's ball by binding, the translucent current cell by
// border style with its alpha, and the buttons only on data rows.
#include <algorithm>
#include <string>
#include <vector>

#include "counting_dataset.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/window_dc.h"
#include "mgrid_page_fixture.h"
#include "test_site.h"
#include "win/input.h"
#include "win/paint.h"

namespace folio::mgrid {
namespace {

using Lines = std::vector<std::string>;

class MGridPaintTest : public MGridPageFixture {
 protected:
  // The calls of one paint whose names begin with a prefix, with their
  // attributes when asked.
  Lines Paint(const std::vector<std::string>& prefixes, bool attributes = false, bool* painted = nullptr) {
    HDC dc = gdi::CreateRecordingDC(400, 200);
    auto log = std::make_shared<gdi::CallLog>();
    gdi::SetCallLog(dc, log);
    const bool drew = grid->PaintGrid(dc, RECT{0, 0, 400, 200});
    if (painted) *painted = drew;
    DeleteDC(dc);
    Lines calls;
    for (const gdi::LoggedCall& call : log->Calls())
      for (const std::string& prefix : prefixes)
        if (call.name.rfind(prefix, 0) == 0) {
          calls.push_back(call.name + "(" + call.args + ")" + (attributes ? " " + call.attributes : ""));
          break;
        }
    return calls;
  }
  // The colour of a pixel after a paint on a real bitmap.
  COLORREF PixelAt(int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);
    grid->PaintGrid(dc, RECT{0, 0, 400, 200});
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return color;
  }
  void Bind(int rows) {
    for (int i = 0; i < rows; ++i) {
      ds->AddRow();
      ds->put_ColumnString(i + 1, 1, core::Bstr(i < 2 ? u"x" : u"y").get());
      ds->put_ColumnString(i + 1, 2, core::Bstr(std::u16string(1, static_cast<char16_t>(u'1' + i))).get());
    }
    ds->ResetStatus();
    grid->put_DataID(core::Bstr(u"ds").get());
    ds->put_RowPosition(1);
  }
};

TEST_F(MGridPaintTest, NothingWithoutDrawingOrALayout) {
  ASSERT_TRUE(MakeWindow());
  bool painted = false;
  EXPECT_FALSE(Paint({"FillRect"}).empty());
  grid->put_Draw(VARIANT_FALSE);
  EXPECT_TRUE(Paint({""}, false, &painted).empty());
  EXPECT_FALSE(painted);
  grid->put_Draw(VARIANT_TRUE);
  grid->put_ColumnInfo(core::Bstr(u"").get());
  EXPECT_TRUE(Paint({""}, false, &painted).empty());
  EXPECT_FALSE(painted);
}

TEST_F(MGridPaintTest, AnUnboundGridShowsTheRedBallAndItsHeadersButNoRows) {
  ASSERT_TRUE(MakeWindow());
  const int hh = grid->Geometry().headerHeight;
  ASSERT_EQ(hh, 20);
  // The ball is 10 x 10, centred in the 16 x 20 corner.
  const COLORREF unbound = PixelAt(8, 10);
  EXPECT_GT(GetRValue(unbound), 150);
  EXPECT_LT(GetGValue(unbound), 100);
  // The window around the data area, the data area's background, two
  // header cells and the indicator's corner: no record band.
  EXPECT_EQ(Paint({"FillRect"}),
            (Lines{"FillRect(0,0,400,20)", "FillRect(0,20,16,200)", "FillRect(106,20,400,200)",
                   "FillRect(16,20,106,200)", "FillRect(16,0,66,20)", "FillRect(66,0,106,20)", "FillRect(0,0,16,20)"}));

  Bind(3);
  const COLORREF bound = PixelAt(8, 10);
  EXPECT_LT(GetRValue(bound), 150) << std::hex << bound;
}

TEST_F(MGridPaintTest, TheCurrentCellsTintFollowsItsBorderStyle) {
  Bind(3);
  ASSERT_TRUE(MakeWindow());
  ASSERT_EQ(GridRow(), 1);
  struct Case {
    const char* border;
    Lines calls;
  };
  // Column A is 16..66 below the 20-pixel header: its first cell
  // (16,20)-(66,40). Each case: the header's tint (line border), the
  // indicator band's (raised border), the cell's, the focus rectangle.
  const Case cases[] = {
      {"line",
       {"AlphaBlend(17,1,47,17,0,0,47,17)", "AlphaBlend(1,21,13,17,0,0,13,17)", "AlphaBlend(17,21,48,18,0,0,48,18)",
        "DrawFocusRect(16,20,65,39)"}},
      {"sunkeninner",
       {"AlphaBlend(17,1,47,17,0,0,47,17)", "AlphaBlend(1,21,13,17,0,0,13,17)", "AlphaBlend(18,22,46,16,0,0,46,16)",
        "DrawFocusRect(17,21,65,39)"}},
      {"raisedinner",
       {"AlphaBlend(17,1,47,17,0,0,47,17)", "AlphaBlend(1,21,13,17,0,0,13,17)", "AlphaBlend(18,22,45,15,0,0,45,15)",
        "DrawFocusRect(17,21,64,38)"}},
  };
  for (const Case& c : cases) {
    const std::u16string layout = u"<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"50\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\" "
                                  u"borderstyle=\"" +
                                  std::u16string(c.border, c.border + std::string(c.border).size()) +
                                  u"\"/></COLUMN></L>";
    grid->put_ColumnInfo(core::Bstr(layout).get());
    ASSERT_NE(grid->CurrentColumn(), nullptr);
    EXPECT_EQ(Paint({"AlphaBlend", "DrawFocusRect"}), c.calls) << c.border;
  }
  ASSERT_EQ(com::testing::WriteProperty(grid.get(), u"FocusRect", core::Variant(false)), S_OK);
  EXPECT_TRUE(Paint({"DrawFocusRect"}).empty());
}

TEST_F(MGridPaintTest, TheTintsAlphaByFocusAndRate) {
  Bind(3);
  HWND window = MakeWindow();
  ASSERT_TRUE(window);
  struct Case {
    LONG rate;
    bool focused;
    int alpha;
  };
  const Case cases[] = {{20, false, 20}, {20, true, 51}, {100, false, 100}, {100, true, 255}, {0, true, 0}};
  for (const Case& c : cases) {
    grid->put_SelectedColorRate(c.rate);
    SetFocus(c.focused ? window : nullptr);
    ASSERT_EQ(GetFocus() == window, c.focused);
    EXPECT_EQ(grid->SelectionAlpha(), c.alpha) << c.rate << " " << c.focused;
    const Lines tints = Paint({"AlphaBlend"}, true);
    ASSERT_FALSE(tints.empty());
    for (const std::string& tint : tints)
      EXPECT_NE(tint.find("alpha=" + std::to_string(c.alpha)), std::string::npos) << tint;
  }
}

// What the window shows follows the focus: the ball turns from green to
// grey once another window took the focus, without any later repaint.
TEST_F(MGridPaintTest, TheWindowShowsTheFocusLeaving) {
  Bind(3);
  HWND window = MakeWindow();
  ASSERT_TRUE(window);
  auto surface = gdi::WindowSurface(window);
  ASSERT_TRUE(surface);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  RECT root{};
  GetWindowRect(GetAncestor(window, GA_ROOT), &root);
  auto ball = [&] { return surface->Pixel(origin.x - root.left + 8, origin.y - root.top + 10); };
  SetFocus(window);
  UpdateWindow(m_window);
  const COLORREF green = ball();
  EXPECT_GT(GetGValue(green), GetRValue(green) + 50) << std::hex << green;
  SetFocus(m_window);
  UpdateWindow(m_window);
  const COLORREF grey = ball();
  EXPECT_EQ(GetRValue(grey), GetGValue(grey)) << std::hex << grey;
}

// Each row's cells read that row's values: the background colour of an
// expression changes from row to row, and a row where it fails at run
// time keeps the stored colour.
TEST_F(MGridPaintTest, ExpressionsAreEvaluatedForEachRow) {
  Bind(3);
  ASSERT_TRUE(MakeWindow());
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"50\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\" "
                                  u"bgcolor=\"@IIF((B - 1) ^ 2 > 1, 'red', 'lime')\" "
                                  u"color=\"@IIF(B = 2, 'blue', 'black')\"/></COLUMN></L>")
                           .get());
  Lines cells;
  for (const std::string& call : Paint({"FillRect", "ExtTextOut"}, true))
    if (call.find(",20,66,40)") != std::string::npos || call.find(",40,66,60)") != std::string::npos ||
        call.find(",60,66,80)") != std::string::npos || call.rfind("ExtTextOut", 0) == 0)
      cells.push_back(call.substr(0, call.find('(')) + call.substr(call.find('#'), 7));
  // Row 1: (1 - 1) ^ 2 fails (a power of 0), the stored white stays;
  // row 2: 1 is not above 1; row 3: 4 is.
  EXPECT_EQ(cells, (Lines{"FillRect#ffffff", "ExtTextOut#000000", "FillRect#00ff00", "ExtTextOut#0000ff",
                          "FillRect#ff0000", "ExtTextOut#000000"}));
}

TEST_F(MGridPaintTest, ButtonsOnlyOnDataRows) {
  Bind(4);
  ASSERT_EQ(ds->put_SubsumExpr(core::Bstr(u"A").get()), S_OK);
  ds->ResetSubsum();
  ASSERT_TRUE(MakeWindow());
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\" referencecolumnid=\"B\"><HEADER left=\"0\" right=\"80\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"0\" right=\"80\" top=\"0\" bottom=\"20\"/>"
                                  u"<CHILD type=\"combo\"><COMBOITEM code=\"1\" text=\"one\"/></CHILD></COLUMN></L>")
                           .get());
  LONG rows = 0, level = 0, subtotal = 0;
  ds->get_CountRow(&rows);
  for (LONG r = 1; r <= rows && !subtotal; ++r)
    if (SUCCEEDED(ds->get_RowLevel(r, &level)) && level > 0) subtotal = r;
  ASSERT_GT(subtotal, 1);
  // On a data row the drop-down button takes the cell's right end
  // (17 wide, 16..96 is the cell); the button's own fill shows it.
  ds->put_RowPosition(1);
  const auto button = [&] {
    const Lines fills = Paint({"FillRect"});
    return std::count_if(fills.begin(), fills.end(),
                         [](const std::string& call) { return call.rfind("FillRect(79,", 0) == 0; });
  };
  EXPECT_EQ(button(), 1);
  ds->put_RowPosition(subtotal);
  ASSERT_EQ(GridRow(), subtotal);
  EXPECT_EQ(button(), 0);
  // Read-only, no button on data rows either.
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\" referencecolumnid=\"B\"><HEADER left=\"0\" right=\"80\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"0\" right=\"80\" top=\"0\" bottom=\"20\"/>"
                                  u"<CHILD type=\"combo\" editable=\"false\"/></COLUMN></L>")
                           .get());
  ds->put_RowPosition(1);
  EXPECT_EQ(button(), 0);
}

// A summary over the whole data set costs one data-set call per paint,
// whether the band is at the bottom or the top and however many rows show;
// a plain text summary costs none.
TEST_F(MGridPaintTest, EachSummaryIsComputedOncePerPaint) {
  auto counter = com::Make<common::testing::CountingDataSet>(ds.get());
  page->Clear();
  page->Add(u"ds", static_cast<IDataSet*>(counter.get()));
  Bind(8);
  ASSERT_TRUE(MakeWindow());
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"50\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/>"
                                  u"<VIEWSUMMARY text=\"total\"/></COLUMN>"
                                  u"<COLUMN id=\"B\" referencecolumnid=\"B\"><HEADER left=\"50\" right=\"90\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/>"
                                  u"<VIEWSUMMARY text=\"@GFSUM(B)\"/></COLUMN>"
                                  u"<COLUMN id=\"C\" referencecolumnid=\"B\"><HEADER left=\"90\" right=\"150\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"90\" right=\"150\" top=\"0\" bottom=\"20\"/>"
                                  u"<VIEWSUMMARY text=\"@GFSUM(B) * 2\"/></COLUMN></L>")
                           .get());
  for (const LONG placement : {1, 2}) {
    grid->put_ViewSummary(placement);
    ASSERT_GE(grid->Rows().visibleRows.size(), 8u);
    const long before = counter->get_SumCalls;
    // 1 + 2 + ... + 8 in B's and twice that in C's summary cell.
    const Lines texts = Paint({"ExtTextOut"});
    EXPECT_EQ(counter->get_SumCalls - before, 2) << placement;
    const auto shows = [&](const std::string& text) {
      return std::any_of(texts.begin(), texts.end(),
                         [&](const std::string& call) { return call.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(shows("\"36\"") && shows("\"72\"") && shows("\"total\"")) << placement;
  }
}

}  // namespace
}  // namespace folio::mgrid
