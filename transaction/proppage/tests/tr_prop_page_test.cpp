// The transaction's page over an object of the test's own that answers the
// properties' gets and records their puts: what the page shows when it
// opens, Apply in its order, a put refused halfway, dirty reporting, and a
// design tool's service description (command 1024).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/designer_selection.h"
#include "common/transaction_interfaces.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_site.h"
#include "test_support.h"
#include "transaction_page/page_resource.h"
#include "transaction_page/tr_prop_page.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::transaction {
namespace {

using namespace common::transaction_dispid;
using com::ComPtr;
using core::Variant;
using Texts = std::vector<std::string>;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// A transaction as the page sees it: properties by DISPID. A put of
// `refused` fails with a description; every put is recorded as
// "dispid=value" (the value's type for numbers).
class RecordingTransaction final : public com::Object<com::testing::InvokeOnly> {
 public:
  std::map<DISPID, Variant> values;
  DISPID refused = DISPID_UNKNOWN;
  Texts puts;

  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT*) override {
    if (flags & DISPATCH_PROPERTYGET) {
      auto found = values.find(id);
      if (found == values.end()) return DISP_E_MEMBERNOTFOUND;
      return VariantCopy(result, &found->second);
    }
    if (!(flags & DISPATCH_PROPERTYPUT) || !params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    Variant value(params->rgvarg[0]);
    std::string type = value.vt == VT_I2 ? "i2:" : value.vt == VT_BOOL ? "bool:" : "";
    Variant text(value);
    text.ChangeType(VT_BSTR);
    puts.push_back(std::to_string(id) + "=" + type + U8(core::BstrView(text.bstrVal)));
    if (id == refused) {
      excep->bstrDescription = SysAllocString(u"값이 잘못되었습니다");
      return DISP_E_EXCEPTION;
    }
    values[id] = value;
    return S_OK;
  }
};

// The frame's site: the statuses the page reports.
class RecordingSite final : public com::Object<IPropertyPageSite> {
 public:
  std::vector<DWORD> statuses;
  HRESULT OnStatusChange(DWORD flags) override {
    statuses.push_back(flags);
    return S_OK;
  }
  HRESULT GetLocaleID(LCID* id) override {
    *id = 0x0412;
    return S_OK;
  }
  HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
};

class TRPropPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_object = com::Make<RecordingTransaction>();
    m_object->values = {{kServerIP, Variant(u"srv")},
                        {kAction, Variant(u"/app/svc.jsp")},
                        {kKeyName, Variant(u"paxel_dataid")},
                        {kKeyValue, Variant(u"S1=D1,S2=D2")},
                        {kParameters, Variant(u"a = Kim Lee ,b=2")},
                        {kStatusResetType, Variant(LONG{2})},
                        {kProtocol, Variant(LONG{1})},
                        {kSSLFlag, Variant(true)},
                        {kSendNullData, Variant(false)}};
    m_responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(m_responder);
  }
  void TearDown() override {
    if (m_page) {
      m_page->Deactivate();
      m_page->SetObjects(0, nullptr);
      m_page->SetPageSite(nullptr);
      m_page = nullptr;
      DestroyWindow(m_parent);
    }
    win::SetResponder(nullptr);
  }

  void Open() {
    m_page = com::Make<CTRPropPage>();
    m_parent = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 600, 700, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    ASSERT_EQ(m_page->SetPageSite(m_site.get()), S_OK);
    IUnknown* objects[] = {static_cast<IDispatch*>(m_object.get())};
    ASSERT_EQ(m_page->SetObjects(1, objects), S_OK);
    RECT rc{0, 0, 580, 680};
    ASSERT_EQ(m_page->Activate(m_parent, &rc, TRUE), S_OK);
    m_dialog = GetWindow(m_parent, GW_CHILD);
    ASSERT_NE(m_dialog, nullptr);
  }
  std::string Text(int id) { return U8(win::WholeWindowText(GetDlgItem(m_dialog, id))); }
  int Selection(int id) { return static_cast<int>(SendDlgItemMessageW(m_dialog, id, CB_GETCURSEL, 0, 0)); }
  int Items(int id) { return static_cast<int>(SendDlgItemMessageW(m_dialog, id, CB_GETCOUNT, 0, 0)); }
  bool Checked(int id) { return IsDlgButtonChecked(m_dialog, id) == BST_CHECKED; }
  Texts Rows(int list, int columns) {
    Texts rows;
    for (auto& row : win::ListViewRows(GetDlgItem(m_dialog, list), columns)) {
      std::string line;
      for (auto& cell : row) line += (line.empty() ? "" : "|") + U8(cell);
      rows.push_back(line);
    }
    return rows;
  }
  void Type(int id, std::u16string_view text) {
    HWND item = GetDlgItem(m_dialog, id);
    HWND edit = FindWindowExW(item, nullptr, u"Edit", nullptr);
    if (!edit) edit = item;
    std::u16string value(text);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
  }
  void Click(int id) { SendMessageW(GetDlgItem(m_dialog, id), BM_CLICK, 0, 0); }

  com::testing::StaThread m_sta;
  ComPtr<RecordingTransaction> m_object;
  ComPtr<RecordingSite> m_site = com::Make<RecordingSite>();
  ComPtr<CTRPropPage> m_page;
  std::shared_ptr<win::ScriptedResponder> m_responder;
  HWND m_parent = nullptr;
  HWND m_dialog = nullptr;
};

TEST_F(TRPropPageTest, OpensOnTheObjectsPropertiesCleanAndAppliesThemInOrder) {
  Open();
  EXPECT_EQ(Text(IDC_TR_SERVERIP), "srv");
  EXPECT_EQ(Text(IDC_TR_ACTION), "/app/svc.jsp");
  EXPECT_EQ(Selection(IDC_TR_KEYNAME), 1);
  EXPECT_EQ(Selection(IDC_TR_STATUSRESETTYPE), 2);
  EXPECT_EQ(Selection(IDC_TR_PROTOCOL), 1);
  EXPECT_TRUE(Checked(IDC_TR_SSLFLAG));
  EXPECT_FALSE(Checked(IDC_TR_SENDNULLDATA));
  EXPECT_TRUE(Checked(IDC_TR_INPUT));
  // The older binding text is shown as rows and kept as it is.
  EXPECT_EQ(Rows(IDC_TR_BINDINGS, 4), (Texts{"S1|I|input1|D1", "S2|I|input1|D2"}));
  EXPECT_EQ(Text(IDC_TR_KEYVALUE), "S1=D1,S2=D2");
  // Blanks around names and values go; a value's inner blank stays.
  EXPECT_EQ(Rows(IDC_TR_PARAMETERS, 2), (Texts{"a|Kim Lee", "b|2"}));
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  EXPECT_TRUE(m_site->statuses.empty());

  // An edit makes the page dirty once; Apply writes all nine, in order.
  Type(IDC_TR_SERVERIP, u"서버");
  Click(IDC_TR_SENDNULLDATA);
  EXPECT_EQ(m_site->statuses, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_EQ(m_object->puts, (Texts{"6=서버", "3=/app/svc.jsp", "4=paxel_dataid", "5=S1=D1,S2=D2", "11=a = Kim Lee ,b=2",
                                   "9=i2:2", "16=i2:1", "12=bool:-1", "10=bool:-1"}));
  // Clean again, quietly.
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(m_site->statuses, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
  EXPECT_TRUE(m_responder->Asked().empty());

  // A change notice reloads that property only and leaves the page clean.
  Type(IDC_TR_ACTION, u"typed");
  m_object->values[kServerIP] = Variant(u"other");
  m_object->values[kAction] = Variant(u"changed");
  m_page->OnChanged(kAction);
  EXPECT_EQ(Text(IDC_TR_ACTION), "changed");
  EXPECT_EQ(Text(IDC_TR_SERVERIP), "서버");
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
}

// A value with no item leaves the list without a selection, which Apply
// writes as -1 (the transaction's own setter judges it).
TEST_F(TRPropPageTest, NothingSelectedIsWrittenAsMinusOne) {
  m_object->values[kStatusResetType] = Variant(LONG{7});
  m_object->values[kKeyName] = Variant(u"other_key");  // leaves the first item chosen
  Open();
  EXPECT_EQ(Selection(IDC_TR_STATUSRESETTYPE), -1);
  EXPECT_EQ(Selection(IDC_TR_KEYNAME), 0);
  EXPECT_EQ(m_page->Apply(), S_OK);
  ASSERT_EQ(m_object->puts.size(), 9u);
  EXPECT_EQ(m_object->puts[2], "4=paxel_dataid4");
  EXPECT_EQ(m_object->puts[5], "9=i2:-1");
}

TEST_F(TRPropPageTest, APutRefusedStopsApplyWithItsDescription) {
  m_object->refused = kKeyValue;
  Open();
  EXPECT_EQ(m_page->Apply(), E_FAIL);
  // What came before stays set; nothing after is written.
  EXPECT_EQ(m_object->puts, (Texts{"6=srv", "3=/app/svc.jsp", "4=paxel_dataid", "5=S1=D1,S2=D2"}));
  const auto asked = m_responder->Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(U8(asked[0].caption), "Error");
  EXPECT_EQ(U8(asked[0].text), "값이 잘못되었습니다");
}

TEST_F(TRPropPageTest, AServiceDescriptionFillsTheFields) {
  Open();
  std::vector<LPCWSTR> recordSets{u"rsIn", u"rsOut"}, variables{u"v1", u"v2"}, others{u"w1"};
  std::vector<LONG> directions{1, 0};
  common::ServiceDescriptionRecord record{sizeof(common::ServiceDescriptionRecord),
                                          u"order.jsp", u"/host:8080/", 1, u"/app/", u"pkg",
                                          2, recordSets.data(), 2, directions.data(), 1,
                                          2, variables.data(), 1, others.data(), 0};
  SendMessageW(m_dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Text(IDC_TR_SERVERIP), "host:8080");
  EXPECT_EQ(Text(IDC_TR_ACTION), "/app/pkg/order.jsp");
  EXPECT_EQ(Text(IDC_TR_SERVICENAME), "order.jsp");
  EXPECT_EQ(Text(IDC_TR_RECORDSETID), "rsOut");
  EXPECT_EQ(Items(IDC_TR_RECORDSETID), 2);
  EXPECT_TRUE(Checked(IDC_TR_OUTPUT));
  EXPECT_EQ(Text(IDC_TR_VARIABLE), "v1");
  EXPECT_EQ(Items(IDC_TR_VARIABLE), 2);
  EXPECT_EQ(m_page->IsPageDirty(), S_OK);

  // A record of another size is not read: nothing changes.
  record.cbSize = sizeof(common::ServiceDescriptionRecord) - 4;
  record.server = u"elsewhere";
  SendMessageW(m_dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Text(IDC_TR_SERVERIP), "host:8080");
  EXPECT_EQ(Items(IDC_TR_RECORDSETID), 2);
}

}  // namespace
}  // namespace folio::transaction
