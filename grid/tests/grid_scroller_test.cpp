// The grid's scroller without the control: the layout for a real window's
// size applied to its scroll bars, the rows and the columns scrolled and
// kept inside what there is to show, the bars' requests, and the widths of
// columns given in percent.
#include "grid/view/grid_scroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grid_interfaces.h"
#include "grid/grid_model.h"
#include "plain_window.h"
#include "win/position.h"
#include "win/scrollbar.h"

using namespace folio::grid;

namespace {

// A fixed column F (50) and three scrolling columns A, B, C (100 each).
constexpr char16_t kFixedThenThree[] =
    u"<FC> id=F, width=50 </FC> <C> id=A, width=100 </C> <C> id=B, width=100 </C> <C> id=C, width=100 </C>";

// A grid in a window of its own with both standard bars; what the scroller
// asks of it that changes something is logged.
class ScrollGrid final : public GridScrollHost {
 public:
  ScrollGrid(const char16_t* format, int width, int height, int rows)
      : window(u"FolioScrollGrid", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, width, height), dataRows(rows) {
    model.ParseFormat(format);
  }

  GridViewState ViewSettings() const override { return view; }
  HWND Window() const override { return window.hwnd; }
  LONG GetRowCount() const override { return dataRows; }
  LONG GetRowPosition() const override { return 0; }
  bool ScrollShowsCurrentWhole() const override { return false; }
  bool SuspendEdit() override {
    if (editing) log.push_back("suspend");
    return editing;
  }
  void ResumeEdit() override { log.push_back("resume"); }
  void RepaintAll(bool header) override { log.push_back(header ? "repaint all" : "repaint rows"); }
  folio::core::Variant FireEvent(DISPID id, std::initializer_list<folio::core::Variant> args) override {
    std::string line = "event " + std::to_string(id);
    for (const VARIANT& a : args)
      line += " " + (a.vt == VT_BOOL ? std::string(a.boolVal ? "true" : "false") : std::to_string(a.lVal));
    log.push_back(line);
    return {};
  }

  // Laid out for the window as it is, with the bars set.
  void LayOut() {
    scroller.Relayout();
    scroller.UpdateBars();
  }
  void Resize(int width, int height, int rows) {
    dataRows = rows;
    SetWindowPos(window.hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool BarShown(int bar) const {
    return (static_cast<DWORD>(GetWindowLongW(window.hwnd, GWL_STYLE)) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) !=
           0;
  }
  std::vector<int> Bar(int bar) const {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(window.hwnd, bar, &si);
    return {si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos};
  }

  CGridModel model;
  GridViewState view;
  folio::grid::testing::PlainWindow window;
  int dataRows = 0;
  bool editing = false;
  std::vector<std::string> log;
  GridScroller scroller{model, *this};
};

TEST(GridScroller, AResizeRecomputesTheBars) {
  ScrollGrid g(kFixedThenThree, 400, 200, 3);
  g.LayOut();
  EXPECT_FALSE(g.BarShown(SB_VERT));
  EXPECT_FALSE(g.BarShown(SB_HORZ));

  // Narrower, with more rows than fit: both bars, their ranges from the
  // layout (rows from 1; pixels past the fixed part).
  g.Resize(300, 200, 50);
  EXPECT_TRUE(g.scroller.Relayout());
  g.scroller.UpdateBars();
  EXPECT_EQ(g.scroller.RowCount(), 50);
  EXPECT_EQ(g.scroller.Layout().fullRows, 8);
  EXPECT_TRUE(g.BarShown(SB_VERT));
  EXPECT_TRUE(g.BarShown(SB_HORZ));
  EXPECT_EQ(g.Bar(SB_VERT), std::vector<int>({1, 50, 8, 1}));
  EXPECT_EQ(g.Bar(SB_HORZ), std::vector<int>({51, 367, 225, 51}));
  EXPECT_EQ(g.scroller.Layout().maxPixelPosition, 367 - 225 + 1);

  // Wide and short again: the bars go and the rows back to the top.
  g.scroller.SetTopRow(5);
  g.Resize(400, 200, 3);
  EXPECT_TRUE(g.scroller.Relayout());
  g.scroller.UpdateBars();
  EXPECT_FALSE(g.BarShown(SB_VERT));
  EXPECT_FALSE(g.BarShown(SB_HORZ));
  EXPECT_EQ(g.scroller.TopRow(), 0);

  // DisableNoVScroll and DisableNoHScroll keep the bars in place.
  g.view.disableNoVScroll = g.view.disableNoHScroll = true;
  g.scroller.UpdateBars();
  EXPECT_TRUE(g.BarShown(SB_VERT));
  EXPECT_TRUE(g.BarShown(SB_HORZ));

  // Without a window nothing is laid out.
  DestroyWindow(g.window.hwnd);
  g.scroller.Layout().clientWidth = 7;
  EXPECT_FALSE(g.scroller.Relayout());
  EXPECT_EQ(g.scroller.Layout().clientWidth, 7);
}

TEST(GridScroller, AScrollPastTheEndClamps) {
  ScrollGrid g(kFixedThenThree, 300, 200, 50);
  g.LayOut();
  ASSERT_EQ(g.scroller.Layout().fullRows, 8);
  ASSERT_EQ(g.scroller.Layout().maxScrollColumn, 2);

  struct Case {
    int top, delta;
    bool scrolled;
    int newTop;
  } rows[] = {
      {0, 100, true, 42}, {42, 1, false, 42}, {42, -100, true, 0}, {0, -1, false, 0}, {10, 0, false, 10},
  };
  for (const Case& c : rows) {
    g.scroller.SetTopRow(c.top);
    g.log.clear();
    EXPECT_EQ(g.scroller.ScrollRows(c.delta, true, false), c.scrolled) << c.top << " by " << c.delta;
    EXPECT_EQ(g.scroller.TopRow(), c.newTop) << c.top << " by " << c.delta;
    // A scroll repaints the rows and tells the page where the view went.
    const std::vector<std::string> told =
        c.scrolled ? std::vector<std::string>{"repaint rows", "event 76 " + std::to_string(c.newTop) + " 1 true"}
                   : std::vector<std::string>{};
    EXPECT_EQ(g.log, told) << c.top << " by " << c.delta;
  }

  // The editor is committed before the rows move under it and comes back
  // after.
  g.scroller.SetTopRow(0);
  g.editing = true;
  g.log.clear();
  EXPECT_TRUE(g.scroller.ScrollRows(3, false, false));
  EXPECT_EQ(g.log, (std::vector<std::string>{"suspend", "repaint rows", "resume", "event 76 3 1 false"}));
  g.editing = false;

  // The columns stop at the largest useful position, and at the first
  // scrollable column.
  g.log.clear();
  EXPECT_TRUE(g.scroller.ScrollColumns(10, false, false));
  EXPECT_EQ(g.model.scrollColumn, 2);
  EXPECT_EQ(g.log, (std::vector<std::string>{"repaint all", "event 76 3 2 false"}));
  EXPECT_FALSE(g.scroller.ScrollColumns(1, false, false));
  EXPECT_TRUE(g.scroller.ScrollColumns(-10, false, false));
  EXPECT_EQ(g.model.scrollColumn, 1);

  // Everything fits: nothing scrolls, unless forced (and then only inside
  // what there is).
  g.Resize(400, 200, 3);
  g.LayOut();
  g.log.clear();
  EXPECT_FALSE(g.scroller.ScrollRows(1, false, false));
  EXPECT_FALSE(g.scroller.ScrollRows(1, false, true));
  EXPECT_FALSE(g.scroller.ScrollColumns(1, false, false));
  EXPECT_TRUE(g.log.empty());
}

TEST(GridScroller, OneColumnScrollsByPixels) {
  // 500 pixels and the indicator in 296: 220 pixels to scroll.
  ScrollGrid g(u"<C> id=W, width=500 </C>", 300, 200, 3);
  g.view.useOneColumnScroll = true;
  g.LayOut();
  ASSERT_TRUE(g.scroller.Layout().oneColumnMode);
  EXPECT_TRUE(g.scroller.ScrollColumns(1000, true, false));
  EXPECT_EQ(g.scroller.PixelOffset(), 220);
  EXPECT_EQ(g.log, (std::vector<std::string>{"repaint all", "event 76 0 0 true", "event 87 0 220 true"}));
  EXPECT_FALSE(g.scroller.ScrollColumns(1, true, false));

  // The bar's page goes by the client width, its line by a pixel.
  g.scroller.SetPixelOffset(0);
  g.scroller.OnHBar(SB_PAGERIGHT);
  EXPECT_EQ(g.scroller.PixelOffset(), 220);
  g.scroller.OnHBar(SB_LINELEFT);
  EXPECT_EQ(g.scroller.PixelOffset(), 219);
}

TEST(GridScroller, AColumnScrollThatMovesNothingLeavesTheEditorOpen) {
  // The bar's arrows at either end, by columns and by pixels: the editor
  // is not committed (no OnExit) and nothing repaints or reports.
  struct Case {
    const char* what;
    const char16_t* format;
    bool byPixels;
    int start;
    int code;
  } cases[] = {
      {"left at the first column", kFixedThenThree, false, 1, SB_LINELEFT},
      {"right at the last position", kFixedThenThree, false, 2, SB_LINERIGHT},
      {"left at pixel 0", u"<C> id=W, width=500 </C>", true, 0, SB_LINELEFT},
      {"right at the last pixel", u"<C> id=W, width=500 </C>", true, 220, SB_LINERIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollGrid g(c.format, 300, 200, 50);
    g.view.useOneColumnScroll = c.byPixels;
    g.LayOut();
    ASSERT_EQ(g.scroller.Layout().oneColumnMode, c.byPixels);
    if (c.byPixels)
      g.scroller.SetPixelOffset(c.start);
    else
      g.model.scrollColumn = c.start;
    g.editing = true;
    EXPECT_FALSE(g.scroller.HBarMoves(c.code));
    g.scroller.OnHBar(c.code);
    EXPECT_EQ(c.byPixels ? g.scroller.PixelOffset() : g.model.scrollColumn, c.start);
    EXPECT_EQ(g.log, std::vector<std::string>{});
  }

  // One that moves commits the editor before the columns move under it and
  // starts it again after.
  ScrollGrid g(kFixedThenThree, 300, 200, 50);
  g.LayOut();
  g.model.scrollColumn = 1;
  g.editing = true;
  EXPECT_TRUE(g.scroller.HBarMoves(SB_LINERIGHT));
  EXPECT_FALSE(g.scroller.VBarMoves(SB_LINEUP));
  EXPECT_TRUE(g.scroller.VBarMoves(SB_LINEDOWN));
  EXPECT_TRUE(g.log.empty());
  g.scroller.OnHBar(SB_LINERIGHT);
  EXPECT_EQ(g.model.scrollColumn, 2);
  EXPECT_EQ(g.log, (std::vector<std::string>{"suspend", "repaint all", "resume", "event 76 0 2 false"}));
}

TEST(GridScroller, BarRequests) {
  ScrollGrid g(kFixedThenThree, 300, 200, 50);
  g.LayOut();
  struct Case {
    int code, top;
  } vertical[] = {
      {SB_PAGEDOWN, 8},
      {SB_LINEDOWN, 9},
      {SB_LINEUP, 8},
      {SB_PAGEUP, 0},
      {SB_PAGEUP, 0},
      // The thumb where it rests moves nothing.
      {SB_THUMBPOSITION, 0},
      {SB_ENDSCROLL, 0},
  };
  for (const Case& c : vertical) {
    g.scroller.OnVBar(c.code);
    EXPECT_EQ(g.scroller.TopRow(), c.top) << c.code;
    EXPECT_EQ(g.Bar(SB_VERT)[3], c.top + 1) << c.code;
  }

  // Columns: a line, and a page of what fills the width.
  g.scroller.OnHBar(SB_LINERIGHT);
  EXPECT_EQ(g.model.scrollColumn, 2);
  // B's left edge, 151, lies past the last page: the thumb stops there.
  EXPECT_EQ(g.Bar(SB_HORZ)[3], 367 - 225 + 1);
  g.scroller.OnHBar(SB_PAGELEFT);
  EXPECT_EQ(g.model.scrollColumn, 1);
  EXPECT_EQ(g.Bar(SB_HORZ)[3], 51);
}

TEST(GridScroller, PercentWidthsFillTheWidth) {
  // 396 pixels inside the border, less the 16-pixel indicator.
  struct Case {
    const char* what;
    const char16_t* format;
    std::vector<int> widths;
  } cases[] = {
      {"halves", u"<C> id=A, width=50% </C> <C> id=B, width=50% </C>", {190, 190}},
      {"beside a fixed width",
       u"<C> id=A, width=100 </C> <C> id=B, width=50% </C> <C> id=C, width=25% </C>",
       {100, 140, 70}},
      {"more than the whole, shared equally", u"<C> id=A, width=80% </C> <C> id=B, width=80% </C>", {190, 190}},
      {"a hidden column takes no room", u"<C> id=A, width=300, show=0 </C> <C> id=B, width=100% </C>", {300, 380}},
      {"no room left: unchanged", u"<C> id=A, width=500 </C> <C> id=B, width=20, width=50% </C>", {500, 20}},
  };
  for (const Case& c : cases) {
    ScrollGrid g(c.format, 400, 200, 3);
    g.scroller.ApplyPercentWidths();
    std::vector<int> widths;
    for (int i = 0; i < g.model.columns.GetCount(); ++i) widths.push_back(g.model.columns.GetAt(i)->width);
    EXPECT_EQ(widths, c.widths) << c.what;
  }
}

TEST(GridScroller, TheTopRowFollowsTheCurrentRowAfterALayout) {
  // Four whole rows and five in part.
  struct Case {
    const char* what;
    bool hasWindow;
    bool changed;
    bool vScrollShown;
    int topRow;
    int row;
    int newTop;
    bool setVBar;
  };
  const Case cases[] = {
      {"no window", false, true, true, 3, 10, 3, false},
      {"changed, above", true, true, true, 10, 8, 3, false},
      {"changed, above near the first row", true, true, true, 4, 2, 0, false},
      {"changed, below with the bar", true, true, true, 5, 12, 9, true},
      {"changed, below from the first row", true, true, false, 0, 6, 3, true},
      {"changed, below without the bar", true, true, false, 5, 12, 0, false},
      {"changed, inside", true, true, true, 5, 6, 0, false},
      {"no current row", true, false, true, 5, -1, 0, false},
      {"above", true, false, true, 5, 2, 2, false},
      {"inside", true, false, true, 5, 8, 5, false},
      {"below", true, false, true, 5, 12, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridLayout layout;
    layout.fullRows = 4;
    layout.partialRows = 5;
    layout.vScrollShown = c.vScrollShown;
    const TopRowAfterLayout top = TopRowForCurrent(c.topRow, c.row, c.changed, c.hasWindow, layout);
    EXPECT_EQ(top.topRow, c.newTop);
    EXPECT_EQ(top.setVBar, c.setVBar);
  }
}

}  // namespace
