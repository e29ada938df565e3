// What a property put sets off on a grid in its window: which bands it
// repaints at once and when, the layout, the window's styles, the scroll
// bars, the focus, the font and the container's notification.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "grid/input/cell_editors.h"
#include "grid_window_fixture.h"

namespace folio::grid::testing {
namespace {

Variant Short(SHORT value) {
  Variant v;
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

// A script's null text.
Variant NullStr() {
  Variant v;
  v.vt = VT_BSTR;
  v.bstrVal = nullptr;
  return v;
}

class GridPropertiesTest : public GridWindowWithDataTest {};

TEST_F(GridPropertiesTest, EachPutRepaintsWhatItsValueShowsAndOnlyWhenItChanged) {
  Rows(3);
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"ViewSummary", Long(1)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=100 </C><C> id=B, width=100, sumtext=@sum </C>");
  Settle();
  auto log = std::make_shared<gdi::CallLog>();
  gdi::SetWindowCallLog(grid->Window(), log);
  const int summaryTop = grid->Layout().clientHeight - 20;
  IGrid* g = grid.get();
  struct Case {
    const char* what;
    bool redraw;
    std::function<void()> put;
    std::string bands;
  } cases[] = {
      // With header, if Redraw; a value already stored does nothing.
      {"HeadBorder", true, [&] { Put(g, u"HeadBorder", Long(1)); }, "HRS"},
      {"HeadBorder again", true, [&] { Put(g, u"HeadBorder", Long(1)); }, ""},
      {"HeadBorder without Redraw", false, [&] { Put(g, u"HeadBorder", Long(2)); }, ""},
      {"HeadLineColor", true, [&] { Put(g, u"HeadLineColor", Str(u"red")); }, "HRS"},
      {"HeadLineColor in other case", true, [&] { Put(g, u"HeadLineColor", Str(u"RED")); }, ""},
      {"FixLineColor", true, [&] { Put(g, u"FixLineColor", Str(u"blue")); }, "HRS"},
      {"FixLineColor again", true, [&] { Put(g, u"FixLineColor", Str(u"Blue")); }, ""},
      {"FixLineMode", true, [&] { Put(g, u"FixLineMode", Long(2)); }, "HRS"},
      {"HeadMoveMode", true, [&] { Put(g, u"HeadMoveMode", Long(1)); }, "HRS"},
      {"PercentWidthMode", true, [&] { Put(g, u"PercentWidthMode", Bool(0)); }, "HRS"},
      {"DefaultColor", true, [&] { Put(g, u"DefaultColor", {Str(u"BgColor")}, Str(u"#fafafa")); }, "HRS"},
      {"DefaultColor without Redraw", false, [&] { Put(g, u"DefaultColor", {Str(u"BgColor")}, Str(u"red")); }, ""},
      // Body (the header left out), if Redraw.
      {"LineColor", true, [&] { Put(g, u"LineColor", Str(u"#808080")); }, "RS"},
      {"LineColor without Redraw", false, [&] { Put(g, u"LineColor", Str(u"#707070")); }, ""},
      {"EdgeLLineColor", true, [&] { Put(g, u"EdgeLLineColor", Str(u"red")); }, "RS"},
      {"EdgeLLineColor null is none", true, [&] { Put(g, u"EdgeLLineColor", NullStr()); }, "RS"},
      {"EdgeLLineColor NONE", true, [&] { Put(g, u"EdgeLLineColor", Str(u"NONE")); }, ""},
      {"SuppressLineExpr", true, [&] { Put(g, u"SuppressLineExpr", Str(u"1,1,red")); }, "RS"},
      {"SuppressLineExpr again", true, [&] { Put(g, u"SuppressLineExpr", Str(u"1,1,red")); }, ""},
      // Header and summary only.
      {"FixedHeadBgColor", true, [&] { Put(g, u"FixedHeadBgColor", Str(u"yellow")); }, "HS"},
      // Always, whatever Redraw is.
      {"OutLineColor", false, [&] { Put(g, u"OutLineColor", {Str(u"all")}, Str(u"red")); }, "RS"},
      {"OutLineColor of no side", false, [&] { Put(g, u"OutLineColor", {Str(u"middle")}, Str(u"red")); }, "RS"},
      {"ViewCRLF", false, [&] { Put(g, u"ViewCRLF", Bool(0)); }, "RS"},
      {"SuppressOption", false, [&] { Put(g, u"SuppressOption", Long(1)); }, "HRS"},
      {"IgnoreSelectionColor", false, [&] { Put(g, u"IgnoreSelectionColor", Bool(-1)); }, "HRS"},
      {"BlockSelectMode", false, [&] { Put(g, u"BlockSelectMode", Bool(-1)); }, "RS"},
      {"ColSelect in block mode", false, [&] { Put(g, u"ColSelect", Bool(0)); }, "RS"},
      {"SelEndCol of no column in block mode", false, [&] { Put(g, u"SelEndCol", Str(u"nosuch")); }, "RS"},
      {"SelEndRow in block mode", false, [&] { Put(g, u"SelEndRow", Long(2)); }, "RS"},
      {"ClearBlockSelect", false, [&] { g->ClearBlockSelect(); }, "RS"},
      {"SelStartCol", true, [&] { Put(g, u"SelStartCol", Str(u"B")); }, ""},
      // Run mode and Redraw.
      {"IndicatorBkColor", true, [&] { Put(g, u"IndicatorBkColor", Str(u"green")); }, "HRS"},
      {"IndicatorBkColor no colour, stored text", true, [&] { Put(g, u"IndicatorBkColor", Str(u"x")); }, "HRS"},
      {"EmptyAreaColor without Redraw", false, [&] { Put(g, u"EmptyAreaColor", Str(u"green")); }, ""},
      {"SortView to a mode", true, [&] { Put(g, u"SortView", Str(u"left")); }, "HRS"},
      {"SortView keeping the mode", true, [&] { Put(g, u"SortView", Str(u"sideways")); }, ""},
      {"SelectionColor", true, [&] { Put(g, u"SelectionColor", Str(u"<S> Type=CurRow BgColor=red </S>")); }, "HRS"},
      // Relayout and repaint, if Redraw.
      {"RowHeight", true, [&] { Put(g, u"RowHeight", Long(22)); }, "HRS"},
      {"RowHeight without Redraw", false, [&] { Put(g, u"RowHeight", Long(24)); }, ""},
      {"IndWidth", true, [&] { Put(g, u"IndWidth", Long(20)); }, "HRS"},
      {"IndWidth negative is 0", true, [&] { Put(g, u"IndWidth", Long(-3)); }, "HRS"},
      {"IndWidth 0 again", true, [&] { Put(g, u"IndWidth", Long(0)); }, ""},
      // Stored only.
      {"FontSize", true, [&] { Put(g, u"FontSize", Variant(11.0f)); }, ""},
      {"MultiRowSelect while selection colours count", true, [&] { Put(g, u"MultiRowSelect", Bool(-1)); }, "HRS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(g, u"Redraw", Bool(c.redraw ? -1 : 0));
    log->Clear();
    c.put();
    EXPECT_EQ(PaintedBands(*log, summaryTop), c.bands);
    // Redraw is back as it was once the put is over.
    EXPECT_EQ(Get(g, u"Redraw").boolVal, c.redraw ? VARIANT_TRUE : VARIANT_FALSE);
  }
  // What was put while Redraw was off is stored all the same.
  EXPECT_EQ(Text(Get(g, u"HeadBorder")), "2");
  EXPECT_EQ(Text(Get(g, u"RowHeight")), "24");
  EXPECT_EQ(Text(Get(g, u"EdgeLLineColor")), "none");
  EXPECT_EQ(Text(Get(g, u"IndicatorBkColor")), "x");
  // The end column stays where it was for an id that names none.
  EXPECT_EQ(Text(Get(g, u"SelEndCol")), "A");
  gdi::SetWindowCallLog(grid->Window(), nullptr);
}

TEST_F(GridPropertiesTest, ADesignEnvironmentKeepsColourTextsWithoutRepainting) {
  Rows(3);
  auto grid = Place(1252, nullptr, false);
  Put(grid.get(), u"Format", Str(u"<C> id=A, width=100 </C>"));
  RECT place{0, 0, 300, 200};
  m_sites.back()->Place(m_page, place);
  ASSERT_EQ(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()), 0,
                         m_page, &place),
            S_OK);
  Settle();
  auto log = std::make_shared<gdi::CallLog>();
  gdi::SetWindowCallLog(grid->Window(), log);
  Put(grid.get(), u"IndicatorBkColor", Str(u"red"));
  Put(grid.get(), u"SortView", Str(u"right"));
  EXPECT_TRUE(log->Calls().empty());
  EXPECT_EQ(Text(Get(grid.get(), u"IndicatorBkColor")), "red");
  EXPECT_EQ(grid->SortMarkMode(), 2);
  gdi::SetWindowCallLog(grid->Window(), nullptr);
}

TEST_F(GridPropertiesTest, BorderAndScrollBarPutsRestyleRelayoutAndTakeTheFocus) {
  Rows(30);
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}});
  Settle();
  HWND hwnd = grid->Window();
  auto styles = [&] {
    return std::pair{(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_BORDER) != 0,
                     static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME)};
  };
  const struct {
    LONG value;
    bool border;
    DWORD edges;
  } borders[] = {{1, true, 0},
                 {3, false, WS_EX_DLGMODALFRAME},
                 {4, false, WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME},
                 {2, false, WS_EX_CLIENTEDGE},
                 {5, false, 0},
                 {7, false, WS_EX_CLIENTEDGE},
                 {0, false, 0}};
  for (const auto& b : borders) {
    SCOPED_TRACE(b.value);
    SetFocus(m_page);
    Put(grid.get(), u"BorderStyle", Long(b.value));
    EXPECT_EQ(styles(), (std::pair{b.border, b.edges}));
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(Get(grid.get(), u"Redraw").boolVal, VARIANT_TRUE);
  }
  // A value already stored leaves the focus where it is.
  SetFocus(m_page);
  Put(grid.get(), u"BorderStyle", Long(0));
  EXPECT_EQ(GetFocus(), m_page);

  // Thirty rows need the vertical bar; hidden, the rows take its room and
  // the grid takes the focus.
  ASSERT_TRUE(grid->Layout().vScrollShown);
  const int width = grid->Layout().clientWidth;
  Put(grid.get(), u"HiddenVScroll", Bool(-1));
  EXPECT_FALSE(grid->Layout().vScrollShown);
  EXPECT_GT(grid->Layout().clientWidth, width);
  EXPECT_EQ(GetFocus(), hwnd);
  Put(grid.get(), u"HiddenVScroll", Bool(0));
  EXPECT_TRUE(grid->Layout().vScrollShown);

  // Flat scroll bars on the grid and on its list, also for lists opened
  // later.
  Put(grid.get(), u"ScrollBarStyle", Short(1));
  EXPECT_TRUE(grid->DropList().FlatScrollBars());
  Put(grid.get(), u"ScrollBarStyle", Short(2));
  EXPECT_TRUE(grid->DropList().FlatScrollBars());
  Put(grid.get(), u"ScrollBarStyle", Short(0));
  EXPECT_TRUE(grid->DropList().FlatScrollBars());  // only a change from 1 ends them
  Put(grid.get(), u"ScrollBarStyle", Short(1));
  Put(grid.get(), u"ScrollBarStyle", Short(0));
  EXPECT_FALSE(grid->DropList().FlatScrollBars());
}

TEST_F(GridPropertiesTest, DisabledBarsShowWhenNotNeeded) {
  Rows(2);
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}});
  Settle();
  auto vertical = [&] { return (static_cast<DWORD>(GetWindowLongW(grid->Window(), GWL_STYLE)) & WS_VSCROLL) != 0; };
  ASSERT_FALSE(grid->Layout().vScrollShown);
  EXPECT_FALSE(vertical());
  auto log = std::make_shared<gdi::CallLog>();
  gdi::SetWindowCallLog(grid->Window(), log);
  Put(grid.get(), u"Redraw", Bool(0));
  Put(grid.get(), u"DisableNoVScroll", Bool(-1));
  EXPECT_TRUE(vertical());
  EXPECT_EQ(PaintedBands(*log, grid->Layout().clientHeight), "R");  // the body, whatever Redraw is
  EXPECT_EQ(Get(grid.get(), u"Redraw").boolVal, VARIANT_FALSE);
  Put(grid.get(), u"DisableNoVScroll", Bool(0));
  EXPECT_FALSE(vertical());
  gdi::SetWindowCallLog(grid->Window(), nullptr);
}

TEST_F(GridPropertiesTest, EnableEndsTheEditDisablesTheWindowAndTellsTheContainer) {
  Rows(3);
  auto grid = Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}});
  Settle();
  Connected events(grid.get(), "g", &log);
  auto watcher = com::Make<com::testing::PropertyWatcher>();
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(grid.As<IConnectionPointContainer>()->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(watcher.get(), &cookie), S_OK);
  grid->StartEdit(true, false);
  ASSERT_TRUE(grid->EditorVisible());
  Put(grid.get(), u"Enable", Bool(0));
  EXPECT_FALSE(grid->EditorVisible());
  EXPECT_FALSE(IsWindowEnabled(grid->Window()));
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("g.OnExit", 0) == 0; }),
            log.end());
  Put(grid.get(), u"Enable", Bool(0));  // unchanged: nobody is told
  Put(grid.get(), u"Enable", Bool(-1));
  EXPECT_TRUE(IsWindowEnabled(grid->Window()));
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"changed -514", "changed -514"}));
  point->Unadvise(cookie);
}

TEST_F(GridPropertiesTest, FontPutsMakeANewFontForTheWindowWithoutRepainting) {
  Rows(3);
  auto grid = Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}});
  Settle();
  HFONT before = grid->GridFont();
  Put(grid.get(), u"FontName", Str(u"Liberation Serif"));
  HFONT named = grid->GridFont();
  ASSERT_NE(named, before);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(grid->EditorWindow(), WM_GETFONT, 0, 0)), named);
  Put(grid.get(), u"FontSize", Variant(12.0f));
  LOGFONTW lf{};
  GetObjectW(grid->GridFont(), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Liberation Serif");
  // The same name in other letters is another name: a new font.
  HFONT sized = grid->GridFont();
  Put(grid.get(), u"FontName", Str(u"LIBERATION SERIF"));
  EXPECT_NE(grid->GridFont(), sized);
  // Back to no name: the page's font or the language's face.
  Put(grid.get(), u"FontName", Str(u""));
  GetObjectW(grid->GridFont(), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, 0);
}

TEST_F(GridPropertiesTest, FocusStateFollowsTheGridItsEditorAndItsList) {
  Rows(3);
  auto grid = Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                   u"<C> id=A, width=100 </C><C> id=B, width=100, editstyle=combo, combo='1:One,2:Two' </C>");
  Settle();
  SetFocus(m_page);
  EXPECT_EQ(Text(Get(grid.get(), u"FocusState")), "0");
  SetFocus(grid->Window());
  EXPECT_EQ(Text(Get(grid.get(), u"FocusState")), "1");
  grid->StartEdit(true, false);
  ASSERT_TRUE(grid->EditorVisible());
  SetFocus(grid->EditorWindow());
  EXPECT_EQ(Text(Get(grid.get(), u"FocusState")), "1");
  SetFocus(m_page);
  EXPECT_EQ(Text(Get(grid.get(), u"FocusState")), "0");
}

TEST_F(GridPropertiesTest, TheDefaultColoursReadAsTheSystemsUntilPut) {
  auto grid = Place();
  Bstr window = Bstr::Attach(common::ColorToHexText(GetSysColor(COLOR_WINDOW)));
  Bstr text = Bstr::Attach(common::ColorToHexText(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(Text(Get(grid.get(), u"DefaultColor", {Str(u"BgColor")})), U8(window.view()));
  EXPECT_EQ(Text(Get(grid.get(), u"DefaultColor", {Str(u"textcolor")})), U8(text.view()));
  Put(grid.get(), u"DefaultColor", {NullStr()}, Str(u"red"));
  EXPECT_EQ(Get(grid.get(), u"DefaultColor", {NullStr()}).bstrVal, nullptr);
  EXPECT_EQ(Text(Get(grid.get(), u"DefaultColor", {Str(u"BgColor")})), U8(window.view()));
  // Another selection colour property than the two names reads empty.
  EXPECT_EQ(Text(Get(grid.get(), u"SelectionColorProp", {Str(u"CurRow"), Str(u"Other")})), "");
  // No column, no block: the column ids read empty.
  EXPECT_EQ(Text(Get(grid.get(), u"SelEndCol")), "");
}

}  // namespace
}  // namespace folio::grid::testing
