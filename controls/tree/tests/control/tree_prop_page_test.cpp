// The tree's property page over trees of the test's page: what it shows,
// Apply's rules (whole texts, changed boxes, values remembered after the
// first tree) and a design tool's column choice.
#include "common/designer_selection.h"
#include "tree/tree_resource.h"
#include "tree_fixture.h"
#include "tree_prop_page.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/responder.h"

namespace folio::tree::testing {
namespace {

class TreePropPageTest : public TreeTest {
 protected:
  void TearDown() override {
    if (m_pageObject) {
      m_pageObject->Deactivate();
      m_pageObject->SetObjects(0, nullptr);
      m_pageObject = nullptr;
      DestroyWindow(m_frame);
    }
    TreeTest::TearDown();
  }
  void Open(std::vector<CPaxelWTree*> trees) {
    m_pageObject = com::Make<CTreeCtlPropPg>();
    m_frame = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 700, 800, nullptr, nullptr, nullptr, nullptr);
    std::vector<IUnknown*> objects;
    for (CPaxelWTree* tree : trees) objects.push_back(static_cast<ITree*>(tree));
    ASSERT_EQ(m_pageObject->SetObjects(static_cast<ULONG>(objects.size()), objects.data()), S_OK);
    RECT rc{0, 0, 640, 760};
    ASSERT_EQ(m_pageObject->Activate(m_frame, &rc, TRUE), S_OK);
    m_dialog = GetWindow(m_frame, GW_CHILD);
    ASSERT_NE(m_dialog, nullptr);
  }
  std::u16string Field(int id) { return win::WholeWindowText(GetDlgItem(m_dialog, id)); }
  void Type(int id, const std::u16string& text) {
    HWND edit = GetDlgItem(m_dialog, id);
    SetWindowTextW(edit, text.c_str());
    SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  }
  void Click(int id) {
    HWND box = GetDlgItem(m_dialog, id);
    SendMessageW(box, BM_CLICK, 0, 0);
  }
  void Focus(int id) {
    SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, id)));
  }

  ComPtr<CTreeCtlPropPg> m_pageObject;
  HWND m_frame = nullptr;
  HWND m_dialog = nullptr;
};

TEST_F(TreePropPageTest, ShowsTheFirstTreeAndAppliesOnlyWhatChanged) {
  const std::u16string menu = u"File^0^10," + std::u16string(290, u'x');
  auto tree = Place({{u"MenuData", Str(menu)}, {u"IndentSize", Long(12)}, {u"TextColumn", Str(u"T")},
                     {u"TypeColumn", Str(u"Kind")}, {u"HasButtons", Bool(VARIANT_FALSE)}});
  Open({tree.get()});
  EXPECT_EQ(Field(IDC_TREE_MENUDATA), menu);
  EXPECT_EQ(Field(IDC_TREE_INDENTSIZE), u"12");
  EXPECT_EQ(Field(IDC_TREE_TEXTCOLUMN), u"T");
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_TREE_HASBUTTONS), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_TREE_HASLINES), BST_CHECKED);
  EXPECT_EQ(m_pageObject->IsPageDirty(), S_FALSE);

  Click(IDC_TREE_HASBUTTONS);
  EXPECT_EQ(m_pageObject->IsPageDirty(), S_OK);
  Type(IDC_TREE_TEXTCOLUMN, u"Name");
  Type(IDC_TREE_INDENTSIZE, u"30");
  // A text differing only in case is a change.
  Type(IDC_TREE_TYPECOLUMN, u"KIND");
  ASSERT_EQ(m_pageObject->Apply(), S_OK);
  EXPECT_EQ(m_pageObject->IsPageDirty(), S_FALSE);
  EXPECT_EQ(Get(tree.get(), u"HasButtons").boolVal, VARIANT_TRUE);
  EXPECT_EQ(Text(Get(tree.get(), u"TextColumn")), "Name");
  EXPECT_EQ(Text(Get(tree.get(), u"IndentSize")), "30");
  EXPECT_EQ(Text(Get(tree.get(), u"TypeColumn")), "KIND");
  // The long MenuData, untouched, is the tree's still.
  EXPECT_EQ(core::VariantToText(Get(tree.get(), u"MenuData")), menu);
}

TEST_F(TreePropPageTest, RememberedValuesGoToTheFirstTreeOnly) {
  auto first = Place({{u"ItemForeColor", Str(u"C")}});
  auto second = Place({{u"ItemForeColor", Str(u"C")}});
  Open({first.get(), second.get()});
  Type(IDC_TREE_ITEMFORECOLOR, u"Colour");
  Type(IDC_TREE_EXPANDLEVEL, u"2");
  ASSERT_EQ(m_pageObject->Apply(), S_OK);
  EXPECT_EQ(Text(Get(first.get(), u"ItemForeColor")), "Colour");
  EXPECT_EQ(Text(Get(second.get(), u"ItemForeColor")), "C");
  EXPECT_EQ(Text(Get(first.get(), u"ExpandLevel")), "2");
  EXPECT_EQ(Text(Get(second.get(), u"ExpandLevel")), "0");
}

TEST_F(TreePropPageTest, AColumnChoiceGoesIntoTheColumnEditLastHeardFrom) {
  auto tree = Place({{u"TextColumn", Str(u"T")}, {u"ImgCColumn", Str(u"P")}});
  Open({tree.get()});
  std::vector<LPCWSTR> columns{u"CODE", u"NAME"};
  common::DesignerSelectionRecord record{sizeof(common::DesignerSelectionRecord),
                                         u"ds2", nullptr, 0, nullptr, nullptr, 0, 0, nullptr,
                                         static_cast<LONG>(columns.size()), columns.data(), 1};
  auto send = [&](common::DesignerSelectionRecord r) {
    SendMessageW(m_dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&r));
  };
  // Before any column edit told the page of itself, a choice goes nowhere.
  send(record);
  EXPECT_EQ(Field(IDC_TREE_TEXTCOLUMN), u"T");
  Focus(IDC_TREE_TEXTCOLUMN);
  struct Step {
    const char* what;
    UINT size;
    LONG flag, index;
    int edit;
    const char16_t* want;
  } steps[] = {
      {"a record of another size", sizeof(common::DesignerSelectionRecord) - 4, 0, 1, IDC_TREE_TEXTCOLUMN, u"T"},
      {"an index past the column list", sizeof(common::DesignerSelectionRecord), 0, 2, IDC_TREE_TEXTCOLUMN, u"T"},
      {"a negative index", sizeof(common::DesignerSelectionRecord), 0, -5, IDC_TREE_TEXTCOLUMN, u"T"},
      {"the second column", sizeof(common::DesignerSelectionRecord), 0, 1, IDC_TREE_TEXTCOLUMN, u"NAME"},
      {"no column chosen", sizeof(common::DesignerSelectionRecord), -1, 0, IDC_TREE_TEXTCOLUMN, u""},
  };
  for (const Step& step : steps) {
    common::DesignerSelectionRecord r = record;
    r.cbSize = step.size;
    r.columnPosition = step.flag;
    r.selectedIndex = step.index;
    send(r);
    EXPECT_EQ(Field(step.edit), step.want) << step.what;
  }
  // Another command forgets the edit; the image column is heard next.
  Focus(IDC_TREE_IMGCCOLUMN);
  send(record);
  EXPECT_EQ(Field(IDC_TREE_IMGCCOLUMN), u"NAME");
  Click(IDC_TREE_ENABLE);
  record.selectedIndex = 0;
  send(record);
  EXPECT_EQ(Field(IDC_TREE_IMGCCOLUMN), u"NAME");
}

}  // namespace
}  // namespace folio::tree::testing
