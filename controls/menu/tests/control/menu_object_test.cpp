// The menu bar in place on a page over a real data set: the items of its
// rows, the popups they nest into, the clicks that choose, the errors, and
// the properties that read back otherwise.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "menu/menu_messages.h"
#include "test_page.h"
#include "test_support.h"
#include "win/menu.h"
#include "win/responder.h"
#include "win/win.h"
#include "wmenu.h"

namespace folio::menu {
namespace {

using com::ComPtr;
using com::testing::EventLog;
using core::Bstr;
using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string DataSetLibrary() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

struct MenuEvents : com::testing::ConnectedRecorder {
  MenuEvents(CPaxelWMenu* menu, EventLog* log)
      : ConnectedRecorder(menu, MenuEventsTable(), DIID__IMenuEvents, "menu", log) {}
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetLibrary()), S_OK);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioMenuTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioMenuTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    if (m_site) m_site->Leave();
    page->Clear();
    if (m_menu) {
      m_menu->Close(OLECLOSE_NOSAVE);
      m_menu->SetClientSite(nullptr);
    }
    m_menu = nullptr;
    if (m_dataSet) m_dataSet.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSet = nullptr;
    com::PumpMessages();
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioMenuTestPage", nullptr);
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetLibrary()), S_OK);
  }

  // "ds": one row per level, captions "r1", "r2", ..., enable marks given.
  void Rows(const std::vector<int>& levels, const std::vector<std::u16string>& captions = {},
            const std::vector<std::u16string>& marks = {}) {
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &m_dataSet), S_OK);
    page->Add(u"ds", m_dataSet.get());
    EXPECT_EQ(m_dataSet->SetDataHeader(Bstr(u"T:str(20),L:int,E:str(5)").get()), S_OK);
    std::u16string rows;
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::u16string caption =
          i < captions.size() ? captions[i] : u"r" + core::Utf8ToUtf16(std::to_string(i + 1));
      rows += u"\"" + caption + u"\"," + core::Utf8ToUtf16(std::to_string(levels[i])) + u",\"" +
              (i < marks.size() ? marks[i] : u"") + u"\"\r\n";
    }
    if (!rows.empty()) EXPECT_EQ(m_dataSet->ImportData(Bstr(rows).get()), S_OK);
  }

  // The menu bound to "ds", in place at 600 x 30.
  CPaxelWMenu* Shown(std::initializer_list<std::pair<const char16_t*, Variant>> props = {
                         {u"DataID", Variant(u"ds")}, {u"TextColumn", Variant(u"T")}, {u"LevelColumn", Variant(u"L")}}) {
    m_menu = com::Make<CPaxelWMenu>();
    m_site = com::Make<com::testing::PlaceSite>(Variant(), true, nullptr, page.get());
    m_site->Colors(0xFFFFFF, 0x000000);
    EXPECT_EQ(m_menu->SetClientSite(m_site.get()), S_OK);
    for (auto& [name, value] : props) EXPECT_EQ(Put(name, value), S_OK) << U8(name);
    RECT place{0, 0, 600, 30};
    m_site->Place(m_page, place);
    EXPECT_EQ(m_menu->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site.get()), 0, m_page,
                             &place),
              S_OK);
    m_menu->Reset();
    com::PumpMessages();
    return m_menu.get();
  }

  HRESULT Put(std::u16string_view name, const Variant& value) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(m_menu.get(), name, &id), S_OK);
    return com::PutProperty(m_menu.get(), id, value);
  }
  Variant Get(std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(m_menu.get(), name, &id), S_OK);
    Variant value;
    EXPECT_EQ(com::GetProperty(m_menu.get(), id, &value), S_OK);
    return value;
  }
  LONG ErrorCode() {
    LONG code = 0;
    m_menu->get_ErrorCode(&code);
    return code;
  }
  std::string ErrorMsg() {
    Bstr text;
    m_menu->get_ErrorMsg(&text);
    return U8(text.view());
  }

  // A popup's shape: each item's row, a submenu's rows in brackets, "-"
  // for a separator, "~" after a grayed item.
  static std::string Shape(HMENU menu) {
    std::string out;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
      GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
      if (!out.empty()) out += ' ';
      const auto* item = reinterpret_cast<const CBtnInfo*>(info.dwItemData);
      if (info.fType & MF_SEPARATOR) out += '-';
      else out += std::to_string(item ? item->m_nRow : -1);
      if (info.fState & MF_GRAYED) out += '~';
      if (info.hSubMenu) out += "(" + Shape(info.hSubMenu) + ")";
    }
    return out;
  }
  std::string Popup(LONG from, LONG end, int level) {
    HMENU menu = CreatePopupMenu();
    LONG row = from;
    m_menu->FillPopup(row, end, level, menu);
    std::string shape = Shape(menu);
    DestroyMenu(menu);
    return shape;
  }
  POINT ButtonCentre(size_t i) {
    const RECT& r = m_menu->Bar().m_buttons[i]->m_rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  ComPtr<CPaxelWMenu> m_menu;
  ComPtr<com::testing::PlaceSite> m_site;
  ComPtr<IDataSet> m_dataSet;
  HWND m_page = nullptr;
  EventLog log;
};

TEST_F(MenuTest, LevelsNestIntoButtonsAndPopups) {
  Rows({1, 2, 2, 1, 2, 3, 3, 2, 1});
  CPaxelWMenu* menu = Shown();
  ASSERT_EQ(menu->Bar().m_buttons.size(), 3u);
  EXPECT_EQ(menu->Bar().m_items[0]->m_bLeaf, 0);
  EXPECT_EQ(menu->Bar().m_items[2]->m_bLeaf, 1);
  EXPECT_EQ(menu->Bar().m_buttons[0]->m_ptText.x, 13);
  EXPECT_EQ(Popup(2, 4, 2), "2 3");
  EXPECT_EQ(Popup(5, 9, 2), "5(6 7) 8");
  // A row above the popup's level ends it before its end row.
  EXPECT_EQ(Popup(5, 10, 2), "5(6 7) 8");
}

TEST_F(MenuTest, SeparatorsAndDisabledItems) {
  Rows({1, 2, 2, 2, 2, 2, 2, 2, 2}, {u"Top", u"a", u"spt", u"b", u"c", u"d", u"e", u"f", u"g"},
       {u"", u"False", u"", u"f", u"0", u"0.5", u"True", u"1", u""});
  CPaxelWMenu* menu = Shown({{u"DataID", Variant(u"ds")}, {u"TextColumn", Variant(u"T")}, {u"LevelColumn", Variant(u"L")},
                             {u"EnableColumn", Variant(u"E")}});
  EXPECT_EQ(Popup(2, 10, 2), "2~ - 4~ 5~ 6~ 7 8 9");
  // A separator is 10 pixels high and takes no width.
  CBtnInfo separator;
  separator.m_bstrText = Bstr(u"Spt");
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 3, 0, 0, reinterpret_cast<ULONG_PTR>(&separator)};
  SendMessageW(menu->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(mis.itemHeight, 10u);
  EXPECT_EQ(mis.itemWidth, 0u);
}

// Levels that rise row after row nest without deep calls.
TEST_F(MenuTest, ADeepChainOfLevelsFillsWithoutExhaustingTheStack) {
  std::vector<int> levels{1};
  for (int i = 2; i <= 10000; ++i) levels.push_back(i);
  Rows(levels);
  Shown();
  HMENU menu = CreatePopupMenu();
  LONG row = 2;
  EXPECT_EQ(m_menu->FillPopup(row, 10001, 2, menu), 10000);
  int depth = 0;
  for (HMENU at = menu; at; at = GetSubMenu(at, 0)) ++depth;
  EXPECT_EQ(depth, 9999);
  DestroyMenu(menu);
}

TEST_F(MenuTest, ClicksChooseLeavesAtOnceAndItemsFromTheirPopup) {
  Rows({1, 2, 2, 1, 2, 3, 3, 2, 1});
  CPaxelWMenu* menu = Shown();
  MenuEvents events(menu, &log);
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  responder->Push(7);
  SendMessageW(menu->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ButtonCentre(1).x, ButtonCentre(1).y));
  com::PumpMessages();
  EXPECT_EQ(log, EventLog{"menu.OnClick(7)"});
  ASSERT_EQ(responder->Asked().size(), 1u);
  log.clear();
  // A leaf fires at once; a press with a modifier key does nothing.
  SendMessageW(menu->Window(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(ButtonCentre(2).x, ButtonCentre(2).y));
  EXPECT_TRUE(log.empty());
  SendMessageW(menu->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ButtonCentre(2).x, ButtonCentre(2).y));
  EXPECT_EQ(log, EventLog{"menu.OnClick(9)"});
  EXPECT_EQ(responder->Asked().size(), 1u);
  win::SetResponder(nullptr);
}

// The popup takes the release of the press that opened it and the press
// that dismisses it: once it is gone the button is up again, and the bar
// shows what lies under the pointer then (nothing, or a button hot), or
// the keys' button when the keys opened it.
TEST_F(MenuTest, ADismissedPopupLeavesItsButtonUp) {
  Rows({1, 2, 2, 1, 2});
  CPaxelWMenu* menu = Shown();
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  const auto& buttons = menu->Bar().m_buttons;
  auto states = [&] {
    std::string s;
    for (const auto& b : buttons) s += b->m_bPressed ? 'P' : b->m_bHot ? 'H' : '-';
    return s;
  };
  // The pointer, in the menu's window, where it is when the popup goes.
  auto dismissWithPointerAt = [&](POINT at) {
    ClientToScreen(menu->Window(), &at);
    responder->Push([at](const win::Question&) {
      SetCursorPos(at.x, at.y);
      return 0;
    });
  };
  const POINT press = ButtonCentre(0);
  for (const auto& [pointer, shown] : {std::pair{POINT{-50, -50}, "--"}, std::pair{ButtonCentre(1), "-H"}}) {
    SCOPED_TRACE(shown);
    dismissWithPointerAt(pointer);
    SendMessageW(menu->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    com::PumpMessages();
    EXPECT_EQ(states(), shown);
  }
  // Opened by the keys (as the page's host hands a key to the control in
  // place) and dismissed: the keys' button stays marked.
  responder->Push(0);
  MSG key{menu->Window(), WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  ComPtr<IOleInPlaceActiveObject> active;
  ASSERT_EQ(menu->QueryInterface(IOleInPlaceActiveObject::iid, active.put_void()), S_OK);
  active->TranslateAccelerator(&key);
  com::PumpMessages();
  std::string marked(buttons.size(), '-');
  marked[static_cast<size_t>(menu->Bar().m_nKey)] = 'H';
  EXPECT_EQ(states(), marked);
  EXPECT_EQ(responder->Asked().size(), 3u);
  EXPECT_TRUE(log.empty());
  win::SetResponder(nullptr);
}

// With a popup up, the bar still answers the user: the pointer moving
// onto another button opens that button's popup instead, a press on one
// does the same (or clicks a button without children), a press on the
// open button's own button only closes it, and an arrow key that leaves
// the popup opens the neighbouring button's (none past the ends, nor for
// a button without children).
TEST_F(MenuTest, WithAPopupUpTheOtherButtonsTakeOver) {
  // Buttons r1 (rows 2 and 3), r4 (row 5), r6 (row 7) and the leaf r8.
  Rows({1, 2, 2, 1, 2, 1, 2, 1});
  CPaxelWMenu* menu = Shown();
  MenuEvents events(menu, &log);
  auto screen = [&](size_t button) {
    POINT at = ButtonCentre(button);
    ClientToScreen(menu->Window(), &at);
    return at;
  };
  using Act = std::function<void()>;
  auto moveTo = [&](size_t b) -> Act { return [=] { win::MouseMoveTo(screen(b)); }; };
  auto pressOn = [&](size_t b) -> Act { return [=] { win::MouseClick(win::MouseButton::Left, screen(b)); }; };
  auto key = [](BYTE vk) -> Act { return [=] { win::KeyPress(vk); }; };
  struct Case {
    const char* what;
    std::vector<Act> acts;  // one each time the user is asked (then a dismissal), in the popups as they come
    std::string popups;     // each popup by its first item, as the user is asked in it
    EventLog clicks;
  };
  const Case cases[] = {
      {"moved onto r4", {moveTo(1)}, "r2 r5", {}},
      {"moved on over r6", {moveTo(1), moveTo(2)}, "r2 r5 r7", {}},
      {"moved onto the leaf", {moveTo(3)}, "r2 r2", {}},
      {"pressed on r6", {pressOn(2)}, "r2 r7", {}},
      {"pressed on its own button", {pressOn(0)}, "r2", {}},
      {"pressed on the leaf", {pressOn(3)}, "r2", {"menu.OnClick(8)"}},
      {"Right, Right, Right", {key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT)}, "r2 r5 r7 r7", {}},
      {"Right, Left, Left", {key(VK_RIGHT), key(VK_LEFT), key(VK_LEFT)}, "r2 r5 r2 r2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    std::string popups;
    auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(responder);
    for (const Act& act : c.acts)
      responder->Push([&, act](const win::Question& q) {
        popups += (popups.empty() ? "" : " ") + U8(q.choices.empty() ? u"" : q.choices.front().label);
        act();
        return win::kActedOnDialog;
      });
    responder->Push([&](const win::Question& q) {
      popups += (popups.empty() ? "" : " ") + U8(q.choices.empty() ? u"" : q.choices.front().label);
      return 0;
    });
    win::MouseMoveTo(screen(0));
    SendMessageW(menu->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ButtonCentre(0).x, ButtonCentre(0).y));
    com::PumpMessages();
    EXPECT_EQ(popups, c.popups);
    EXPECT_EQ(log, c.clicks);
    for (const auto& button : menu->Bar().m_buttons) EXPECT_EQ(button->m_bPressed, 0);
    win::SetResponder(nullptr);
  }
  win::MouseMoveTo(POINT{-50, -50});
  com::PumpMessages();
}

TEST_F(MenuTest, BindingErrorsAndBorderStyles) {
  Rows({1, 1});
  CPaxelWMenu* menu = Shown({{u"DataID", Variant(u"ds")}, {u"TextColumn", Variant(u"NOPE")}, {u"LevelColumn", Variant(u"L")}});
  EXPECT_EQ(ErrorCode(), kErrColumnNotFound);
  EXPECT_EQ(ErrorMsg().substr(ErrorMsg().size() - 5), "\nNOPE");
  EXPECT_TRUE(menu->Bar().m_items.empty());
  EXPECT_EQ(Put(u"DataID", Variant(u"DS")), S_OK);  // the same id but for case: nothing
  EXPECT_EQ(menu->RowCount(), 2);
  EXPECT_EQ(Put(u"DataID", Variant(u"nowhere")), S_OK);
  EXPECT_EQ(ErrorCode(), kErrNotFound);
  EXPECT_EQ(menu->RowCount(), -1);
  for (auto [style, edge] : {std::pair<SHORT, SHORT>{0, 0}, {1, 6}, {2, 8}, {3, 4}, {7, 4}}) {
    Variant value;
    value.vt = VT_I2;
    value.iVal = style;
    EXPECT_EQ(Put(u"BorderStyle", value), S_OK);
    EXPECT_EQ(Get(u"BorderStyle").iVal, edge) << style;
  }
}

}  // namespace
}  // namespace folio::menu
