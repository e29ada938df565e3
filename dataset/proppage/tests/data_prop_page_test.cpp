// The data set's page over a data set of the test's own: what it shows
// when it opens, a design tool's picks (command 1024), a record that is
// none, and Apply.
#include <gtest/gtest.h>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "common/designer_selection.h"
#include "core/wtext.h"
#include "dataset_page/data_prop_page.h"
#include "dataset_page/page_resource.h"
#include "test_support.h"
#include "wdata.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dataset {
namespace {

using com::ComPtr;
using core::Bstr;
using core::Variant;

// A record as a design tool fills it: a service under a folder and a
// package on a server, two names, two column ids, the second picked.
struct Record {
  std::vector<LPCWSTR> names{u"NAME0", u"NAME1"};
  std::vector<LPCWSTR> ids{u"COL0", u"COL1"};
  common::DesignerSelectionRecord r{sizeof(common::DesignerSelectionRecord),
                                    u"svc.jsp", u"/srv:8080/", 1, u"app", u"pkg", -1, 2, nullptr, 2, nullptr, 1};
  explicit Record(LONG kind, LONG columnPosition = -1) {
    r.kind = kind;
    r.columnPosition = columnPosition;
    r.names = names.data();
    r.columnIds = ids.data();
  }
};

class DataPropPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dataSet = com::Make<CPaxelWData>();
    ASSERT_TRUE(m_dataSet);
    m_responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(m_responder);
  }
  void TearDown() override {
    Close();
    win::SetResponder(nullptr);
  }

  // Opens the page over the data set, in a window of its own.
  void Open() {
    m_page = com::Make<CADEDataPropPage>();
    ASSERT_TRUE(m_page);
    m_parent = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 600, 800, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    IUnknown* objects[] = {static_cast<IDataSet*>(m_dataSet.get())};
    ASSERT_EQ(m_page->SetObjects(1, objects), S_OK);
    RECT rc{0, 0, 560, 800};
    ASSERT_EQ(m_page->Activate(m_parent, &rc, TRUE), S_OK);
    m_dialog = GetWindow(m_parent, GW_CHILD);
    ASSERT_NE(m_dialog, nullptr);
  }
  void Close() {
    if (!m_page) return;
    m_page->Deactivate();
    m_page->SetObjects(0, nullptr);
    m_page = nullptr;
    DestroyWindow(m_parent);
  }

  std::u16string Text(int id) {
    HWND item = GetDlgItem(m_dialog, id);
    int n = GetWindowTextLengthW(item);
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), n + 1)));
    return text;
  }
  // What a person's typing does: the new text and its change notification.
  void Type(int id, std::u16string_view text) {
    HWND item = GetDlgItem(m_dialog, id);
    HWND edit = FindWindowExW(item, nullptr, u"Edit", nullptr);
    if (!edit) edit = item;
    SetFocus(edit);
    std::u16string value(text);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
  }
  void Click(int id) { SendMessageW(GetDlgItem(m_dialog, id), BM_CLICK, 0, 0); }
  // The control tells the page of itself, as it does when the person
  // clicks into it.
  void Focus(int id) {
    HWND item = GetDlgItem(m_dialog, id);
    WCHAR cls[32] = {};
    GetClassNameW(item, cls, 32);
    WORD code = std::u16string_view(cls) == u"Edit" ? EN_SETFOCUS : CBN_SETFOCUS;
    SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item));
  }
  void Send(Record& record) {
    SendMessageW(m_dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record.r));
  }
  std::u16string DataSetText(HRESULT (IDataSet::*get)(BSTR*)) {
    Bstr value;
    EXPECT_EQ((m_dataSet.get()->*get)(&value), S_OK);
    return std::u16string(value.view());
  }
  // A property the table reads from its field, as a script reads it.
  core::Variant DataSetProperty(DISPID id) {
    core::Variant value;
    EXPECT_EQ(com::GetProperty(static_cast<IDataSet*>(m_dataSet.get()), id, &value), S_OK) << id;
    return value;
  }

  com::testing::StaThread m_sta;
  ComPtr<CPaxelWData> m_dataSet;
  ComPtr<CADEDataPropPage> m_page;
  std::shared_ptr<win::ScriptedResponder> m_responder;
  HWND m_parent = nullptr;
  HWND m_dialog = nullptr;
};

TEST_F(DataPropPageTest, AServicePickFillsTheDataIdFieldsAndThePickedName) {
  Open();
  Focus(IDC_VARID);
  Record pick(1);
  Send(pick);
  EXPECT_EQ(Text(IDC_VARID), u"NAME1");
  EXPECT_EQ(Text(IDC_WEBAGENT), u"app/pkg/svc.jsp");
  EXPECT_EQ(Text(IDC_SERVERIP), u"http://srv:8080");
  EXPECT_EQ(Text(IDC_SERVICEID), u"svc.jsp");
  EXPECT_EQ(Text(IDC_DATAID), u"http://srv:8080/app/pkg/svc.jsp?paxel_dataid4=svc.jsp");
  ASSERT_TRUE(m_page->LastSelection());
  EXPECT_EQ(m_page->LastSelection()->names[1], u"NAME1");
  EXPECT_EQ(m_page->IsPageDirty(), S_OK);

  // A plain service name joins its package with a dot; the service's
  // outer slashes go.
  Record plain(1);
  plain.r.servicePath = u"/Service/";
  Send(plain);
  EXPECT_EQ(Text(IDC_WEBAGENT), u"app/pkg./Service");
  EXPECT_EQ(Text(IDC_SERVICEID), u"Service");
}

TEST_F(DataPropPageTest, AColumnPickGoesWhereThePersonLastWas) {
  Open();
  // The variable id takes a column only when no column position is given.
  Focus(IDC_VARID);
  Record positioned(2, 3);
  Send(positioned);
  EXPECT_EQ(Text(IDC_VARID), u"");
  Record unpositioned(2, -1);
  Send(unpositioned);
  EXPECT_EQ(Text(IDC_VARID), u"COL1");

  // The Y column takes the picked name.
  Focus(IDC_YCOLUMN);
  Send(unpositioned);
  EXPECT_EQ(Text(IDC_YCOLUMN), u"NAME1");

  // The subtotal's column ids take the column at the place the caret was
  // when the person left the field.
  Type(IDC_SUBSUMCOLUMNS, u"A:B");
  Focus(IDC_SUBSUMCOLUMNS);
  SendDlgItemMessageW(m_dialog, IDC_SUBSUMCOLUMNS, EM_SETSEL, 0, 0);
  SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_SUBSUMCOLUMNS, EN_KILLFOCUS),
               reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, IDC_SUBSUMCOLUMNS)));
  Send(positioned);
  EXPECT_EQ(Text(IDC_SUBSUMCOLUMNS), u"COL1:A:B");

  // Another command makes nothing the picker: the next pick only fills
  // the DataID fields.
  Click(IDC_SUBSUMTOTAL);
  Send(positioned);
  EXPECT_EQ(Text(IDC_SUBSUMCOLUMNS), u"COL1:A:B");
  EXPECT_EQ(Text(IDC_SERVERIP), u"http://srv:8080");
}

TEST_F(DataPropPageTest, WhatIsNoRecordIsNotRead) {
  Open();
  Focus(IDC_VARID);
  Record wrongSize(1);
  wrongSize.r.cbSize = 8;
  Send(wrongSize);
  Record negative(1);
  negative.r.nameCount = -5;
  Send(negative);
  Record noList(1);
  noList.r.names = nullptr;
  Send(noList);
  SendMessageW(m_dialog, WM_COMMAND, common::kDesignerSelectionCommand, 0);
  EXPECT_EQ(Text(IDC_VARID), u"");
  EXPECT_EQ(Text(IDC_SERVERIP), u"");
  EXPECT_FALSE(m_page->LastSelection());
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
}

TEST_F(DataPropPageTest, OpeningShowsTheDataSetAndApplyWritesItBack) {
  m_dataSet->put_SyncLoad(VARIANT_TRUE);
  m_dataSet->put_Protocol(1);
  m_dataSet->put_DataID(Bstr(u"http://h/a/b?PAXEL_DATAID=svc&x=1&y=2").get());
  m_dataSet->put_SortExpr(Bstr(u"+A-B").get());
  m_dataSet->put_SubsumExpr(Bstr(u"total,1:A:B,0:C").get());
  m_dataSet->put_GroupExpr(Bstr(u"Y1:Y2,G,X1").get());
  Open();
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_SYNCLOAD), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_CACHELOAD), BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessageW(m_dialog, IDC_PROTOCOL, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(IDC_SERVERIP), u"http://h");
  EXPECT_EQ(Text(IDC_WEBAGENT), u"a/b");
  EXPECT_EQ(Text(IDC_SERVICEID), u"svc");
  EXPECT_EQ(SendDlgItemMessageW(m_dialog, IDC_DATAIDKEY, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(IDC_VARID), u"x");
  EXPECT_EQ(Text(IDC_VARVALUE), u"1");
  EXPECT_EQ(Text(IDC_DATAID), u"http://h/a/b?paxel_dataid=svc&x=1&y=2");
  EXPECT_EQ(Text(IDC_GROUPCOLUMN), u"G");
  EXPECT_EQ(Text(IDC_YCOLUMN), u"Y1");
  EXPECT_EQ(Text(IDC_SORTTYPE), u"Ascending");
  EXPECT_EQ(Text(IDC_SORTCOLUMN), u"A");
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_SUBSUMTOTAL), BST_CHECKED);
  EXPECT_EQ(Text(IDC_SUBSUMLEVEL), u"1");
  EXPECT_EQ(Text(IDC_SUBSUMCOLUMNS), u"A:B");
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  // Without Logical the built-DataID editors work and the logical ones wait.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_dialog, IDC_SERVERIP)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_dialog, IDC_LOGICALDATAID)));

  Type(IDC_SERVICEID, u"other");
  EXPECT_EQ(m_page->IsPageDirty(), S_OK);
  Click(IDC_CACHELOAD);
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(DataSetText(&IDataSet::get_DataID), u"http://h/a/b?paxel_dataid=other&x=1&y=2");
  EXPECT_EQ(DataSetProperty(common::dataset_dispid::kCacheLoad).boolVal, VARIANT_TRUE);
  EXPECT_EQ(DataSetText(&IDataSet::get_SubsumExpr), u"total,1:A:B,0:C");
}

TEST_F(DataPropPageTest, ADataIdReadOnlyInPartKeepsItsText) {
  m_dataSet->put_DataID(Bstr(u"S/A?paxel_dataid=V&a=1&broken&c=3").get());
  Open();
  EXPECT_EQ(Text(IDC_SERVICEID), u"V");
  EXPECT_EQ(SendDlgItemMessageW(m_dialog, IDC_VARLIST, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Text(IDC_DATAID), u"S/A?paxel_dataid=V&a=1&broken&c=3");
  Click(IDC_READONLY);
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_EQ(DataSetText(&IDataSet::get_DataID), u"S/A?paxel_dataid=V&a=1&broken&c=3");
}

TEST_F(DataPropPageTest, AChangeOfTheDataSetReloadsItsControlAndCleansThePage) {
  Open();
  Type(IDC_SERVERIP, u"S");
  EXPECT_EQ(m_page->IsPageDirty(), S_OK);
  m_dataSet->put_Protocol(1);  // tells its property sinks
  EXPECT_EQ(SendDlgItemMessageW(m_dialog, IDC_PROTOCOL, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  // The page let go of the data set with its objects.
  m_page->SetObjects(0, nullptr);
  Type(IDC_SERVERIP, u"T");
  m_dataSet->put_Protocol(0);
  EXPECT_EQ(SendDlgItemMessageW(m_dialog, IDC_PROTOCOL, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(DataPropPageTest, TextsLongerThanAnEditingBufferAreWrittenWhole) {
  // The group editors work for a logical data set.
  m_dataSet->put_Logical(VARIANT_TRUE);
  Open();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_dialog, IDC_SERVERIP)));
  std::u16string longGroup(3000, u'Y');
  Type(IDC_YCOLUMN, longGroup);
  Click(IDC_YADD);
  Type(IDC_GROUPCOLUMN, u"G");
  EXPECT_EQ(Text(IDC_GROUPEXPR), longGroup + u",G,");
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_EQ(core::VariantToText(DataSetProperty(common::dataset_dispid::kGroupExpr)), longGroup + u",G,");
}

}  // namespace
}  // namespace folio::dataset
