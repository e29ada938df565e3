// The tab strip in-process: its properties and errors, the save, the
// change of tab by mouse and keys with the scripts' veto, and its
// registration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "in_place_site.h"
#include "test_site.h"
#include "test_support.h"
#include "win/win.h"
#include "wtab.h"

namespace folio::tab {
namespace {

using com::ComPtr;
using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// What the page's script hears, and what it answers to the asking events;
// the page window the strip is placed on, in place.
using ScriptSink = com::testing::EventLogSink<TabEventsTable, DIID__ITabEvents>;
using PlaceSite = com::testing::InPlaceSite;

using com::testing::RecordingBag;

bool KeyExists(const std::u16string& path) { return com::RegKeyExists(HKEY_CLASSES_ROOT, path); }

bool ReadText(const std::u16string& path, const std::u16string& name, std::u16string& value) {
  return com::RegGetString(HKEY_CLASSES_ROOT, path, name, &value) == ERROR_SUCCESS;
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class TabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioTabTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioTabTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
    sink = com::Make<ScriptSink>();
  }
  void TearDown() override {
    if (m_cookie) m_point->Unadvise(m_cookie);
    m_point = nullptr;
    tab->Close(OLECLOSE_NOSAVE);
    tab->SetClientSite(nullptr);
    tab = nullptr;
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioTabTestPage", nullptr);
    com::PumpMessages();
  }
  // The strip quick-activated on the page with the code page, its events
  // heard by the sink; with `window` also made in place and painted.
  void Place(ULONG codePage, bool window) {
    site = com::Make<PlaceSite>(m_page, RECT{0, 0, 400, 60}, com::testing::CodePage(codePage));
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<ITab*>(tab.get()), site.get(),
                                            static_cast<IDispatch*>(sink.get())),
              S_OK);
    if (!window) return;
    RECT place{0, 0, 400, 60};
    ASSERT_EQ(tab->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_page, &place), S_OK);
    HWND hwnd = nullptr;
    ASSERT_EQ(tab->GetWindow(&hwnd), S_OK);
    UpdateWindow(hwnd);
  }
  HWND Window() {
    HWND hwnd = nullptr;
    tab->GetWindow(&hwnd);
    return hwnd;
  }
  void Click(int tabIndex) {
    const RECT& r = tab->Tabs()[tabIndex].rect;
    SendMessageW(Window(), WM_LBUTTONDOWN, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  LONG Active() {
    LONG index = 0;
    tab->get_ActiveIndex(&index);
    return index;
  }
  std::string ErrorMsg() {
    BSTR text = nullptr;
    tab->get_ErrorMsg(&text);
    std::string s = U8(core::BstrView(text));
    SysFreeString(text);
    return s;
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  HWND m_page = nullptr;
  ComPtr<CPaxelWTab> tab = com::Make<CPaxelWTab>();
  ComPtr<ScriptSink> sink;
  ComPtr<PlaceSite> site;
  ComPtr<IConnectionPoint> m_point;
  DWORD m_cookie = 0;
};

TEST_F(TabTest, IndexesOutOfRangeReportInThePageLanguageAndChangeNothing) {
  struct Case {
    ULONG codePage;
    const char* text;
  };
  const Case cases[] = {{1252, "[TTAB-50058] An index exceeds the range.\t"},
                        {949, "[TTAB-50058] Index가 범위를 초과하였습니다.\t"},
                        {51949, "[TTAB-50058] Index가 범위를 초과하였습니다.\t"}};
  for (const Case& c : cases) {
    tab = com::Make<CPaxelWTab>();
    sink->log.clear();
    Place(c.codePage, false);
    EXPECT_EQ(tab->put_ActiveIndex(0), S_OK);
    EXPECT_EQ(ErrorMsg(), c.text);
    EXPECT_EQ(tab->put_ActiveIndex(4), S_OK);
    EXPECT_EQ(Active(), 1);
    BSTR title = nullptr;
    EXPECT_EQ(tab->get_TabTitle(3, &title), S_OK);
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(sink->log, (std::vector<std::string>{"OnError", "OnError", "OnError"}));
    tab->SetClientSite(nullptr);
  }
}

TEST_F(TabTest, ScriptChangesOfTabsTitlesAndFormat) {
  Place(1252, false);
  // The same index switches nothing and fires nothing.
  EXPECT_EQ(tab->put_ActiveIndex(1), S_OK);
  EXPECT_TRUE(sink->log.empty());
  EXPECT_EQ(tab->put_ActiveIndex(3), S_OK);
  EXPECT_EQ(sink->log, std::vector<std::string>{"OnSelChanged 3"});

  core::Bstr renamed(u"Renamed");
  EXPECT_EQ(tab->put_TabTitle(0, renamed.get()), S_OK);
  BSTR title = nullptr;
  tab->get_TabTitle(0, &title);
  EXPECT_EQ(U8(core::BstrView(title)), "Renamed");
  SysFreeString(title);
  core::Variant format;
  ASSERT_EQ(com::GetProperty(static_cast<ITab*>(tab.get()), dispid::kFormat, &format), S_OK);
  EXPECT_EQ(core::BstrView(format.bstrVal), kInitialFormat);  // the title is not saved

  // An empty Format keeps the tabs and makes the first one active.
  core::Bstr empty(u"");
  EXPECT_EQ(tab->put_Format(empty.get()), S_OK);
  LONG count = 0;
  tab->get_TabItemCount(&count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Active(), 1);
  core::Bstr two(u"<T>title=A</T><T>title=B</T>");
  tab->put_Format(two.get());
  tab->get_TabItemCount(&count);
  EXPECT_EQ(count, 2);
}

TEST_F(TabTest, SaveWritesSetPropertiesInOrderAndNeverTheBottomLine) {
  auto bag = com::Make<RecordingBag>();
  bag->given = {{u"ShowFocus", Variant(u"-1")}, {u"DisplayTabBottomLine", Variant(u"0")},
                {u"ActiveIndex", Variant(u"1")}, {u"BackColor", Variant(u"#ff0000")},
                {u"Format", Variant(u"<T>title=A</T><T>title=B</T>")}, {u"FontSize", Variant(u"9")}};
  ASSERT_EQ(tab->Load(bag.get(), nullptr), S_OK);
  auto saved = com::Make<RecordingBag>();
  ASSERT_EQ(tab->Save(saved.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> names;
  for (auto& [name, value] : saved->written) names.push_back(U8(name) + ":" + std::to_string(value.vt));
  EXPECT_EQ(names, (std::vector<std::string>{"Format:8", "BackColor:8", "FontSize:4", "ActiveIndex:3",
                                             "ShowFocus:11"}));
  EXPECT_EQ(saved->written.back().second.boolVal, 1);

  auto untouched = com::Make<CPaxelWTab>();
  auto nothing = com::Make<RecordingBag>();
  ASSERT_EQ(untouched->Save(nothing.get(), TRUE, FALSE), S_OK);
  EXPECT_TRUE(nothing->written.empty());
}

TEST_F(TabTest, PressesChooseTabsUnlessAScriptVetoes) {
  Place(1252, true);
  ASSERT_EQ(tab->FindConnectionPoint(DIID__ITabEvents, m_point.put()), S_OK);
  Click(1);
  EXPECT_EQ(sink->log, (std::vector<std::string>{"CanSelChange 1", "PreSelChangeNotify 2", "OnSelChanged 2"}));
  EXPECT_EQ(Active(), 2);

  // A press on the active tab, or beside every tab, does nothing.
  sink->log.clear();
  Click(1);
  SendMessageW(Window(), WM_LBUTTONDOWN, 0, MAKELPARAM(399, 55));
  EXPECT_TRUE(sink->log.empty());

  struct Veto {
    DISPID event;
    Variant answer;
    std::vector<std::string> heard;
    LONG active;
  };
  Variant no;
  no.vt = VT_BOOL;
  no.boolVal = VARIANT_FALSE;
  Variant highBitsOnly(LONG(0x10000));
  Variant lowBit(LONG(0x10001));
  const Veto vetoes[] = {
      {event::kCanSelChange, no, {"CanSelChange 2"}, 2},
      {event::kPreSelChangeNotify, no, {"CanSelChange 2", "PreSelChangeNotify 3"}, 2},
      {event::kCanSelChange, highBitsOnly, {"CanSelChange 2"}, 2},
      {event::kCanSelChange, lowBit, {"CanSelChange 2", "PreSelChangeNotify 3", "OnSelChanged 3"}, 3},
  };
  for (const Veto& v : vetoes) {
    sink->log.clear();
    sink->answers = {{v.event, v.answer}};
    Click(2);
    EXPECT_EQ(sink->log, v.heard);
    EXPECT_EQ(Active(), v.active);
  }

  // Disabled, presses are ignored.
  sink->answers.clear();
  sink->log.clear();
  tab->put_Enable(VARIANT_FALSE);
  Click(0);
  EXPECT_TRUE(sink->log.empty());
}

TEST_F(TabTest, LeftAndRightMoveBetweenTabsAndGoOnToTheContainer) {
  Place(1252, true);
  struct Key {
    WPARAM key;
    LONG active;
    std::vector<std::string> heard;
  };
  const Key keys[] = {
      {VK_LEFT, 1, {}},
      {VK_RIGHT, 2, {"CanSelChange 1", "PreSelChangeNotify 2", "OnSelChanged 2"}},
      {VK_RIGHT, 3, {"CanSelChange 2", "PreSelChangeNotify 3", "OnSelChanged 3"}},
      {VK_RIGHT, 3, {}},
      {VK_LEFT, 2, {"CanSelChange 3", "PreSelChangeNotify 2", "OnSelChanged 2"}},
      {VK_DOWN, 2, {}},
  };
  for (const Key& k : keys) {
    sink->log.clear();
    MSG msg{};
    msg.hwnd = Window();
    msg.message = WM_KEYDOWN;
    msg.wParam = k.key;
    EXPECT_EQ(tab->TranslateAccelerator(&msg), S_FALSE);
    EXPECT_EQ(Active(), k.active);
    EXPECT_EQ(sink->log, k.heard);
  }
}

TEST_F(TabTest, PaintsTheActiveTabInBackColorAndTheOthersInDisableBackColor) {
  core::Bstr back(u"#0000ff"), disabled(u"#00ff00");
  tab->put_BackColor(back.get());
  tab->put_DisableBackColor(disabled.get());
  Place(1252, true);
  const auto& tabs = tab->Tabs();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[0].rect.left, 0);
  EXPECT_EQ(tabs[0].rect.top, 0);
  EXPECT_EQ(tabs[1].rect.top, 1);  // inactive tabs stand one pixel lower
  EXPECT_EQ(tabs[1].rect.left, tabs[0].rect.right);
  EXPECT_EQ(tabs[2].rect.left, tabs[1].rect.right);
  EXPECT_GT(tabs[0].rect.right, 20);

  HDC dc = GetDC(Window());
  const int y = (tabs[0].rect.top + tabs[0].rect.bottom) / 2;
  EXPECT_EQ(GetPixel(dc, tabs[0].rect.left + 3, y), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, tabs[1].rect.left + 3, y), 0x00FF00u);
  ReleaseDC(Window(), dc);
}

TEST_F(TabTest, RegistersTheControlKeys) {
  ASSERT_EQ(com::RegisterServerClass(common::FrameControlRegistration(TabIdentity()), u"/lib/libQvTab.so"), S_OK);
  const std::u16string key = u"CLSID\\{6BA6E0F6-E3A1-45ED-9E03-CBFC682EC63C}";
  struct Expect {
    std::u16string path;
    std::u16string name;
    std::u16string value;
  };
  const Expect expected[] = {
      {key, u"", u"QvTab Class"},
      {key + u"\\ProgID", u"", u"Tab.QvTab.1"},
      {key + u"\\VersionIndependentProgID", u"", u"Tab.QvTab"},
      {key + u"\\InprocServer32", u"", u"/lib/libQvTab.so"},
      {key + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {key + u"\\ToolboxBitmap32", u"", u"/lib/libQvTab.so, 101"},
      {key + u"\\MiscStatus", u"", u"0"},
      {key + u"\\MiscStatus\\1", u"", u"131473"},
      {key + u"\\TypeLib", u"", u"{48D0B2DC-48D6-4385-AEC1-B3F402DF832C}"},
      {key + u"\\Version", u"", u"1.0"},
      {u"Tab.QvTab.1\\CLSID", u"", u"{6BA6E0F6-E3A1-45ED-9E03-CBFC682EC63C}"},
      {u"Tab.QvTab\\CurVer", u"", u"Tab.QvTab.1"},
  };
  for (const Expect& e : expected) {
    std::u16string value;
    EXPECT_TRUE(ReadText(e.path, e.name, value)) << U8(e.path);
    EXPECT_EQ(U8(value), U8(e.value)) << U8(e.path);
  }
  for (const char16_t* empty : {u"\\Programmable", u"\\Control", u"\\Insertable"})
    EXPECT_TRUE(KeyExists(key + empty)) << U8(empty);
  EXPECT_FALSE(KeyExists(key + u"\\Implemented Categories"));

  // The page: the same keys without those of a control.
  ASSERT_EQ(com::RegisterServerClass(common::FramePageRegistration(TabIdentity()), u"/lib/libQvTab.so"), S_OK);
  const std::u16string page = u"CLSID\\{62F4D85B-9467-4D16-A099-AFD3D17E3EF5}";
  std::u16string value;
  EXPECT_TRUE(ReadText(page, u"", value));
  EXPECT_EQ(U8(value), "QvTabPropPage Class");
  EXPECT_TRUE(ReadText(page + u"\\ProgID", u"", value));
  EXPECT_EQ(U8(value), "Tab.QvTabPropPage.1");
  EXPECT_TRUE(ReadText(page + u"\\InprocServer32", u"ThreadingModel", value));
  EXPECT_EQ(U8(value), "Apartment");
  for (const char16_t* absent : {u"\\Control", u"\\Insertable", u"\\ToolboxBitmap32", u"\\MiscStatus", u"\\TypeLib"})
    EXPECT_FALSE(KeyExists(page + absent)) << U8(absent);
}

}  // namespace
}  // namespace folio::tab

namespace folio::tab {
namespace {

INT_PTR CALLBACK QuietPage(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The page's dialog, its strings and the toolbox picture, read back from
// the resources the library carries.
TEST(TabResources, ThePageDialogHasEveryControlOfItsTable) {
  com::testing::StaThread sta;
  // The page is a child dialog: it opens inside a frame's window.
  HWND frame = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(frame);
  HWND dialog = CreateDialogParamW(win::ThisModule(), MAKEINTRESOURCEW(107), frame, QuietPage, 0);
  ASSERT_TRUE(dialog);
  struct Item {
    int id;
    const char16_t* cls;
    const char16_t* text;
  };
  const Item items[] = {
      {201, u"Button", u"Enable"}, {204, u"Edit", u""},     {211, u"SysListView32", u"List1"},
      {205, u"Edit", u""},         {203, u"Edit", u""},     {209, u"Button", u"Add"},
      {212, u"Button", u"Modify"}, {210, u"Button", u"Delete"}, {1001, u"Edit", u""},
      {1002, u"Edit", u""},        {1003, u"Edit", u""},    {1004, u"Edit", u""},
      {1008, u"Static", u""},      {1009, u"Static", u""},  {1010, u"Static", u""},
      {1011, u"Static", u""},
  };
  for (const Item& item : items) {
    HWND control = GetDlgItem(dialog, item.id);
    ASSERT_TRUE(control) << item.id;
    WCHAR cls[64] = {};
    GetClassNameW(control, cls, 64);
    EXPECT_EQ(U8(cls), U8(item.cls)) << item.id;
    WCHAR text[64] = {};
    GetWindowTextW(control, text, 64);
    EXPECT_EQ(U8(text), U8(item.text)) << item.id;
  }
  // The swatches tell of clicks; the index takes digits only.
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, 1008), GWL_STYLE) & SS_NOTIFY);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, 204), GWL_STYLE) & ES_NUMBER);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, 201), GWL_STYLE) & BS_AUTOCHECKBOX);
  DestroyWindow(frame);

  const std::pair<UINT, const char*> strings[] = {
      {100, "PaxelTab"}, {103, "Tab Property"}, {105, "PaxelWTab Property Page"}};
  for (const auto& [id, text] : strings) {
    WCHAR buffer[64] = {};
    EXPECT_GT(LoadStringW(win::ThisModule(), id, buffer, 64), 0) << id;
    EXPECT_EQ(U8(buffer), text) << id;
  }
  HBITMAP toolbox = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(101));
  ASSERT_TRUE(toolbox);
  BITMAP info{};
  GetObjectW(toolbox, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 15);
  DeleteObject(toolbox);
}

}  // namespace
}  // namespace folio::tab
