// Message boxes and popup menus answered by the responder; headless runs
// log them.
#include <gtest/gtest.h>

#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

class Responding : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted = std::make_shared<ScriptedResponder>([this](const std::string& line) { lines.push_back(line); });
    SetResponder(scripted);
    owner = rec.Create("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  }
  void TearDown() override {
    rec.DropHandlers();
    SetResponder(nullptr);
    DestroyWindow(owner);
  }
  HMENU ContextMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 100, u"&Copy");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 101, u"&Paste");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING, 102, u"Delete\tDel");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"More");
    return menu;
  }
  Recorder rec;
  std::shared_ptr<ScriptedResponder> scripted;
  Log lines;
  HWND owner = nullptr;
};

TEST_F(Responding, AScriptedAnswerChoosesAMessageBoxButton) {
  scripted->Push(u"Retry");
  EXPECT_EQ(MessageBoxW(owner, u"Disk full.", u"Report", MB_RETRYCANCEL | MB_ICONERROR), IDRETRY);
  ASSERT_EQ(scripted->Asked().size(), 1u);
  const Question q = scripted->Asked()[0];
  EXPECT_EQ(q.kind, QuestionKind::MessageBox);
  EXPECT_EQ(q.owner, owner);
  EXPECT_EQ(q.caption, u"Report");
  EXPECT_EQ(q.text, u"Disk full.");
  EXPECT_EQ(q.defaultAnswer, IDRETRY);
  EXPECT_EQ(lines, Log{"message box \"Report\": Disk full. [Retry, Cancel] -> Retry"});
  // By value, and by a function that decides.
  scripted->Push(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Save?", nullptr, MB_YESNOCANCEL), IDNO);
  scripted->Push([](const Question& asked) { return asked.choices.back().value; });
  EXPECT_EQ(MessageBoxW(nullptr, u"Go on?", u"Q", MB_CANCELTRYCONTINUE), IDCONTINUE);
}

TEST_F(Responding, HeadlessTheDefaultButtonIsTakenAndLogged) {
  EXPECT_EQ(MessageBoxW(owner, u"Delete the row?\nIt cannot be undone.", u"Grid", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxW(owner, u"Done.", u"Grid", MB_OK), IDOK);
  EXPECT_EQ(lines, (Log{"message box \"Grid\": Delete the row?\\nIt cannot be undone. [Yes, No] -> No",
                        "message box \"Grid\": Done. [OK] -> OK"}));
  // An answer that is not a button here falls back to the default.
  lines.clear();
  scripted->Push(u"Retry");
  EXPECT_EQ(MessageBoxW(owner, u"Sure?", u"Grid", MB_OKCANCEL), IDOK);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "scripted answer \"Retry\" is not a choice here; taking the default");
  EXPECT_EQ(MessageBoxW(owner, u"x", u"y", 0x0F), 0);  // no such kind of box
}

TEST_F(Responding, APopupMenuReturnsTheChosenCommand) {
  HMENU menu = ContextMenu();
  rec.Keep({WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_UNINITMENUPOPUP, WM_EXITMENULOOP,
            WM_COMMAND});
  rec.Clear();
  scripted->Push(u"More > Delete");
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 60, 0, owner, nullptr), 102);
  EXPECT_EQ(rec.Take(), (Log{"owner: WM_ENTERMENULOOP", "owner: WM_INITMENU", "owner: WM_INITMENUPOPUP",
                             "owner: WM_INITMENUPOPUP", "owner: WM_MENUSELECT", "owner: WM_UNINITMENUPOPUP",
                             "owner: WM_UNINITMENUPOPUP", "owner: WM_MENUSELECT", "owner: WM_EXITMENULOOP"}));
  const Question q = scripted->Asked().back();
  EXPECT_EQ(q.kind, QuestionKind::PopupMenu);
  EXPECT_EQ(q.point.x, 50);
  ASSERT_EQ(q.choices.size(), 2u);  // the grayed item is no choice
  EXPECT_EQ(q.choices[0].value, 100);
  EXPECT_EQ(q.choices[1].label, u"More > Delete\tDel");
  EXPECT_EQ(lines, Log{"popup menu [Copy, More > Delete] -> More > Delete"});
  // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND.
  std::vector<WPARAM> commands;
  rec.On(WM_COMMAND, [&](HWND, UINT, WPARAM w, LPARAM) {
    commands.push_back(w);
    return std::optional<LRESULT>(0);
  });
  scripted->Push(100);
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  EXPECT_TRUE(commands.empty());
  Pump();
  EXPECT_EQ(commands, std::vector<WPARAM>{100});
  DestroyMenu(menu);
}

TEST_F(Responding, HeadlessAMenuIsDismissedAndLogged) {
  HMENU menu = ContextMenu();
  lines.clear();
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  EXPECT_EQ(lines, Log{"popup menu [Copy, More > Delete] -> nothing chosen"});
  // An item a WM_INITMENUPOPUP handler enables becomes a choice.
  rec.On(WM_INITMENUPOPUP, [](HWND, UINT, WPARAM m, LPARAM) {
    EnableMenuItem(reinterpret_cast<HMENU>(m), 101, MF_BYCOMMAND | MF_ENABLED);
    return std::optional<LRESULT>(0);
  });
  scripted->Push(u"Paste");
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 101);
  // An empty menu shows and fires nothing.
  HMENU empty = CreatePopupMenu();
  EXPECT_EQ(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  DestroyMenu(empty);
  DestroyMenu(menu);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
}

TEST_F(Responding, MenuItemsReadBack) {
  HMENU menu = ContextMenu();
  WCHAR text[32];
  EXPECT_EQ(GetMenuStringW(menu, 100, text, 32, MF_BYCOMMAND), 5);
  EXPECT_EQ(std::u16string(text), u"&Copy");
  EXPECT_EQ(GetMenuStringW(menu, 102, text, 32, MF_BYCOMMAND), 10);  // found in the submenu
  char narrow[4];
  EXPECT_EQ(GetMenuStringA(menu, 100, narrow, 4, MF_BYCOMMAND), 3);
  EXPECT_STREQ(narrow, "&Co");
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(-1));
  EXPECT_TRUE(GetSubMenu(menu, 3));
  EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  CheckMenuItem(menu, 100, MF_BYCOMMAND | MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_TRUE(DeleteMenu(menu, 3, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  DestroyMenu(menu);
}

TEST_F(Responding, BeepsAndFlashesAreNoticed) {
  MessageBeep(MB_ICONERROR);
  EXPECT_TRUE(Beep(440, 100));
  FLASHWINFO info{sizeof info, owner, FLASHW_ALL | FLASHW_TIMERNOFG, 3, 0};
  EXPECT_TRUE(FlashWindowEx(&info));  // the window was active
  ASSERT_EQ(scripted->Noticed().size(), 3u);
  EXPECT_EQ(scripted->Noticed()[2].flashCount, 3u);
  EXPECT_EQ(lines, (Log{"beep", "beep 440 Hz for 100 ms", "window flashes"}));
}

}  // namespace
}  // namespace folio::win::test
