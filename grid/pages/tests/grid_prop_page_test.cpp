// The general page over grids of this program: what it shows when it
// opens, what makes it dirty, the colour chooser, and Apply writing all 22
// values to every grid.
#include "grid_prop_page.h"

#include <algorithm>
#include <functional>

#include "core/bstr.h"
#include "grid_property.h"
#include "page_fixture.h"
#include "pages_resource.h"

namespace folio::grid::testing {
namespace {

using GridPropPageTest = PageTest<CGridPropertyPg>;

TEST_F(GridPropPageTest, ShowsTheFirstGridsValuesOnACleanPage) {
  auto first = NewGrid();
  auto second = NewGrid();
  ASSERT_EQ(first->put_HeadBorder(5), S_OK);
  ASSERT_EQ(first->put_BorderStyle(4), S_OK);
  ASSERT_EQ(first->put_Language(-1), S_OK);
  ASSERT_EQ(first->put_IndWidth(17), S_OK);
  ASSERT_EQ(first->put_TitleHeight(31), S_OK);
  ASSERT_EQ(first->put_MultiRowSelect(VARIANT_TRUE), S_OK);
  ASSERT_EQ(first->put_HeadLineColor(core::Bstr(u"Red")), S_OK);
  ASSERT_EQ(second->put_HeadBorder(1), S_OK);
  Open({first, second});
  EXPECT_EQ(Selection(IDC_GP_HEADBORDER), 5);
  EXPECT_EQ(U8(Text(IDC_GP_HEADBORDER)), "None");
  EXPECT_EQ(U8(Text(IDC_GP_BORDERSTYLE)), "Frame");
  EXPECT_EQ(U8(Text(IDC_GP_LANGUAGE)), "Undefined");
  EXPECT_EQ(U8(Text(IDC_GP_INDWIDTH)), "17");
  EXPECT_EQ(U8(Text(IDC_GP_TITLEHEIGHT)), "31");
  EXPECT_EQ(U8(Text(IDC_GP_HEADLINECOLOR)), "Red");
  EXPECT_TRUE(Checked(IDC_GP_MULTIROWSELECT));
  EXPECT_FALSE(Dirty());
  EXPECT_TRUE(m_site->statuses.empty());
  // Each list holds its items once, also after the grid tells of a change.
  ASSERT_EQ(first->put_Language(1), S_OK);
  m_page->OnChanged(dispid::kLanguage);
  EXPECT_EQ(U8(Text(IDC_GP_LANGUAGE)), "Native");
  EXPECT_EQ(SendMessageW(Item(IDC_GP_LANGUAGE), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(Item(IDC_GP_HEADBORDER), CB_GETCOUNT, 0, 0), 6);
  EXPECT_FALSE(Dirty());
}

TEST_F(GridPropPageTest, EachKindOfControlMakesThePageDirty) {
  struct Case {
    const char* what;
    std::function<void(GridPropPageTest&)> act;
  };
  const Case cases[] = {
      {"check box", [](GridPropPageTest& t) { t.Click(IDC_GP_FIXSIZING); }},
      {"number", [](GridPropPageTest& t) { t.Type(IDC_GP_ROWHEIGHT, u"30"); }},
      {"list", [](GridPropPageTest& t) { t.Choose(IDC_GP_BORDERSTYLE, 2); }},
      {"language", [](GridPropPageTest& t) { t.Choose(IDC_GP_LANGUAGE, 1); }},
  };
  for (const Case& c : cases) {
    Open({NewGrid()});
    ASSERT_FALSE(Dirty()) << c.what;
    c.act(*this);
    EXPECT_TRUE(Dirty()) << c.what;
    ASSERT_FALSE(m_site->statuses.empty()) << c.what;
    EXPECT_TRUE(m_site->statuses.back() & PROPPAGESTATUS_DIRTY) << c.what;
    Close();
  }
}

// Nothing is checked: a list without a selection writes -1 (Language -2),
// a width that is no number 0; every value goes to every grid.
TEST_F(GridPropPageTest, ApplyWritesAll22ValuesToEveryGrid) {
  auto first = NewGrid();
  auto second = NewGrid();
  ASSERT_EQ(first->put_Enable(VARIANT_FALSE), S_OK);
  ASSERT_EQ(second->put_RowHeight(40), S_OK);
  Open({first, second});
  SendMessageW(Item(IDC_GP_BORDERSTYLE), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(Item(IDC_GP_HEADBORDER), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(Item(IDC_GP_LANGUAGE), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Type(IDC_GP_INDWIDTH, u"wide");
  Click(IDC_GP_AUTOINSERT);
  const bool autoInsert = Checked(IDC_GP_AUTOINSERT);
  ASSERT_EQ(m_page->Apply(), S_OK);
  EXPECT_FALSE(Dirty());
  for (const auto& grid : {first, second}) {
    EXPECT_EQ(ReadNumber(grid.get(), dispid::kBorderStyle), -1);
    EXPECT_EQ(ReadNumber(grid.get(), dispid::kHeadBorder), -1);
    EXPECT_EQ(ReadNumber(grid.get(), dispid::kLanguage), -2);
    EXPECT_EQ(ReadNumber(grid.get(), dispid::kIndWidth), 0);
    // The first grid's, shown and written back.
    EXPECT_EQ(ReadNumber(grid.get(), dispid::kEnable), VARIANT_FALSE);
    EXPECT_EQ(ReadNumber(grid.get(), dispid::kAutoInsert) != VARIANT_FALSE, autoInsert);
  }
  EXPECT_EQ(ReadNumber(second.get(), dispid::kRowHeight), ReadNumber(first.get(), dispid::kRowHeight));
}

TEST_F(GridPropPageTest, AChosenColourIsWrittenInLowerCase) {
  auto grid = NewGrid();
  Open({grid});
  ChooseColor(IDC_GP_LINESWATCH, u"");
  EXPECT_FALSE(Dirty());  // cancelled
  ChooseColor(IDC_GP_HEADLINESWATCH, u"0C0B0A");
  EXPECT_EQ(U8(Text(IDC_GP_HEADLINECOLOR)), "#0c0b0a");
  EXPECT_TRUE(Dirty());
  ASSERT_EQ(m_page->Apply(), S_OK);
  core::Bstr color;
  grid->get_HeadLineColor(&color);
  EXPECT_EQ(U8(color.view()), "#0c0b0a");
  // Colours above 0xFFFFFF write nothing.
  const std::u16string before = Text(IDC_GP_LINECOLOR);
  CGridPropertyPg::SetDlgItemColorText(m_dialog, IDC_GP_LINECOLOR, 0x1000000);
  EXPECT_EQ(Text(IDC_GP_LINECOLOR), before);
}

}  // namespace
}  // namespace folio::grid::testing

namespace folio::grid::testing {
namespace {

TEST_F(GridPropPageTest, TheTemplateHoldsTheGeneralPagesControls) {
  Open({NewGrid()});
  EXPECT_EQ(Controls(m_dialog),
            Sorted({"225 Button", "259 Button",  "222 Button", "223 Button",   "297 ComboBox", "211 Edit",
                    "204 Button", "210 Edit",    "212 Edit",   "298 ComboBox", "1001 Edit",    "1008 Static",
                    "1003 Edit",  "1010 Static", "219 Button", "218 Button",   "206 Button",   "261 Button",
                    "262 Button", "205 Button",  "215 Button", "221 Button",   "216 Button",   "299 ComboBox"}));
  EXPECT_EQ(PageStrings(m_page.get()),
            (std::vector<std::string>{"&Grid Control Property", "Grid Control Help", "Grid Control"}));
  // Numbers only in the heights; the colour texts are not typed into.
  EXPECT_TRUE(GetWindowLongW(Item(IDC_GP_TITLEHEIGHT), GWL_STYLE) & ES_NUMBER);
  EXPECT_FALSE(GetWindowLongW(Item(IDC_GP_INDWIDTH), GWL_STYLE) & ES_NUMBER);
  EXPECT_TRUE(GetWindowLongW(Item(IDC_GP_HEADLINECOLOR), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(GetWindowLongW(Item(IDC_GP_LANGUAGE), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
}

}  // namespace
}  // namespace folio::grid::testing
