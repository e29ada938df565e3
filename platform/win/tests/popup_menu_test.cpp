// A popup menu the user works: its windows of the menu class, owner-drawn
// items measured by the owner, the mouse (a release where the
// menu is not does nothing, a press there dismisses it, a click on an item
// picks it) and the keys (moving, opening and closing submenus, picking,
// shortcuts, dismissing, an arrow key that leaves the menu told to the
// owner), the message filter hooks that see what the loop takes, EndMenu.
#include <gtest/gtest.h>

#include <functional>

#include "win_test_support.h"

namespace folio::win::test {
namespace {

// The open menus' windows, the first opened first.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        WCHAR name[16] = {};
        GetClassNameW(w, name, 16);
        if (std::u16string_view(name) == u"#32768" && IsWindowVisible(w))
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::sort(found.begin(), found.end());  // handles grow as windows are made
  return found;
}

class PopupMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted = std::make_shared<ScriptedResponder>([](const std::string&) {});
    SetResponder(scripted);
    owner = rec.Create("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 400, 300});
  }
  void TearDown() override {
    rec.DropHandlers();
    SetResponder(nullptr);
    DestroyWindow(owner);
  }
  // The user works the menu: `act` runs once the menu waits for them, with
  // the menu's windows; the menu is asked again after that.
  // A menu still open when the user is asked again is dismissed.
  void UserDoes(std::function<void(const std::vector<HWND>&)> act) {
    scripted->Push([act](const Question&) {
      act(MenuWindows());
      return kActedOnDialog;
    });
  }
  // The middle of item `index` of a menu window whose items are `height`
  // pixels high, on the screen.
  static POINT ItemPoint(HWND menu, int index, int height) {
    RECT r{};
    GetWindowRect(menu, &r);
    const int border = GetSystemMetrics(SM_CXDLGFRAME);
    return {r.left + border + 10, r.top + border + index * height + height / 2};
  }
  HMENU Menu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 100, u"&Copy");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 101, u"&Paste");
    AppendMenuW(menu, MF_STRING, 102, u"&Delete");
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING, 103, u"&Rows");
    AppendMenuW(more, MF_STRING, 104, u"C&olumns");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"&More");
    return menu;
  }
  // Without a drawing layer a line of text is 13 pixels high.
  static constexpr int kLine = 13 + 6;

  Recorder rec;
  std::shared_ptr<ScriptedResponder> scripted;
  HWND owner = nullptr;
};

TEST_F(PopupMenus, AClickOnAnItemPicksItAndReleasesAndPressesOutsideDoWhatTheyShould) {
  HMENU menu = Menu();
  std::vector<HWND> shown;
  UserDoes([&](const std::vector<HWND>& windows) {
    shown = windows;
    ASSERT_EQ(windows.size(), 1u);
    RECT r{};
    GetWindowRect(windows[0], &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    // The release of the press that opened the menu, where the menu is not,
    // leaves it open; the click on Delete picks it.
    MouseUp(MouseButton::Left, POINT{40, 40});
    MouseClick(MouseButton::Left, ItemPoint(windows[0], 2, kLine));
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), 102);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(IsWindow(shown[0]));  // gone with the answer
  // A grayed item picks nothing; a press outside dismisses the menu.
  UserDoes([&](const std::vector<HWND>& windows) {
    MouseClick(MouseButton::Left, ItemPoint(windows[0], 1, kLine));
    MouseDown(MouseButton::Left, POINT{300, 250});
    MouseUp(MouseButton::Left, POINT{300, 250});
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), 0);
  // Moving over an item with a submenu opens it beside the menu; a click
  // there picks from it, and without TPM_RETURNCMD the command is posted.
  std::vector<WPARAM> commands;
  rec.On(WM_COMMAND, [&](HWND, UINT, WPARAM w, LPARAM) {
    commands.push_back(w);
    return std::optional<LRESULT>(0);
  });
  UserDoes([&](const std::vector<HWND>& windows) { MouseMoveTo(ItemPoint(windows[0], 3, kLine)); });
  UserDoes([&](const std::vector<HWND>& windows) {
    ASSERT_EQ(windows.size(), 2u);
    RECT first{}, second{};
    GetWindowRect(windows[0], &first);
    GetWindowRect(windows[1], &second);
    EXPECT_GT(second.left, first.left);
    MouseClick(MouseButton::Left, ItemPoint(windows[1], 1, kLine));
  });
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 50, 60, 0, owner, nullptr));
  Pump();
  EXPECT_EQ(commands, std::vector<WPARAM>{104});
  DestroyMenu(menu);
}

// A menu opened on a press (a menu bar's button), over the pointer: the
// release of that press picks nothing until the pointer has moved; moved
// onto an item, the release picks it.
TEST_F(PopupMenus, TheReleaseOfThePressThatOpenedAMenuOverThePointerPicksOnlyAfterAMove) {
  HMENU menu = Menu();
  struct Case {
    bool move;
    int picked;
  };
  for (const Case c : {Case{false, 102}, Case{true, 100}}) {
    SCOPED_TRACE(c.move ? "moved" : "not moved");
    // The press, held over where the menu's first item comes.
    const POINT press{60, 60 + kLine / 2 + GetSystemMetrics(SM_CXDLGFRAME)};
    MouseDown(MouseButton::Left, press);
    Pump();
    UserDoes([&](const std::vector<HWND>& windows) {
      ASSERT_EQ(windows.size(), 1u);
      if (c.move) MouseMoveTo(ItemPoint(windows[0], 0, kLine));
      MouseUp(MouseButton::Left, c.move ? ItemPoint(windows[0], 0, kLine) : press);
      // Not picked by the release: a click on Delete picks.
      MouseClick(MouseButton::Left, ItemPoint(windows[0], 2, kLine));
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), c.picked);
  }
  // (the pointer left where no later menu opens)
  MouseMoveTo(POINT{300, 250});
  Pump();
  DestroyMenu(menu);
}

TEST_F(PopupMenus, TheKeysMoveOpenCloseAndPick) {
  HMENU menu = Menu();
  struct Case {
    std::vector<BYTE> keys;
    std::vector<char16_t> typed;
    int picked;
  } const cases[] = {
      {{VK_DOWN, VK_RETURN}, {}, 100},                 // the first item
      {{VK_DOWN, VK_DOWN, VK_RETURN}, {}, 0},          // the grayed one picks nothing
      {{VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, {}, 104},  // round to More, into it, its second item
      {{VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, {}, 102},  // out of the submenu again
      {{VK_ESCAPE}, {}, 0},
      {{}, {u'd'}, 102},                               // a shortcut letter
      {{}, {u'm', u'o'}, 104},                         // one opening the submenu, one in it
  };
  for (const Case& c : cases) {
    UserDoes([&](const std::vector<HWND>&) {
      for (BYTE key : c.keys) KeyPress(key);
      TypeText(std::u16string(c.typed.begin(), c.typed.end()));
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), c.picked)
        << c.keys.size() << " keys, " << c.typed.size() << " letters";
    EXPECT_TRUE(MenuWindows().empty());
  }
  DestroyMenu(menu);
}

// Left on the first menu and Right on an item without a submenu go nowhere
// in the menu: the owner hears them (a menu bar moves to its neighbour's
// menu). An owner that ends the menu there ends it as a dismissal.
TEST_F(PopupMenus, AnArrowKeyThatLeavesTheMenuIsToldToTheOwner) {
  HMENU menu = Menu();
  std::vector<WPARAM> heard;
  bool ends = false;
  rec.On(WM_NEXTMENU, [&](HWND, UINT, WPARAM w, LPARAM l) {
    EXPECT_EQ(reinterpret_cast<const MDINEXTMENU*>(l)->hmenuIn, menu);
    heard.push_back(w);
    if (ends) EndMenu();
    return std::optional<LRESULT>(0);
  });
  struct Case {
    std::vector<BYTE> keys;
    std::vector<WPARAM> heard;
  } const cases[] = {
      {{VK_LEFT}, {VK_LEFT}},
      {{VK_RIGHT}, {VK_RIGHT}},                   // nothing chosen yet
      {{VK_DOWN, VK_RIGHT}, {VK_RIGHT}},          // on Copy
      {{VK_UP, VK_RIGHT}, {}},                    // More opens its submenu
      {{VK_UP, VK_RIGHT, VK_RIGHT}, {VK_RIGHT}},  // on Rows, in the submenu
      {{VK_UP, VK_RIGHT, VK_LEFT}, {}},           // Left closes the submenu
  };
  for (const Case& c : cases) {
    heard.clear();
    UserDoes([&](const std::vector<HWND>&) {
      for (BYTE key : c.keys) KeyPress(key);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), 0);
    EXPECT_EQ(heard, c.heard) << c.keys.size() << " keys";
  }
  // Ended by the owner: the Enter after the Right finds no menu to pick from.
  ends = true;
  UserDoes([&](const std::vector<HWND>&) {
    KeyPress(VK_DOWN);
    KeyPress(VK_RIGHT);
    KeyPress(VK_RETURN);
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), 0);
  EXPECT_TRUE(MenuWindows().empty());
  Pump();
  DestroyMenu(menu);
}

// A message filter hook sees each message the menu's loop takes, with
// MSGF_MENU, before the menu does; one it takes the menu never sees.
TEST_F(PopupMenus, MessageFilterHooksSeeWhatTheLoopTakesFirst) {
  static std::vector<std::pair<int, UINT>> seen;
  static bool takeClicks = false;
  seen.clear();
  HHOOK hook = SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        const MSG& msg = *reinterpret_cast<const MSG*>(l);
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYDOWN) seen.emplace_back(code, msg.message);
        if (takeClicks && (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)) return 1;
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HMENU menu = Menu();
  for (const bool take : {false, true}) {
    SCOPED_TRACE(take ? "taken" : "passed on");
    takeClicks = take;
    seen.clear();
    UserDoes([&](const std::vector<HWND>& windows) {
      KeyPress(VK_DOWN);
      MouseClick(MouseButton::Left, ItemPoint(windows[0], 2, kLine));
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), take ? 0 : 102);
    const std::vector<std::pair<int, UINT>> expected{{static_cast<int>(MSGF_MENU), WM_KEYDOWN},
                                                     {static_cast<int>(MSGF_MENU), WM_LBUTTONDOWN}};
    EXPECT_EQ(seen, expected);
  }
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  MouseMoveTo(POINT{300, 250});
  Pump();
  DestroyMenu(menu);
}

// A menu taller than the work area goes on in further columns: the whole
// menu on the screen, each item in reach of the mouse and of the keys
// (Left and Right move across the columns).
TEST_F(PopupMenus, AMenuTallerThanTheWorkAreaGoesOnInColumns) {
  RECT was{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &was, 0));
  RECT area{0, 0, 1000, 300};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0));
  HMENU menu = CreatePopupMenu();
  constexpr int kItems = 40;
  for (int i = 0; i < kItems; ++i) {
    std::u16string text = u"Item ";
    for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(300 + i), text.c_str());
  }
  int perColumn = 0, columns = 0;
  UserDoes([&](const std::vector<HWND>& windows) {
    ASSERT_EQ(windows.size(), 1u);
    RECT frame{}, client{};
    GetWindowRect(windows[0], &frame);
    GetClientRect(windows[0], &client);
    EXPECT_GE(frame.top, area.top);
    EXPECT_LE(frame.bottom, area.bottom);
    perColumn = client.bottom / kLine;
    ASSERT_GT(perColumn, 0);
    columns = (kItems + perColumn - 1) / perColumn;
    ASSERT_GT(columns, 1);
    // The last item, at the foot of the last column's items.
    const int border = GetSystemMetrics(SM_CXDLGFRAME);
    const int width = client.right / columns;
    MouseClick(MouseButton::Left, POINT{frame.left + border + (columns - 1) * width + 10,
                                        frame.top + border + ((kItems - 1) % perColumn) * kLine + kLine / 2});
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), 300 + kItems - 1);
  // An arrow key past the first or the last column leaves the menu: the
  // owner hears it.
  std::vector<WPARAM> left;
  rec.On(WM_NEXTMENU, [&](HWND, UINT, WPARAM w, LPARAM) {
    left.push_back(w);
    return std::optional<LRESULT>(0);
  });
  struct Case {
    std::vector<BYTE> keys;
    int picked;
    std::vector<WPARAM> leaves;
  };
  const std::vector<Case> cases = {
      {{VK_DOWN, VK_RIGHT, VK_RETURN}, 300 + perColumn, {}},                     // across to the next column
      {{VK_DOWN, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_RETURN}, 300 + perColumn, {}},  // and back
      {{VK_DOWN, VK_LEFT, VK_RETURN}, 300, {VK_LEFT}},                           // no column before the first
      {{VK_UP, VK_RIGHT, VK_RETURN}, 300 + kItems - 1, {VK_RIGHT}},              // nor after the last
      {{VK_UP, VK_LEFT, VK_RETURN}, 300 + (columns - 2) * perColumn + (kItems - 1) % perColumn, {}},
  };
  for (const Case& c : cases) {
    left.clear();
    UserDoes([&](const std::vector<HWND>&) {
      for (BYTE key : c.keys) KeyPress(key);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner, nullptr), c.picked) << c.keys.size() << " keys";
    EXPECT_EQ(left, c.leaves) << c.keys.size() << " keys";
  }
  DestroyMenu(menu);
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &was, 0));
}

// Owner-drawn items: the owner measures each (the check column added to the
// width it asks for); their captions name them where no one draws them.
TEST_F(PopupMenus, TheOwnerMeasuresItsItemsAndTheirCaptionsNameThem) {
  static const int kData[] = {7, 8};
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < 2; ++i) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING;
    item.fType = MFT_OWNERDRAW;
    item.wID = static_cast<UINT>(200 + i);
    item.dwItemData = reinterpret_cast<ULONG_PTR>(&kData[i]);
    std::u16string caption = i == 0 ? u"Open" : u"Close";
    item.dwTypeData = caption.data();
    ASSERT_TRUE(InsertMenuItemW(menu, static_cast<UINT>(-1), TRUE, &item));
  }
  std::vector<int> measured;
  rec.On(WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM l) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    measured.push_back(*reinterpret_cast<const int*>(mis->itemData));
    mis->itemWidth = 80;
    mis->itemHeight = 30;
    return std::optional<LRESULT>(TRUE);
  });
  UserDoes([&](const std::vector<HWND>& windows) {
    ASSERT_EQ(windows.size(), 1u);
    RECT client{};
    GetClientRect(windows[0], &client);
    EXPECT_EQ(client.right, 80 + GetSystemMetrics(SM_CXMENUCHECK) - 1);
    EXPECT_EQ(client.bottom, 60);
    MouseClick(MouseButton::Left, ItemPoint(windows[0], 1, 30));
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 201);
  EXPECT_EQ(measured, (std::vector<int>{7, 8}));
  // Headless, the question names the items by their captions.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  const Question asked = scripted->Asked().back();
  ASSERT_EQ(asked.choices.size(), 2u);
  EXPECT_EQ(asked.choices[0].label, u"Open");
  EXPECT_EQ(asked.choices[1].label, u"Close");
  DestroyMenu(menu);
}

}  // namespace
}  // namespace folio::win::test
