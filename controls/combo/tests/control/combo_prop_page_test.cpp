// The combo box's property page over a combo box of the test's page: a
// design tool's column choice, checked before anything of it is read.
#include "combo/combo_resource.h"
#include "combo_fixture.h"
#include "combo_prop_page.h"
#include "common/designer_selection.h"
#include "page_fixture.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"

namespace folio::combo::testing {
namespace {

class ComboPropPageTest : public ComboTest {
 protected:
  void TearDown() override {
    if (m_pageObject) {
      m_pageObject->Deactivate();
      m_pageObject->SetObjects(0, nullptr);
      m_pageObject = nullptr;
      DestroyWindow(m_frame);
    }
    ComboTest::TearDown();
  }
  void Open(CDravoWCombo* combo) {
    m_pageObject = com::Make<CComboPropPage>();
    m_frame = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 700, 800, nullptr, nullptr, nullptr, nullptr);
    IUnknown* object = static_cast<ICombo*>(combo);
    ASSERT_EQ(m_pageObject->SetObjects(1, &object), S_OK);
    RECT rc{0, 0, 640, 760};
    ASSERT_EQ(m_pageObject->Activate(m_frame, &rc, TRUE), S_OK);
    m_dialog = GetWindow(m_frame, GW_CHILD);
    ASSERT_NE(m_dialog, nullptr);
  }
  std::u16string Field(int id) { return win::WholeWindowText(GetDlgItem(m_dialog, id)); }
  void Touch(int id) {
    SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, id)));
  }

  ComPtr<CComboPropPage> m_pageObject;
  HWND m_frame = nullptr;
  HWND m_dialog = nullptr;
};

TEST_F(ComboPropPageTest, AColumnChoiceGoesIntoTheColumnBoxTouchedLast) {
  // A page document whose OBJECT "fruit" holds a data set.
  html::testing::RecordingHost host;
  ComPtr<html::Document> document = html::CreateDocument({u"http://example.test/page.html", 1252, u"windows-1252", {}}, &host);
  html::HtmlNode root = html::ParsePage(u"<body><object id=fruit></object></body>");
  ComPtr<html::Element> body = document->CreateElement(root.tag, root.attributes);
  document->SetRoot(body.get());
  html::InsertNodes(*document, *body, 0, root.children);
  ComPtr<IDataSet> ds;
  ASSERT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
  document->FindElementById(u"fruit")->AsObject()->SetControl(ds.get());
  auto combo = com::Make<CDravoWCombo>();
  auto site = com::Make<com::testing::PlaceSite>(Variant(), true, nullptr,
                                                 ComPtr<IHTMLDocument2>(document->Html()).As<IOleItemContainer>().get());
  ASSERT_EQ(combo->SetClientSite(site.get()), S_OK);
  ASSERT_EQ(Put(combo.get(), u"SearchColumn", Str(u"S")), S_OK);
  ASSERT_EQ(Put(combo.get(), u"SortColumn", Str(u"T")), S_OK);
  Open(combo.get());
  std::vector<LPCWSTR> columns{u"CODE", u"NAME"};
  // The data set's DataID is empty: only an empty name is found in it.
  common::DesignerSelectionRecord record{sizeof(common::DesignerSelectionRecord),
                                         nullptr, nullptr, 0, nullptr, nullptr, 0, 0, nullptr,
                                         static_cast<LONG>(columns.size()), columns.data(), 1};
  auto send = [&](common::DesignerSelectionRecord r) {
    SendMessageW(m_dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&r));
  };
  EXPECT_EQ(SendMessageW(GetDlgItem(m_dialog, IDC_COMBO_DATAID), CB_GETCOUNT, 0, 0), 1);
  // Before a column box was touched, a choice goes nowhere.
  send(record);
  EXPECT_EQ(Field(IDC_COMBO_SEARCHCOLUMN), u"S");
  EXPECT_EQ(m_pageObject->IsPageDirty(), S_FALSE);
  Touch(IDC_COMBO_SEARCHCOLUMN);
  struct Step {
    const char* what;
    UINT size;
    LPCWSTR name;
    LONG flag, index;
    const char16_t* want;
  } steps[] = {
      {"a record of another size", sizeof(common::DesignerSelectionRecord) - 4, nullptr, 0, 1, u"S"},
      {"an index past the column list", sizeof(common::DesignerSelectionRecord), nullptr, 0, 2, u"S"},
      {"a negative index", sizeof(common::DesignerSelectionRecord), nullptr, 0, -5, u"S"},
      {"a data set the page does not have", sizeof(common::DesignerSelectionRecord), u"orders", 0, 1, u"S"},
      {"the second column", sizeof(common::DesignerSelectionRecord), nullptr, 0, 1, u"NAME"},
      {"no column chosen", sizeof(common::DesignerSelectionRecord), nullptr, -1, 0, u""},
  };
  for (const Step& step : steps) {
    common::DesignerSelectionRecord r = record;
    r.cbSize = step.size;
    r.servicePath = step.name;
    r.columnPosition = step.flag;
    r.selectedIndex = step.index;
    send(r);
    EXPECT_EQ(Field(IDC_COMBO_SEARCHCOLUMN), step.want) << step.what;
  }
  EXPECT_EQ(Field(IDC_COMBO_DATAID), u"fruit");
  // Another command forgets the box; the sort box is heard next.
  Touch(IDC_COMBO_SORTCOLUMN);
  send(record);
  EXPECT_EQ(Field(IDC_COMBO_SORTCOLUMN), u"NAME");
  SendMessageW(GetDlgItem(m_dialog, IDC_COMBO_SORT), BM_CLICK, 0, 0);
  record.selectedIndex = 0;
  send(record);
  EXPECT_EQ(Field(IDC_COMBO_SORTCOLUMN), u"NAME");
  ASSERT_EQ(m_pageObject->Apply(), S_OK);
  EXPECT_EQ(Text(combo.get(), u"SearchColumn"), "");
  EXPECT_EQ(Text(combo.get(), u"SortColumn"), "NAME");
  EXPECT_EQ(Text(combo.get(), u"ComboDataID"), "fruit");
  EXPECT_EQ(Text(combo.get(), u"Sort"), "-1");
  m_pageObject->Deactivate();
  m_pageObject->SetObjects(0, nullptr);
  combo->SetClientSite(nullptr);
  document->FindElementById(u"fruit")->AsObject()->SetControl(nullptr);
  document->Close();
}

}  // namespace
}  // namespace folio::combo::testing
