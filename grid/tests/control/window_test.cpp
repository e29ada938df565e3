// The grid with its window: created in place on a page window, its styles,
// the layout for the window's size, focus events, the wheel, the window
// count and the keyboard hook, and the order in which it paints its areas.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "grid_window_fixture.h"
#include "win/win.h"

namespace folio::grid::testing {
namespace {

// What a grid window's subclass saw of the scroll messages sent to it.
std::vector<std::string>* g_scrolls = nullptr;
WNDPROC g_gridProc = nullptr;
LRESULT CALLBACK ScrollRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_scrolls && (message == WM_VSCROLL || message == WM_HSCROLL)) {
    static const char* codes[] = {"LINEUP", "LINEDOWN", "PAGEUP", "PAGEDOWN"};
    g_scrolls->push_back(std::string(message == WM_VSCROLL ? "V " : "H ") +
                         (LOWORD(wParam) < 4 ? codes[LOWORD(wParam)] : "?"));
  }
  return CallWindowProcW(g_gridProc, hwnd, message, wParam, lParam);
}


TEST_F(GridWindowTest, StylesByBorderStyleAndADisabledStart) {
  struct Case {
    LONG border;
    DWORD style;    // besides WS_CLIPCHILDREN
    DWORD exStyle;
  } cases[] = {
      {0, 0, 0},
      {1, WS_BORDER, 0},
      {2, 0, WS_EX_CLIENTEDGE},
      {3, 0, WS_EX_DLGMODALFRAME},
      {4, 0, WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME},
      {5, 0, 0},
  };
  for (const Case& c : cases) {
    auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(c.border)}});
    const DWORD style = static_cast<DWORD>(GetWindowLongW(grid->Window(), GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(grid->Window(), GWL_EXSTYLE));
    // The scroll-bar styles go again with the bars the layout hides.
    const DWORD always = WS_CLIPCHILDREN | WS_CHILD;
    EXPECT_EQ(style & (always | WS_BORDER), always | c.style) << c.border;
    EXPECT_EQ(exStyle & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME), c.exStyle) << c.border;
    EXPECT_TRUE(IsWindowEnabled(grid->Window()));
  }
  auto disabled = Show({0, 0, 300, 200}, {{u"Enable", Bool(0)}});
  EXPECT_FALSE(IsWindowEnabled(disabled->Window()));
}

// The layout for the window's size: rows that fit whole and in part, the
// header bands, the border and the scroll bars.
TEST_F(GridWindowTest, LayoutForTheWindowsSize) {
  const char16_t* twoColumns = u"<C> id=A, width=100 </C><C> id=B, width=100 </C>";
  const char16_t* levelOne = u"<X> name=Top <C> id=A, width=100 </C></X><C> id=B, width=100 </C>";
  const char16_t* levelTwo = u"<G> name=Mid <C> id=A, width=100 </C></G><C> id=B, width=100 </C>";
  const char16_t* wide = u"<C> id=A, width=300 </C><C> id=B, width=300 </C>";
  struct Case {
    const char* what;
    const char16_t* format;
    std::vector<std::pair<const char16_t*, Variant>> props;
    int width, height;
    int header, full, partial, clientWidth, clientHeight;
    bool vbar, hbar;
  } cases[] = {
      {"399 body pixels", twoColumns, {{u"BorderStyle", Long(0)}}, 300, 419, 20, 20, 20, 300, 419, false, false},
      {"398 body pixels", twoColumns, {{u"BorderStyle", Long(0)}}, 300, 418, 20, 19, 20, 300, 418, false, false},
      {"no title band", twoColumns, {{u"BorderStyle", Long(0)}, {u"TitleHeight", Long(-1)}}, 300, 399, 0, 20, 20,
       300, 399, false, false},
      {"title band 30", twoColumns, {{u"BorderStyle", Long(0)}, {u"TitleHeight", Long(30)}}, 300, 400, 30, 18, 19,
       300, 400, false, false},
      {"level-1 band", levelOne, {{u"BorderStyle", Long(0)}, {u"XTitleHeight", Long(25)}}, 300, 400, 45, 17, 18, 300,
       400, false, false},
      {"level-2 band as the title", levelTwo, {{u"BorderStyle", Long(0)}}, 300, 400, 40, 18, 18, 300, 400, false,
       false},
      {"no header", twoColumns, {{u"BorderStyle", Long(0)}, {u"ViewHeader", Bool(0)}}, 300, 400, 0, 20, 20, 300, 400,
       false, false},
      {"border 1", twoColumns, {{u"BorderStyle", Long(1)}}, 300, 400, 20, 19, 19, 299, 399, false, false},
      {"border 2", twoColumns, {{u"BorderStyle", Long(2)}}, 300, 400, 20, 18, 19, 296, 396, false, false},
      {"border 4", twoColumns, {{u"BorderStyle", Long(4)}}, 300, 400, 20, 18, 19, 292, 392, false, false},
      {"summary at the bottom", twoColumns, {{u"BorderStyle", Long(0)}, {u"ViewSummary", Long(1)}}, 300, 400, 20, 18,
       18, 300, 400, false, false},
      {"two summary rows", twoColumns,
       {{u"BorderStyle", Long(0)}, {u"ViewSummary", Long(1)}, {u"ViewMultiSummary", Bool(-1)}}, 300, 400, 20, 17, 17,
       300, 400, false, false},
      {"vertical bar kept", twoColumns, {{u"BorderStyle", Long(0)}, {u"DisableNoVScroll", Bool(-1)}}, 300, 400, 20,
       19, 19, 284, 400, false, false},
      {"horizontal bar", wide, {{u"BorderStyle", Long(0)}}, 300, 400, 20, 18, 19, 300, 384, false, true},
      {"horizontal bar kept", twoColumns, {{u"BorderStyle", Long(0)}, {u"DisableNoHScroll", Bool(-1)}}, 300, 400, 20,
       18, 19, 300, 384, false, false},
      // Hidden: the bar's room is not taken, and is given back once more
      // while the columns do not fit.
      {"horizontal bar hidden", wide, {{u"BorderStyle", Long(0)}, {u"HiddenHScroll", Bool(-1)}}, 300, 400, 20, 19, 20,
       300, 416, false, false},
      {"horizontal bar hidden with a summary", wide,
       {{u"BorderStyle", Long(0)}, {u"HiddenHScroll", Bool(-1)}, {u"ViewSummary", Long(1)}}, 300, 400, 20, 18, 18,
       300, 400, false, false},
  };
  for (const Case& c : cases) {
    auto grid = Place(1252);
    Put(grid.get(), u"Format", Str(c.format));
    for (auto& [name, value] : c.props) Put(grid.get(), name, value);
    RECT place{0, 0, c.width, c.height};
    m_sites.back()->Place(m_page, place);
    ASSERT_EQ(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()),
                           0, m_page, &place),
              S_OK);
    grid->RecalcLayout();
    const GridLayout& l = grid->Layout();
    EXPECT_EQ(l.headerHeight, c.header) << c.what;
    EXPECT_EQ(l.fullRows, c.full) << c.what;
    EXPECT_EQ(l.partialRows, c.partial) << c.what;
    EXPECT_EQ(l.clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(l.clientHeight, c.clientHeight) << c.what;
    EXPECT_EQ(l.vScrollShown, c.vbar) << c.what;
    EXPECT_EQ(l.hScrollShown, c.hbar) << c.what;
  }
}

TEST_F(GridWindowWithDataTest, TheVerticalBarFollowsTheRows) {
  Rows(30);
  struct Case {
    const char* what;
    bool hidden;
    bool vbar;
    int clientWidth;
  } cases[] = {{"more rows than fit", false, true, 284}, {"HiddenVScroll", true, false, 300}};
  for (const Case& c : cases) {
    auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"HiddenVScroll", Bool(c.hidden ? -1 : 0)},
                                        {u"DataID", Str(u"ds")}});
    grid->RecalcLayout();
    EXPECT_EQ(grid->Layout().vScrollShown, c.vbar) << c.what;
    EXPECT_EQ(grid->Layout().clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(grid->Layout().rowCount, 30) << c.what;
  }
}

TEST_F(GridWindowTest, FocusEventsAndAKillFocusAnswerThatKeepsTheFocus) {
  auto grid = Show({0, 0, 300, 200});
  Connected script(grid.get(), "grid", &log);
  SetFocus(grid->Window());
  SetFocus(m_page);
  EXPECT_EQ(log, (EventLog{"grid.OnSetFocus()", "grid.OnKillFocus()"}));
  EXPECT_EQ(GetFocus(), m_page);
  log.clear();
  script.sink->answers[event::kOnKillFocus] = Bool(0);
  SetFocus(grid->Window());
  SetFocus(m_page);
  Settle();
  EXPECT_EQ(GetFocus(), grid->Window());
  EXPECT_EQ(log.front(), "grid.OnSetFocus()");
  EXPECT_EQ(log[1], "grid.OnKillFocus()");
}

TEST_F(GridWindowTest, TheWindowCountKeepsTheHookUntilTheLastGridWindowGoes) {
  const int before = GridWindowCount();
  auto first = Show({0, 0, 300, 200});
  auto second = Show({0, 200, 300, 400});
  EXPECT_EQ(GridWindowCount(), before + 2);
  EXPECT_TRUE(GridKeyboardHookInstalled());
  first->Close(OLECLOSE_NOSAVE);
  EXPECT_EQ(GridWindowCount(), before + 1);
  EXPECT_TRUE(GridKeyboardHookInstalled());
  second->Close(OLECLOSE_NOSAVE);
  EXPECT_EQ(GridWindowCount(), before);
  EXPECT_EQ(GridKeyboardHookInstalled(), before > 0);
}

TEST_F(GridWindowTest, TheWheelSendsLineOrPageMessages) {
  auto grid = Show({0, 0, 300, 200});
  std::vector<std::string> scrolls;
  g_scrolls = &scrolls;
  g_gridProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(grid->Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollRecorder)));
  struct Case {
    UINT lines;
    LONG countAtScroll;
    int delta;
    WORD keys;
    std::vector<std::string> sent;
  } cases[] = {
      {3, -1, 240, 0, std::vector<std::string>(6, "V LINEUP")},
      {3, -1, -120, 0, std::vector<std::string>(3, "V LINEDOWN")},
      {3, 5, 120, 0, std::vector<std::string>(5, "V LINEUP")},
      {3, 5, -240, 0, std::vector<std::string>(5, "V LINEDOWN")},
      {0, -1, 120, 0, {}},
      {WHEEL_PAGESCROLL, 5, -120, 0, {"V PAGEDOWN"}},
      {3, -1, 120, MK_CONTROL, std::vector<std::string>(3, "H LINEUP")},
      {3, -1, 120, MK_CONTROL | MK_SHIFT, std::vector<std::string>(3, "V LINEUP")},
      {3, -1, 120, MK_CONTROL | MK_LBUTTON, std::vector<std::string>(3, "V LINEUP")},
  };
  for (const Case& c : cases) {
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0);
    Put(grid.get(), u"MouseWheelCountAtScroll", Long(c.countAtScroll));
    scrolls.clear();
    SendMessageW(grid->Window(), WM_MOUSEWHEEL, MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)), 0);
    EXPECT_EQ(scrolls, c.sent) << c.lines << " " << c.delta << " " << c.keys;
  }
  // A wheel that turns in steps smaller than a notch adds them up.
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 1, nullptr, 0);
  Put(grid.get(), u"MouseWheelCountAtScroll", Long(-1));
  scrolls.clear();
  for (int i = 0; i < 4; ++i) SendMessageW(grid->Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
  EXPECT_EQ(scrolls, std::vector<std::string>(2, "V LINEUP"));
  SetWindowLongPtrW(grid->Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_gridProc));
  g_scrolls = nullptr;
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
}

// Areas in the order they are painted: each drawing call is named by the
// area its rectangle lies in (H header, I indicator, Rn body row n, E the
// empty area below the rows, S summary), repeats folded.
std::vector<std::string> PaintOrder(CPaxelWGrid* grid, int width, int height) {
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  std::shared_ptr<gdi::CallLog> calls = RecordPaint(grid, width, height);
  EXPECT_EQ(gdi::CountLiveObjects(), before);
  const GridLayout& l = grid->Layout();
  const LONG rowHeight = com::testing::ReadProperty(grid, u"RowHeight").lVal;
  const LONG viewSummary = com::testing::ReadProperty(grid, u"ViewSummary").lVal;
  const LONG indWidth = com::testing::ReadProperty(grid, u"IndWidth").lVal;
  LONG rows = 0;
  if (grid->DataSet()) grid->DataSet()->get_CountRow(&rows);
  const int bodyTop = grid->RowTop(0);
  const int summary = grid->SummaryAreaHeight();
  std::vector<std::string> order;
  for (const gdi::LoggedCall& call : calls->Calls()) {
    const RECT& r = call.bounds;
    if (r.bottom <= r.top || r.right <= r.left) continue;
    std::string area;
    if (r.bottom <= l.headerHeight) {
      area = "H";
    } else if (viewSummary == 2 && r.bottom <= bodyTop) {
      area = "S";
    } else if (viewSummary == 1 && r.top >= l.clientHeight - summary) {
      area = "S";
    } else {
      const int row = (r.top - bodyTop) / rowHeight;
      area = row < rows ? "R" + std::to_string(row) : "E";
    }
    if (area[0] == 'R' && r.right <= indWidth) area = "I" + area.substr(1);
    if (order.empty() || order.back() != area) order.push_back(area);
  }
  return order;
}

TEST_F(GridWindowWithDataTest, AreasArePaintedInOrder) {
  Rows(2);
  const LONG border = 0;
  struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, Variant>> props;
    std::vector<std::string> order;
  } cases[] = {
      {"header and rows", {}, {"H", "I0", "R0", "I1", "R1", "E"}},
      {"no header", {{u"ViewHeader", Bool(0)}}, {"I0", "R0", "I1", "R1", "E"}},
      {"summary at the bottom", {{u"ViewSummary", Long(1)}}, {"H", "I0", "R0", "I1", "R1", "E", "S"}},
      {"summary on top", {{u"ViewSummary", Long(2)}}, {"H", "S", "I0", "R0", "I1", "R1", "E"}},
      {"two summary rows", {{u"ViewSummary", Long(1)}, {u"ViewMultiSummary", Bool(-1)}},
       {"H", "I0", "R0", "I1", "R1", "E", "S"}},
      {"rows filled", {{u"FillArea", Bool(-1)}}, {"H", "I0", "R0", "I1", "R1", "E"}},
      // One column scrolled by pixels: the indicator goes over the cells.
      {"one column by pixels",
       {{u"Format", Str(u"<C> id=A, width=400 </C>")}, {u"UseOneColumnScroll", Bool(-1)}},
       {"H", "R0", "I0", "R1", "I1", "E"}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<const char16_t*, Variant>> props = {{u"BorderStyle", Long(border)}, {u"DataID", Str(u"ds")}};
    props.insert(props.end(), c.props.begin(), c.props.end());
    auto grid = Place(1252);
    Put(grid.get(), u"Format", Str(u"<C> id=A, width=100 </C><C> id=B, width=100 </C>"));
    for (auto& [name, value] : props) Put(grid.get(), name, value);
    RECT place{0, 0, 300, 160};
    m_sites.back()->Place(m_page, place);
    ASSERT_EQ(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()),
                           0, m_page, &place),
              S_OK);
    EXPECT_EQ(PaintOrder(grid.get(), 300, 160), c.order) << c.what;
  }
}

// Without a window in design mode: a frame, lines every 20 pixels down and
// every 80 across, and a grey band on top.
TEST_F(GridWindowTest, DesignModeShowsThePlaceholder) {
  auto grid = Place(1252, nullptr, false);
  HDC dc = gdi::CreateRecordingDC(200, 60);
  auto calls = std::make_shared<gdi::CallLog>();
  gdi::SetCallLog(dc, calls);
  ComPtr<IViewObject> view;
  ASSERT_EQ(grid->QueryInterface(IViewObject::iid, view.put_void()), S_OK);
  RECTL bounds{0, 0, 200, 60};
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
  DeleteDC(dc);
  std::vector<std::string> drawn;
  for (const gdi::LoggedCall& call : calls->Calls()) drawn.push_back(call.name + "(" + call.args + ")");
  EXPECT_EQ(drawn, (std::vector<std::string>{"FrameRect(0,0,200,60)", "FillRect(0,20,200,21)",
                                              "FillRect(0,40,200,41)", "FillRect(80,0,81,60)",
                                              "FillRect(160,0,161,60)", "FillRect(1,1,199,20)"}));
}

}  // namespace
}  // namespace folio::grid::testing
