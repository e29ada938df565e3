// The report's property page over reports of the test: what it shows of a
// report, the band and suppressed-column lists and the background fields
// building their texts, the paper reaction, Apply's order and its stop at a
// refusal, a design tool's column choice, and the designer's messages from
// a process the page did not start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/com.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "common/designer_selection.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "rep_prop_page.h"
#include "shell/process.h"
#include "report/report_interfaces.h"
#include "test_site.h"
#include "test_support.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/property_frame.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"
#include "wrep.h"

namespace folio::report {
namespace {

using com::ComPtr;
using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// A report's dispatch that refuses the write of one property (with a
// description) and passes everything else to the report it stands for.
class RefusingReport final : public com::Object<com::testing::InvokeOnly> {
 public:
  RefusingReport(CPaxelWRep* report, DISPID refused) : m_report(report), m_refused(refused) {}
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* arg) override {
    if (id == m_refused && (flags & DISPATCH_PROPERTYPUT)) {
      if (excep) {
        *excep = {};
        excep->bstrDescription = SysAllocString(u"not on this report");
      }
      return DISP_E_EXCEPTION;
    }
    return static_cast<IDispatch*>(static_cast<IReport*>(m_report.get()))
        ->Invoke(id, riid, lcid, flags, params, result, excep, arg);
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IReport::iid) return E_NOINTERFACE;
    return m_report->QueryInterface(riid, ppv);
  }

 private:
  ComPtr<CPaxelWRep> m_report;
  DISPID m_refused;
};

class RepPropPageTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetResponder(responder); }
  void TearDown() override {
    if (page) {
      page->Deactivate();
      page->SetObjects(0, nullptr);
      page = nullptr;
    }
    if (frame) DestroyWindow(frame);
    win::SetResponder(nullptr);
    com::PumpMessages();
  }
  void Open(std::vector<IUnknown*> objects) {
    page = com::Make<CRepPropPage>();
    frame = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 800, 900, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(page->SetObjects(static_cast<ULONG>(objects.size()), objects.data()), S_OK);
    RECT rc{0, 0, 760, 880};
    ASSERT_EQ(page->Activate(frame, &rc, TRUE), S_OK);
    dialog = GetWindow(frame, GW_CHILD);
    ASSERT_NE(dialog, nullptr);
  }
  void Put(CPaxelWRep* report, DISPID id, const Variant& value) {
    ASSERT_EQ(com::PutProperty(static_cast<IDispatch*>(static_cast<IReport*>(report)), id, value), S_OK) << id;
  }
  static std::string Get(CPaxelWRep* report, DISPID id) {
    Variant value, text;
    com::GetProperty(static_cast<IDispatch*>(static_cast<IReport*>(report)), id, &value);
    VariantChangeType(&text, &value, 0, VT_BSTR);
    return text.vt == VT_BSTR && text.bstrVal ? U8(text.bstrVal) : "";
  }
  std::string Field(int id) const { return U8(win::WholeWindowText(GetDlgItem(dialog, id))); }
  void Type(int id, const std::u16string& text) {
    HWND edit = GetDlgItem(dialog, id);
    SetWindowTextW(edit, text.c_str());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  }
  void Click(int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  void Choose(int box, int index) {
    SendDlgItemMessageW(dialog, box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, box)));
  }
  // A click on a row of a list view, as the user's mouse does it.
  void ClickRow(int list, int row) {
    HWND view = GetDlgItem(dialog, list);
    RECT item{};
    ASSERT_TRUE(SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
  }
  std::vector<std::string> Rows(int list) const {
    std::vector<std::string> out;
    for (const auto& row : win::ListViewRows(GetDlgItem(dialog, list), 3))
      out.push_back(U8(row[0]) + "|" + U8(row[1]) + "|" + U8(row[2]));
    return out;
  }
  int SpinPosition(int spin) const { return static_cast<int>(SendDlgItemMessageW(dialog, spin, UDM_GETPOS32, 0, 0)); }
  std::pair<int, int> SpinRange(int spin) const {
    int low = -1, high = -1;
    SendDlgItemMessageW(dialog, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    return {low, high};
  }

  com::testing::StaThread sta;
  std::shared_ptr<win::ScriptedResponder> responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  ComPtr<CRepPropPage> page;
  HWND frame = nullptr;
  HWND dialog = nullptr;
};

TEST_F(RepPropPageTest, ShowsTheReportAndBuildsItsTextsFromRowsAndFields) {
  auto report = com::Make<CPaxelWRep>();
  Put(report.get(), dispid::kBandSelection, Variant(u"default:1,2"));
  Put(report.get(), dispid::kSuppressColumns, Variant(u"1 : PageSkip , a"));
  Put(report.get(), dispid::kBackground,
      Variant(u"Type=T,Pos=center,Src=two words,FontName=Arial,FontSize=12,Color=#FF0000"));
  Put(report.get(), dispid::kPreviewZoom, Variant(LONG(75)));
  Put(report.get(), dispid::kBandColumn, Variant(u"KIND"));
  Put(report.get(), dispid::kMargineX, Variant(SHORT(50)));
  Open({static_cast<IReport*>(report.get())});
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(Field(1000), "KIND");
  EXPECT_EQ(Field(1009), "50");
  EXPECT_EQ(SendDlgItemMessageW(dialog, 1021, CB_GETCURSEL, 0, 0), -1);  // 75 is no entry
  EXPECT_EQ(Rows(1002), (std::vector<std::string>{"default|1|2"}));
  // The blank before the colon stays in the index; the column loses its blanks.
  EXPECT_EQ(Rows(1039), (std::vector<std::string>{"1 |TRUE|a"}));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 216), BST_CHECKED);
  EXPECT_EQ(Field(211), "Center");
  EXPECT_EQ(Field(1015), "twowords");
  EXPECT_EQ(Field(1029), "#FF0000");

  // Band rows: Value1 is needed; the text follows the rows.
  Type(1003, u"header");
  Click(1006);
  EXPECT_EQ(Rows(1002).size(), 1u);
  Type(1004, u"A");
  Click(1006);
  EXPECT_EQ(Field(212), "default:1,2;header:A");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  ClickRow(1002, 0);
  EXPECT_EQ(Field(1003) + "|" + Field(1004) + "|" + Field(1005), "default|1|2");
  Type(1005, u"");
  Click(1007);
  EXPECT_EQ(Field(212), "default:1;header:A");
  ClickRow(1002, 1);
  Click(1008);
  EXPECT_EQ(Field(212), "default:1");

  // Suppressed columns: a column of an index joins its group whatever the
  // PageSkip box says; deleting a group's first row hands on the index.
  Type(1040, u"1 ");
  Type(1042, u"b");
  Click(1043);
  Type(1040, u"2");
  Type(1042, u"c");
  Click(1023);
  Click(1043);
  EXPECT_EQ(Field(213), "1 :PageSkip,a,b;2:PageSkip,c");
  ClickRow(1039, 1);
  EXPECT_EQ(Field(1040), "1 ");  // the inherited index
  EXPECT_EQ(Field(1042), "b");
  Type(1042, u"b2");
  Click(1044);
  EXPECT_EQ(Field(213), "1 :PageSkip,a,b2;2:PageSkip,c");
  ClickRow(1039, 0);
  Click(1045);
  EXPECT_EQ(Rows(1039), (std::vector<std::string>{"1 ||b2", "2|TRUE|c"}));
  EXPECT_EQ(Field(213), "1 :b2;2:PageSkip,c");

  // The background is written back without the blank once a field changes.
  EXPECT_EQ(Field(214), "Type=T,Pos=center,Src=two words,FontName=Arial,FontSize=12,Color=#FF0000");
  Type(1016, u"Tahoma");
  EXPECT_EQ(Field(214), "Type=T,Pos=Center,Src=twowords,FontName=Tahoma,FontSize=12,Color=#FF0000");
  Click(215);  // an image: the font fields are read-only and not written
  EXPECT_EQ(Field(214), "Type=I,Pos=Center,Src=twowords");
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, 1016), GWL_STYLE) & ES_READONLY);

  ASSERT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(Get(report.get(), dispid::kBandSelection), "default:1");
  EXPECT_EQ(Get(report.get(), dispid::kSuppressColumns), "1 :b2;2:PageSkip,c");
  EXPECT_EQ(Get(report.get(), dispid::kBackground), "Type=I,Pos=Center,Src=twowords");
  EXPECT_EQ(Get(report.get(), dispid::kPreviewZoom), "75");  // no entry chosen: left as it was
  EXPECT_EQ(Get(report.get(), dispid::kMargineX), "50");

  // A frame's refresh reloads the hidden text only, and cleans the page.
  Type(1000, u"X");
  Put(report.get(), dispid::kBandSelection, Variant(u"a:1"));
  page->OnChanged(dispid::kBandSelection);
  EXPECT_EQ(Field(212), "a:1");
  EXPECT_EQ(Rows(1002), (std::vector<std::string>{"default|1|"}));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(RepPropPageTest, PaperSizesSetTheSpins) {
  auto report = com::Make<CPaxelWRep>();
  Put(report.get(), dispid::kPaperSize, Variant(u"A5"));
  Open({static_cast<IReport*>(report.get())});
  EXPECT_EQ(SpinRange(1057), std::make_pair(0, 1480));
  EXPECT_EQ(SpinRange(1054), std::make_pair(0, 2100));
  EXPECT_EQ(SpinPosition(1057), 1480);  // nothing loaded: the paper's own
  const int user = 17;
  Choose(1051, user);
  EXPECT_EQ(SpinRange(1057), std::make_pair(0, 0));
  EXPECT_EQ(SpinRange(1053), std::make_pair(0, 0));
  // The up-down controls hold their positions within their ranges.
  EXPECT_EQ(Field(1012), "0");
  EXPECT_EQ(Field(1013), "0");
  Choose(1051, 1);  // A3
  EXPECT_EQ(SpinRange(1055), std::make_pair(0, 2970));
  EXPECT_EQ(Field(1012), "2970");
  // A typed paper that selects no entry keeps the sizes.
  HWND box = GetDlgItem(dialog, 1051);
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(box, u"Letter");
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1051, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(box));
  EXPECT_EQ(SpinRange(1057), std::make_pair(0, 2970));
}

// Apply writes every report in turn and stops at the first refusal, with
// the report's description in an "Error" box: the first report keeps what
// came before the refused property, the second is not written.
TEST_F(RepPropPageTest, ApplyStopsAtARefusal) {
  auto first = com::Make<CPaxelWRep>(), second = com::Make<CPaxelWRep>();
  auto refusing = com::Make<RefusingReport>(first.get(), dispid::kFormat);
  Open({static_cast<IDispatch*>(refusing.get()), static_cast<IReport*>(second.get())});
  Click(1022);  // ImagSyncFlag, written first
  Type(1000, u"BAND");
  Type(1020, u"<B> id=default </B>");
  SetWindowTextW(GetDlgItem(dialog, 1052), u"master");
  EXPECT_TRUE(FAILED(page->Apply()));
  std::vector<std::string> boxes;
  for (const auto& q : responder->Asked()) boxes.push_back(U8(q.caption) + ": " + U8(q.text));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error: not on this report"}));
  EXPECT_EQ(Get(first.get(), dispid::kImagSyncFlag), "-1");
  EXPECT_EQ(Get(first.get(), dispid::kBandColumn), "BAND");
  EXPECT_EQ(Get(first.get(), dispid::kMasterDataID), "");
  EXPECT_EQ(Get(second.get(), dispid::kImagSyncFlag), "0");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
}

// A design tool's column choice goes into the Src or Column ID edit that
// last told the page of itself; a record of the wrong size is ignored.
TEST_F(RepPropPageTest, ADesignToolsColumnChoice) {
  auto report = com::Make<CPaxelWRep>();
  Open({static_cast<IReport*>(report.get())});
  const LPCWSTR columns[] = {u"NAME", u"QTY"};
  common::DesignerSelectionRecord record{};
  record.cbSize = sizeof record;
  record.servicePath = u"orders";
  record.columnPosition = 1;
  record.columnIdCount = 2;
  record.columnIds = columns;
  record.selectedIndex = 1;
  auto send = [&] {
    SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  };
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1042, EN_SETFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1042)));
  send();
  EXPECT_EQ(Field(1042), "QTY");
  record.columnPosition = -1;  // no column: the edit is emptied
  send();
  EXPECT_EQ(Field(1042), "");
  record.columnPosition = 1;
  record.cbSize = sizeof record - 4;
  send();
  EXPECT_EQ(Field(1042), "");
  // A command of a control the page does not handle forgets the edit.
  record.cbSize = sizeof record;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1003, EN_SETFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1003)));
  send();
  EXPECT_EQ(Field(1042), "");
  EXPECT_EQ(Field(1015), "");
}

// The designer the page starts: its hello is answered, it gets the script,
// and its script (read within cbData) becomes the page's. A designer the
// page did not start is not answered and changes nothing.
TEST_F(RepPropPageTest, TheDesignerItStartedExchangesTheScript) {
  // The designers share this process's $FOLIO_HOME, where its windows are
  // found; the designer's key is removed at the end.
  struct DesignerKey {
    ~DesignerKey() { RegDeleteKeyW(HKEY_CURRENT_USER, kDesignerKey); }
  } key;
  auto report = com::Make<CPaxelWRep>();
  Put(report.get(), dispid::kFormat, Variant(u"<B> id=default </B>"));
  Open({static_cast<IReport*>(report.get())});
  // Without a designer set up the button does nothing.
  Click(218);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  auto waitFor = [&](const std::function<bool()>& done) {
    return com::testing::PumpUntil(done, std::chrono::seconds(60));
  };
  // A designer started by the test itself.
  std::u16string line = u"designer " + core::FormatInt(static_cast<long long>(reinterpret_cast<std::uintptr_t>(dialog)));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION intruder{};
  ASSERT_TRUE(CreateProcessW(core::Utf8ToUtf16(REPORT_TEST_DESIGNER).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, nullptr, &startup, &intruder));
  DWORD exitCode = STILL_ACTIVE;
  ASSERT_TRUE(waitFor([&] { return GetExitCodeProcess(intruder.hProcess, &exitCode) && exitCode != STILL_ACTIVE; }));
  EXPECT_EQ(exitCode, 1u);  // it reached the page, and its hello had no answer
  CloseHandle(intruder.hProcess);
  CloseHandle(intruder.hThread);
  EXPECT_EQ(Field(1020), "<B> id=default </B>");
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  HKEY designer = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kDesignerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &designer, nullptr),
            ERROR_SUCCESS);
  const std::u16string program = core::Utf8ToUtf16(REPORT_TEST_DESIGNER);
  RegSetValueExW(designer, u"Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                 static_cast<DWORD>((program.size() + 1) * sizeof(char16_t)));
  RegCloseKey(designer);
  Click(218);
  ASSERT_TRUE(waitFor([&] { return Field(1020) != "<B> id=default </B>"; }));
  EXPECT_EQ(Field(1020), "[<B> id=default </B>]");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
}

// The designer's messages from a window of this process change nothing
// and get no answer.
TEST_F(RepPropPageTest, DesignerMessagesFromElsewhereAreIgnored) {
  auto report = com::Make<CPaxelWRep>();
  Put(report.get(), dispid::kFormat, Variant(u"<B> id=default </B>"));
  Open({static_cast<IReport*>(report.get())});
  HWND other = CreateWindowExW(0, u"Static", u"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SendMessageW(dialog, WM_DESIGNER_HELLO, reinterpret_cast<WPARAM>(other), 0);
  std::string script = "<B> id=header </B>";
  COPYDATASTRUCT data{0, static_cast<DWORD>(script.size() + 1), script.data()};
  SendMessageW(dialog, WM_COPYDATA, reinterpret_cast<WPARAM>(other), reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(Field(1020), "<B> id=default </B>");
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  DestroyWindow(other);
}

// The page's template is 430 dialog units high in the property sheet's font,
// more than a 1024 x 768 screen holds with the frame round it: the frame is
// cut to the work area, with OK, Cancel and Apply in sight.
TEST(ReportPropertyFrame, FitsA1024By768WorkAreaWithItsButtons) {
  com::testing::TempHome home;
  com::testing::StaThread sta;
  ASSERT_EQ(com::RegisterServerLibrary(QVREPORT_LIBRARY), S_OK);
  ComPtr<IUnknown> report;
  ASSERT_EQ(CoCreateInstance(CLSID_QvReport, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, report.put_void()), S_OK);
  RECT saved{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved, 0));
  RECT work{0, 0, 1024, 768};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0));
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  responder->Push([&](const win::Question& q) {
    EXPECT_TRUE(win::IsPropertyFrame(q.dialog));
    RECT frame{};
    GetWindowRect(q.dialog, &frame);
    EXPECT_LE(frame.bottom - frame.top, 768);
    EXPECT_GE(frame.top, 0);
    EXPECT_LE(frame.bottom, 768);
    for (int id : {IDOK, IDCANCEL, win::kPropertyFrameApply}) {
      RECT button{};
      GetWindowRect(GetDlgItem(q.dialog, id), &button);
      EXPECT_GE(button.top, frame.top) << id;
      EXPECT_LE(button.bottom, frame.bottom) << id;
    }
    return static_cast<int>(IDCANCEL);
  });
  IUnknown* objects[] = {report.get()};
  CLSID pages[] = {CLSID_QvReportPropPage};
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"rep", 1, objects, 1, pages, 0, 0, nullptr), S_OK);
  EXPECT_EQ(responder->Remaining(), 0u);
  win::SetResponder(nullptr);
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
  report = nullptr;
  com::PumpMessages();
}

}  // namespace
}  // namespace folio::report
