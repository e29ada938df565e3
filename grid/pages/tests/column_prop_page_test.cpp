// The column-format page over a grid of this program: loading, the nesting
// rules of Child and Add, Modify across styles, moves and deletes, the
// colour swatches, and Apply.
#include "column_prop_page.h"

#include <algorithm>

#include "core/bstr.h"
#include "grid_property.h"
#include "page_fixture.h"
#include "pages_resource.h"
#include "win/metrics.h"
#include "win/sys_colors.h"

namespace folio::grid::testing {
namespace {

class ColumnPropPageTest : public PageTest<CPaxelGridColumnPropPg> {
 public:
  void SetUp() override {
    PageTest::SetUp();
    m_face = GetSysColor(COLOR_BTNFACE);
    const INT which[] = {COLOR_BTNFACE};
    const COLORREF classic[] = {RGB(0xEC, 0xE9, 0xD8)};
    SetSysColors(1, which, classic);
  }
  void TearDown() override {
    PageTest::TearDown();
    const INT which[] = {COLOR_BTNFACE};
    SetSysColors(1, which, &m_face);
  }

  // A grid of that Format, and the page open over it.
  com::ComPtr<CPaxelWGrid> OpenOver(const char16_t* format) {
    auto grid = NewGrid();
    EXPECT_EQ(grid->put_Format(core::Bstr(format)), S_OK);
    Open({grid});
    return grid;
  }
  HWND Tree() { return Item(IDC_CP_TREE); }
  HTREEITEM Next(UINT code, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(Tree(), TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // The item at a path of child indexes below the root ({} is the root).
  HTREEITEM At(std::initializer_list<int> path) {
    HTREEITEM item = Next(TVGN_ROOT, nullptr);
    for (int index : path) {
      item = Next(TVGN_CHILD, item);
      for (int i = 0; i < index && item; ++i) item = Next(TVGN_NEXT, item);
    }
    return item;
  }
  void Select(HTREEITEM item) { SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  int ChildCount(HTREEITEM item) {
    int n = 0;
    for (HTREEITEM c = Next(TVGN_CHILD, item); c; c = Next(TVGN_NEXT, c)) ++n;
    return n;
  }
  std::string Label(HTREEITEM item) {
    WCHAR buffer[300] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 300;
    SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return U8(buffer);
  }
  std::string Applied(const com::ComPtr<CPaxelWGrid>& grid) {
    EXPECT_EQ(m_page->Apply(), S_OK);
    return U8(ReadText(grid.get(), dispid::kFormat));
  }

  COLORREF m_face = 0;
};

TEST_F(ColumnPropPageTest, LoadingShowsTheTreeOnACleanPage) {
  auto grid = NewGrid();
  ASSERT_EQ(grid->put_Format(core::Bstr(u"<G> name=G1 <C> name=A id=a1 width=50 </C> </G> <C> name=B </C>")), S_OK);
  ASSERT_EQ(grid->put_ViewSummary(0), S_OK);
  ASSERT_EQ(grid->put_Editable(VARIANT_FALSE), S_OK);
  Open({grid});
  EXPECT_EQ(Label(At({})), "Column Format");
  EXPECT_EQ(Label(At({0})), "<G> name=G1");
  EXPECT_EQ(Label(At({0, 0})), "<C> name=A id=a1");
  EXPECT_EQ(Label(At({1})), "<C> name=B");
  EXPECT_EQ(m_page->CurrentItem(), At({}));
  EXPECT_FALSE(Dirty());
  EXPECT_TRUE(m_site->statuses.empty());
  // Reset's defaults, the editors enabled as for a column, but not the
  // editing and summary sets.
  EXPECT_EQ(U8(Text(IDC_CP_NAME)), "Column");
  EXPECT_EQ(U8(Text(IDC_CP_WIDTH)), "100");
  EXPECT_EQ(U8(Text(IDC_CP_HEADALIGN)), "Center");
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_CP_MASK)));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_CP_EDITSTYLE)));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_CP_SUMTEXT)));
  // A column shows its own values; typing and Apply without Modify change
  // nothing.
  Select(At({0, 0}));
  EXPECT_EQ(U8(Text(IDC_CP_WIDTH)), "50");
  EXPECT_EQ(U8(Text(IDC_CP_ID)), "a1");
  EXPECT_EQ(Selection(IDC_CP_STYLE), 0);
  Type(IDC_CP_WIDTH, u"70");
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(Applied(grid), " <G> Name=G1 <C> Name=A ID=a1 Width=50 </C> </G> <C> Name=B </C>");
}

// Child under each kind of container, with each style.
TEST_F(ColumnPropPageTest, TheNestingTableCellByCell) {
  OpenOver(
      u"<C> name=c </C> <G> name=g </G> <FX> name=x </FX> <R> </R> <FG> name=g2 <R> </R> </FG> "
      u"<X> name=x2 <R> </R> </X>");
  struct Container {
    const char* name;
    std::initializer_list<int> path;
    const char* allowed;  // one letter per style 0..7
  };
  const Container containers[] = {
      {"root", {}, "YYYYYYYY"},
      {"column", {0}, "NNNNNNNN"},
      {"group", {1}, "YYYNNNNY"},
      {"extended group", {2}, "YYYYYNNY"},
      {"repeating group", {3}, "YYYYYYYN"},
      {"repeating group in a group", {4, 0}, "YYYNNNNN"},
      {"repeating group in an extended group", {5, 0}, "YYYYYNNN"},
  };
  for (const Container& c : containers) {
    for (int style = 0; style < 8; ++style) {
      HTREEITEM container = At(c.path);
      ASSERT_NE(container, nullptr) << c.name;
      Select(container);
      Choose(IDC_CP_STYLE, style);
      const int before = ChildCount(container);
      Click(IDC_CP_CHILD);
      const bool inserted = ChildCount(container) == before + 1;
      EXPECT_EQ(inserted, c.allowed[style] == 'Y') << c.name << ", style " << style;
      if (inserted) EXPECT_EQ(m_page->CurrentItem(), Next(TVGN_CARET, nullptr));
    }
  }
}

TEST_F(ColumnPropPageTest, WhatAddAndChildLeaveAlone) {
  auto grid = OpenOver(u"<C> name=A </C> <G> name=G <C> name=B </C> </G>");
  // Add at the root does nothing, and the page stays clean.
  Select(At({}));
  Click(IDC_CP_ADD);
  EXPECT_EQ(ChildCount(At({})), 2);
  EXPECT_FALSE(Dirty());
  // Child of a column does nothing either.
  Select(At({0}));
  Click(IDC_CP_CHILD);
  EXPECT_EQ(ChildCount(At({0})), 0);
  EXPECT_FALSE(Dirty());
  // A group in a group is refused, but the page is dirty.
  Select(At({1}));
  Choose(IDC_CP_STYLE, 3);
  Click(IDC_CP_CHILD);
  EXPECT_EQ(ChildCount(At({1})), 1);
  EXPECT_TRUE(Dirty());
  // Add after a top item goes to the end of the top level, after a nested
  // one right after it; the labels of Add say "Id=".
  Select(At({0}));
  Type(IDC_CP_NAME, u"N");
  Type(IDC_CP_ID, u"n1");
  Click(IDC_CP_ADD);
  EXPECT_EQ(Label(At({2})), "<C> Name=N Id=n1");
  Select(At({1, 0}));
  Type(IDC_CP_NAME, u"M");
  Click(IDC_CP_ADD);
  EXPECT_EQ(Label(At({1, 1})), "<C> Name=M Id=");
  // What the editors showed goes in, Reset's "Center" with the rest.
  EXPECT_EQ(Applied(grid),
            " <C> Name=A </C> <G> Name=G <C> Name=B </C> <C> Name=M HeadAlign=Center Width=100 </C>"
            " </G> <C> Name=N ID=n1 HeadAlign=Center Width=100 </C>");
}

TEST_F(ColumnPropPageTest, ModifyAcrossStyles) {
  auto grid = OpenOver(u"<C> name=A id=a1 </C> <G> name=G1 </G>");
  // A column given the style "Group" takes the attributes but keeps its
  // style and label.
  Select(At({0}));
  Type(IDC_CP_WIDTH, u"60");
  Choose(IDC_CP_STYLE, 3);
  Click(IDC_CP_MODIFY);
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(Label(At({0})), "<C> name=A id=a1");
  EXPECT_EQ(m_page->CurrentEntry()->kind, 0);
  EXPECT_EQ(U8(m_page->CurrentEntry()->width.view()), "60");
  // A group given the style "Column" becomes a column.
  Select(At({1}));
  Choose(IDC_CP_STYLE, 0);
  Click(IDC_CP_MODIFY);
  EXPECT_EQ(Label(At({1})), "<C> Name=G1 ID=");
  EXPECT_EQ(Applied(grid), " <C> Name=A ID=a1 HeadAlign=Center Width=60 </C> <C> Name=G1 HeadAlign=Center </C>");
  EXPECT_FALSE(Dirty());
}

TEST_F(ColumnPropPageTest, AValueNotInItsListIsEmptiedByModify) {
  auto grid = OpenOver(u"<C> name=A cursor=Wait </C> <C> name=B cursor=hand </C>");
  Select(At({1}));
  EXPECT_EQ(U8(Text(IDC_CP_CURSOR)), "Hand");
  Select(At({0}));
  EXPECT_EQ(U8(Text(IDC_CP_CURSOR)), "");
  EXPECT_EQ(Applied(grid), " <C> Name=A Cursor=Wait </C> <C> Name=B Cursor=hand </C>");
  Select(At({0}));
  Click(IDC_CP_MODIFY);
  EXPECT_EQ(Applied(grid), " <C> Name=A HeadAlign=Center Width=100 </C> <C> Name=B Cursor=hand </C>");
}

TEST_F(ColumnPropPageTest, MovesAndDeletes) {
  auto grid = OpenOver(u"<G> name=G <C> name=A </C> <C> name=B </C> </G> <C> name=C </C>");
  // Up on a first child and Delete on the root do nothing.
  Select(At({0, 0}));
  Click(IDC_CP_UP);
  EXPECT_EQ(Label(At({0, 0})), "<C> name=A");
  Select(At({}));
  Click(IDC_CP_DELETE);
  EXPECT_EQ(ChildCount(At({})), 2);
  EXPECT_FALSE(Dirty());
  // Down moves a group with its columns; moving leaves the page clean.
  Select(At({0}));
  Click(IDC_CP_DOWN);
  EXPECT_EQ(Label(At({1})), "<G> name=G");
  EXPECT_EQ(ChildCount(At({1})), 2);
  EXPECT_EQ(Next(TVGN_CARET, nullptr), At({1}));
  EXPECT_FALSE(Dirty());
  Select(At({1, 1}));
  Click(IDC_CP_UP);
  Select(At({0}));
  Click(IDC_CP_DELETE);
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(Applied(grid), " <G> Name=G <C> Name=B </C> <C> Name=A </C> </G>");
}

TEST_F(ColumnPropPageTest, AChosenColourReachesTheSelectedTagAtOnce) {
  auto grid = OpenOver(u"<C> name=A </C>");
  Select(At({0}));
  ChooseColor(IDC_CP_COLORSWATCH, u"");  // cancelled
  ChooseColor(IDC_CP_SUMBGCOLOR, u"FFFFFF");
  ChooseColor(IDC_CP_HEADCOLOR, u"0A0B0C");
  ChooseColor(IDC_CP_COLORSWATCH, u"102030");
  EXPECT_EQ(U8(Text(IDC_CP_COLOR)), "#102030");
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(Applied(grid), " <C> Name=A Color=#102030 HeadColor=#0a0b0c SumBgColor=#ffffff </C>");
  // Modify takes the swatches over by their rules: white is not taken from
  // the summary background, which goes back to the button face.
  Select(At({0}));
  Click(IDC_CP_MODIFY);
  EXPECT_EQ(Applied(grid), " <C> Name=A Color=#102030 HeadAlign=Center HeadColor=#0a0b0c Width=100 </C>");
}

TEST_F(ColumnPropPageTest, ApplyWritesFormatDataIdEditableAndViewSummary) {
  auto grid = NewGrid();
  ASSERT_EQ(grid->put_Format(core::Bstr(u"<C> name=A </C>")), S_OK);
  ASSERT_EQ(grid->put_DataID(core::Bstr(u"ds1")), S_OK);
  ASSERT_EQ(grid->put_Editable(VARIANT_FALSE), S_OK);
  Open({grid});
  // No data sets on this page: the box is empty and DataID becomes empty.
  EXPECT_EQ(SendMessageW(Item(IDC_CP_DATAID), CB_GETCOUNT, 0, 0), 0);
  Click(IDC_CP_EDITABLE);
  EXPECT_TRUE(Dirty());
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_CP_DATA)));
  Choose(IDC_CP_VIEWSUMMARY, 2);
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_CP_SUMTEXT)));
  Select(At({}));
  Choose(IDC_CP_STYLE, 0);
  Type(IDC_CP_NAME, u"Sales Total");
  Click(IDC_CP_CHILD);
  EXPECT_EQ(Applied(grid), " <C> Name=A </C> <C> Name=\"Sales Total\" HeadAlign=Center Width=100 </C>");
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(U8(ReadText(grid.get(), dispid::kDataID)), "");
  EXPECT_NE(ReadNumber(grid.get(), dispid::kEditable), 0);
  EXPECT_EQ(ReadNumber(grid.get(), dispid::kViewSummary), 2);
}

}  // namespace
}  // namespace folio::grid::testing

namespace folio::grid::testing {
namespace {

TEST_F(ColumnPropPageTest, TheTemplateHoldsTheColumnPagesControls) {
  OpenOver(u"");
  std::vector<std::string> expected = {
      "248 SysTreeView32", "291 Button",   "292 Button",   "265 ComboBox", "300 ComboBox", "301 Button",
      "266 ComboBox",      "267 Edit",     "268 Edit",     "279 Edit",     "294 Button",   "296 Button",
      "249 Button",        "250 Button",   "251 Button",   "285 Edit",     "1016 Static",  "1011 Static",
      "271 ComboBox",      "269 Button",   "305 Button",   "278 Edit",     "299 ComboBox", "273 ComboBox",
      "283 Edit",          "277 Edit",     "272 ComboBox", "281 Edit",     "284 Edit",     "280 Edit",
      "282 Edit",          "275 ComboBox", "274 ComboBox", "303 Edit",     "288 Static",   "302 Edit",
      "1009 Static",       "270 ComboBox", "286 Edit",     "1012 Static",  "1013 Static",  "287 Edit",
      "1017 Static",       "1015 Static"};
  EXPECT_EQ(Controls(m_dialog), Sorted(expected));
  // The lists in their order, not sorted.
  auto items = [this](int id) {
    std::vector<std::string> out;
    const LRESULT n = SendMessageW(Item(id), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(U8(text));
    }
    return out;
  };
  EXPECT_EQ(items(IDC_CP_STYLE),
            (std::vector<std::string>{"Column", "Fixed Column", "First Column", "Group", "Fixed Group",
                                      "Extended Group", "Fixed Extended Group", "Repeating Group"}));
  EXPECT_EQ(items(IDC_CP_CURSOR), (std::vector<std::string>{"Hand", "IBeam", "Cross", "No", "Help", "Arrow"}));
  EXPECT_EQ(items(IDC_CP_VIEWSUMMARY), (std::vector<std::string>{"None", "Lower", "Upper"}));
  const LONG treeStyle = GetWindowLongW(Tree(), GWL_STYLE);
  EXPECT_EQ(treeStyle & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS),
            static_cast<LONG>(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS));
  EXPECT_EQ(PageStrings(m_page.get()),
            (std::vector<std::string>{"&Grid Format", "Help File Name", "Your Help String"}));
}

}  // namespace
}  // namespace folio::grid::testing

namespace folio::grid::testing {
namespace {

TEST(GridPages, TheGridNamesTheColumnPageFirst) {
  com::testing::StaThread sta;
  auto grid = com::Make<CPaxelWGrid>();
  ASSERT_TRUE(grid);
  com::ComPtr<ISpecifyPropertyPages> pages = grid.As<ISpecifyPropertyPages>();
  ASSERT_TRUE(pages);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 2u);
  EXPECT_EQ(list.pElems[0], CLSID_QvGridColumnPropPg);
  EXPECT_EQ(list.pElems[1], CLSID_QvGridPropertyPg);
  CoTaskMemFree(list.pElems);
}

}  // namespace
}  // namespace folio::grid::testing
