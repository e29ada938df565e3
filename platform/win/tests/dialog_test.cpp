// Dialogs from the test program's templates: creation, the dialog manager's
// keys, modal loops answered by the responder.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "core/wtext.h"
#include "data/test_resource.h"
#include "win/commdlg.h"
#include "win/dialog_impl.h"
#include "win/file_picker.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

struct Seen {
  Log log;
  LPARAM initParam = 0;
  HWND initFocus = nullptr;
  bool ownerEnabledInside = true;
  int endOn = 0;         // the command that ends the dialog
  bool ignoreCancel = false;
  int timerSteps = 0;
};
Seen* g_seen = nullptr;

INT_PTR CALLBACK FormProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_seen->log.push_back("init");
      g_seen->initParam = lParam;
      g_seen->initFocus = reinterpret_cast<HWND>(wParam);
      if (HWND owner = GetWindow(dlg, GW_OWNER)) g_seen->ownerEnabledInside = IsWindowEnabled(owner);
      return TRUE;
    case WM_COMMAND:
      g_seen->log.push_back("command " + std::to_string(LOWORD(wParam)));
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDCANCEL && !g_seen->ignoreCancel)) {
        EndDialog(dlg, LOWORD(wParam) == IDOK ? 42 : IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// A progress dialog that closes itself when its timer has filled the bar.
INT_PTR CALLBACK ProgressProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: SetTimer(dlg, 1, 100, nullptr); return TRUE;
    case WM_TIMER:
      ++g_seen->timerSteps;
      SendDlgItemMessageW(dlg, IDC_BAR, PBM_STEPIT, 0, 0);
      if (SendDlgItemMessageW(dlg, IDC_BAR, PBM_GETPOS, 0, 0) >= 50) {
        KillTimer(dlg, 1);
        EndDialog(dlg, 7);
      }
      return TRUE;
    default: return FALSE;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = &seen;
    scripted = std::make_shared<ScriptedResponder>([this](const std::string& line) { lines.push_back(line); });
    SetResponder(scripted);
    owner = rec.Create("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 400, 300});
  }
  void TearDown() override {
    SetResponder(nullptr);
    DestroyWindow(owner);
    g_seen = nullptr;
  }
  // What is waiting, through the dialog manager of the dialog.
  static void PumpThrough(HWND dlg) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageW(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
  }
  Recorder rec;
  Seen seen;
  std::shared_ptr<ScriptedResponder> scripted;
  Log lines;
  HWND owner = nullptr;
};

TEST_F(Dialogs, AModelessDialogIsBuiltFromItsTemplate) {
  HWND dlg = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 77);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(seen.log.front(), "init");
  EXPECT_EQ(seen.initParam, 77);
  WCHAR text[64];
  GetWindowTextW(dlg, text, 64);
  EXPECT_EQ(std::u16string(text), u"Form");
  GetClassNameW(dlg, text, 64);
  EXPECT_EQ(std::u16string(text), u"#32770");
  struct Item {
    int id;
    const char16_t* cls;
  };
  for (Item item : {Item{IDC_NAME, u"Edit"}, Item{IDC_FLAG, u"Button"}, Item{IDC_PICK, u"ComboBox"},
                    Item{IDC_LIST, u"ListBox"}, Item{IDOK, u"Button"}}) {
    HWND control = GetDlgItem(dlg, item.id);
    ASSERT_TRUE(control) << item.id;
    GetClassNameW(control, text, 64);
    EXPECT_EQ(std::u16string(text), item.cls);
    EXPECT_EQ(GetDlgCtrlID(control), item.id);
  }
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(dlg, IDC_LIST), GWL_STYLE) & WS_BORDER);  // NOT WS_BORDER
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(dlg, IDC_LIST), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // The edit's plain border (EDITTEXT has one) became the sunken client edge.
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(dlg, IDC_NAME), GWL_STYLE) & WS_BORDER);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dlg, IDC_NAME), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // Dialog units become pixels with the font's average character (6 x 13
  // without the drawing layer): 5,5 100x12 -> 7,8 150x19.
  RECT rc;
  GetWindowRect(GetDlgItem(dlg, IDC_NAME), &rc);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  EXPECT_EQ(rc.left - origin.x, 7);
  EXPECT_EQ(rc.top - origin.y, 8);
  EXPECT_EQ(rc.right - rc.left, 150);
  EXPECT_EQ(rc.bottom - rc.top, 19);
  RECT du{0, 0, 4, 8};
  MapDialogRect(dlg, &du);
  EXPECT_EQ(du.right, 6);
  EXPECT_EQ(du.bottom, 13);
  // The procedure answered TRUE: the first tab stop has the focus.
  EXPECT_EQ(seen.initFocus, GetDlgItem(dlg, IDC_NAME));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));
  EXPECT_EQ(LOWORD(SendMessageW(dlg, DM_GETDEFID, 0, 0)), IDOK);
  DestroyWindow(dlg);
  EXPECT_EQ(CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(9999), owner, FormProc, 0), nullptr);
}

// A dialog whose procedure is a member: what it saw, with the window it
// had then.
class MemberDialog final : public DialogImpl<MemberDialog> {
 public:
  HWND Make(HWND owner) { return CreateModeless(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner); }
  INT_PTR Modal(HWND owner) { return RunModal(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner); }
  HWND Window() const { return m_hWnd; }
  void Unhear() { DestroyUnheard(); }
  Log log;

 private:
  friend class DialogImpl<MemberDialog>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string window = m_hWnd ? " (window)" : " (none)";
    switch (message) {
      case WM_INITDIALOG:
        log.push_back("init" + window + (lParam == reinterpret_cast<LPARAM>(this) ? " self" : ""));
        return TRUE;
      case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;  // the edit's notifications
        log.push_back("command " + std::to_string(LOWORD(wParam)) + window);
        if (LOWORD(wParam) == IDCANCEL) EndDialog(m_hWnd, 9);
        return TRUE;
      case WM_NCDESTROY: log.push_back("last" + window); return FALSE;
      default: return FALSE;
    }
  }
};

TEST_F(Dialogs, AMemberDialogProcedureHearsItsOwnWindowUntilTheWindowGoes) {
  MemberDialog first, second;
  HWND one = first.Make(owner), two = second.Make(owner);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(first.Window(), one);
  EXPECT_EQ(second.Window(), two);
  SendMessageW(two, WM_COMMAND, IDOK, 0);
  DestroyWindow(one);
  EXPECT_EQ(first.log, (Log{"init (window) self", "last (window)"}));
  EXPECT_EQ(first.Window(), nullptr);
  EXPECT_EQ(second.log, (Log{"init (window) self", "command 1 (window)"}));
  EXPECT_EQ(second.Window(), two);

  // An object gone before its window: the window's last messages reach
  // nothing (the sanitizer would see a use of the freed object).
  auto gone = std::make_unique<MemberDialog>();
  HWND orphan = gone->Make(owner);
  ASSERT_TRUE(orphan);
  gone.reset();
  SendMessageW(orphan, WM_COMMAND, IDOK, 0);
  DestroyWindow(orphan);
  DestroyWindow(two);
  EXPECT_EQ(second.Window(), nullptr);
  // Or its window goes without its last messages reaching it.
  MemberDialog leaving;
  HWND left = leaving.Make(owner);
  leaving.Unhear();
  EXPECT_FALSE(IsWindow(left));
  EXPECT_EQ(leaving.Window(), nullptr);
  EXPECT_EQ(leaving.log, Log{"init (window) self"});

  // Modal: the headless answer (Cancel) reaches the member, which ends it.
  MemberDialog modal;
  EXPECT_EQ(modal.Modal(owner), 9);
  EXPECT_EQ(modal.log, (Log{"init (window) self", "command 2 (window)", "last (window)"}));
  EXPECT_EQ(modal.Window(), nullptr);
}

TEST_F(Dialogs, TheDialogManagerMovesTheFocusAndPressesButtons) {
  HWND dlg = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 0);
  ShowWindow(dlg, SW_SHOW);
  auto pump = [&] { PumpThrough(dlg); };
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  std::vector<int> visited;
  for (int i = 0; i < 5; ++i) {
    KeyPress(VK_TAB);
    pump();
    visited.push_back(GetDlgCtrlID(GetFocus()));
  }
  // Tab stops in order, round to the start (the list box is no tab stop).
  EXPECT_EQ(visited, (std::vector<int>{IDC_FLAG, IDC_ONE, IDC_PICK, IDOK, IDCANCEL}));
  KeyDown(VK_SHIFT);
  KeyPress(VK_TAB);
  KeyUp(VK_SHIFT);
  pump();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
  // Arrows walk a group of radio buttons and check them.
  SetFocus(GetDlgItem(dlg, IDC_ONE));
  KeyPress(VK_DOWN);
  pump();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_TWO);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_TWO), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_ONE), BST_UNCHECKED);
  // Typing into the edit, then Enter for the default button.
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  TypeText(u"Kim");
  KeyPress(VK_RETURN);
  pump();
  WCHAR text[16];
  GetDlgItemTextW(dlg, IDC_NAME, text, 16);
  EXPECT_EQ(std::u16string(text), u"Kim");
  EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "command 1"), seen.log.end());
  DestroyWindow(dlg);
}

// A dialog disabled under a window of its own (a progress window over it)
// has the focus back where it was once that window goes.
TEST_F(Dialogs, ADialogDisabledUnderAnotherWindowGetsItsFocusBack) {
  HWND dlg = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 0);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(GetDlgItem(dlg, IDOK));
  EnableWindow(dlg, FALSE);
  HWND over = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), dlg, FormProc, 0);
  ShowWindow(over, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), over);
  EnableWindow(dlg, TRUE);
  DestroyWindow(over);
  PumpThrough(dlg);
  EXPECT_EQ(GetActiveWindow(), dlg);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
  DestroyWindow(dlg);
}

// A modal dialog hands the activation back to its owner as it ends, also to
// an owner that is not shown (a browser's frame round a page whose control
// opened the dialog): the keys reach the owner's windows again.
TEST_F(Dialogs, AModalDialogsHiddenOwnerIsActiveAgainOnceItEnds) {
  HWND frame = rec.Create("frame", WS_OVERLAPPEDWINDOW, nullptr, {0, 0, 300, 200});
  HWND field = rec.Create("field", WS_CHILD | WS_VISIBLE, frame, {10, 10, 100, 30});
  SetActiveWindow(frame);
  SetFocus(field);
  ASSERT_EQ(GetActiveWindow(), frame);
  scripted->Push(IDOK);
  EXPECT_EQ(DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), field, FormProc, 0), 42);
  EXPECT_TRUE(IsWindowEnabled(frame));
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_NE(GetFocus(), nullptr);
  DestroyWindow(frame);
}

// The push button with the focus wears the default button's heavy frame,
// however it got the focus; while another control has it, the dialog's
// default button wears it again.
TEST_F(Dialogs, ThePushButtonWithTheFocusShowsAsTheDefault) {
  HWND dlg = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 0);
  ShowWindow(dlg, SW_SHOW);
  seen.ignoreCancel = true;
  auto pump = [&] { PumpThrough(dlg); };
  auto heavy = [&] {
    std::string which;
    for (int id : {IDOK, IDCANCEL})
      if ((GetWindowLongW(GetDlgItem(dlg, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        which += id == IDOK ? "ok " : "cancel ";
    return which;
  };
  std::vector<std::string> seenFrames;
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  seenFrames.push_back(heavy());
  SetFocus(GetDlgItem(dlg, IDOK));
  KeyPress(VK_TAB);  // to Cancel
  pump();
  seenFrames.push_back(heavy());
  KeyPress(VK_RETURN);  // Enter presses the button with the focus
  pump();
  SetFocus(GetDlgItem(dlg, IDC_FLAG));
  seenFrames.push_back(heavy());
  RECT cancel{};
  GetWindowRect(GetDlgItem(dlg, IDCANCEL), &cancel);
  MouseClick(MouseButton::Left, {(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2});
  pump();
  seenFrames.push_back(heavy());
  EXPECT_EQ(seenFrames, (std::vector<std::string>{"ok ", "cancel ", "ok ", "cancel "}));
  EXPECT_EQ(std::count(seen.log.begin(), seen.log.end(), "command 2"), 2);
  EXPECT_EQ(std::count(seen.log.begin(), seen.log.end(), "command 1"), 0);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, ACombosKindIsTheOneItsStyleGives) {
  HWND dlg = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_COMBOS), owner, FormProc, 0);
  ASSERT_TRUE(dlg);
  auto kind = [&](int id) { return static_cast<DWORD>(GetWindowLongW(GetDlgItem(dlg, id), GWL_STYLE)) & 0x3; };
  EXPECT_EQ(kind(IDC_SIMPLE), CBS_SIMPLE);
  EXPECT_EQ(kind(IDC_DROPDOWN), CBS_DROPDOWN);
  EXPECT_EQ(kind(IDC_DROPLIST), CBS_DROPDOWNLIST);
  EXPECT_EQ(kind(IDC_PLAIN), CBS_SIMPLE);
  // Only the kinds with an edit have one.
  EXPECT_TRUE(FindWindowExW(GetDlgItem(dlg, IDC_DROPDOWN), nullptr, u"Edit", nullptr));
  EXPECT_FALSE(FindWindowExW(GetDlgItem(dlg, IDC_DROPLIST), nullptr, u"Edit", nullptr));
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dlg, IDC_PLAIN), GWL_STYLE) & WS_TABSTOP);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, ItemHelpers) {
  HWND dlg = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 0);
  SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-12), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dlg, IDC_NAME, &ok, TRUE)), -12);
  EXPECT_TRUE(ok);
  EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &ok, FALSE), 0u);  // no sign without bSigned
  EXPECT_FALSE(ok);
  SetDlgItemTextW(dlg, IDC_NAME, u" 42 ");
  EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &ok, FALSE), 42u);
  CheckDlgButton(dlg, IDC_FLAG, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FLAG), BST_CHECKED);
  CheckRadioButton(dlg, IDC_ONE, IDC_TWO, IDC_ONE);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_ONE), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_TWO), BST_UNCHECKED);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, IDC_TWO), FALSE), GetDlgItem(dlg, IDC_ONE));
  EXPECT_EQ(GetDlgItem(dlg, 12345), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, AModalDialogAsksTheResponderWhenItWaitsForTheUser) {
  rec.Keep({WM_ENABLE, WM_ENTERIDLE});
  rec.Clear();
  scripted->Push([](const Question& q) {
    // The user types first, then presses OK.
    SetDlgItemTextW(q.dialog, IDC_NAME, u"typed");
    return IDOK;
  });
  INT_PTR result = DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 5);
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(seen.ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(rec.Take(), (Log{"owner: WM_ENABLE", "owner: WM_ENTERIDLE", "owner: WM_ENABLE"}));
  ASSERT_EQ(scripted->Asked().size(), 1u);
  Question q = scripted->Asked()[0];
  EXPECT_EQ(q.kind, QuestionKind::Dialog);
  EXPECT_EQ(q.templateId, IDD_FORM);
  EXPECT_EQ(q.caption, u"Form");
  EXPECT_EQ(q.defaultAnswer, IDCANCEL);
  EXPECT_EQ(lines, Log{"dialog 1002 \"Form\" [OK, Cancel] -> OK"});
  // Headless: Cancel, and a log line.
  lines.clear();
  EXPECT_EQ(DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_PROGRESS), owner, FormProc, 0), IDCANCEL);
  EXPECT_EQ(lines, Log{"dialog 1001 \"GridToHtml\" [OK, Cancel] -> Cancel"});
  EXPECT_EQ(DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(4242), owner, FormProc, 0), -1);
}

TEST_F(Dialogs, AModalDialogWithWorkToDoIsNotAskedAndEndsItself) {
  VirtualTime time;
  std::atomic<bool> done{false};
  std::thread clock([&] {
    while (!done) {
      time.Advance(100);
      std::this_thread::yield();
    }
  });
  INT_PTR result = DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_PROGRESS), owner, ProgressProc, 0);
  done = true;
  clock.join();
  EXPECT_EQ(result, 7);
  EXPECT_GE(seen.timerSteps, 5);
  EXPECT_TRUE(scripted->Asked().empty());
}

TEST_F(Dialogs, AQuitEndsTheModalLoopAndIsPostedAgain) {
  scripted->Push([](const Question&) {
    PostQuitMessage(3);
    return 0;  // no button: the loop looks again and finds the quit
  });
  DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Dialogs, ADialogThatWillNotCloseIsClosedAfterRepeatedCancels) {
  seen.ignoreCancel = true;
  EXPECT_EQ(DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM), owner, FormProc, 0), IDCANCEL);
  EXPECT_EQ(scripted->Asked().size(), 4u);
}

TEST_F(Dialogs, TemplatesInMemory) {
  // DLGTEMPLATE, then menu, class and title (none), no controls.
  alignas(4) WORD bytes[] = {
      static_cast<WORD>(WS_POPUP & 0xFFFF), static_cast<WORD>(WS_POPUP >> 16), 0, 0, 0, 0, 0, 100, 50, 0, 0,
      'M', 'e', 'm', 0};
  HWND dlg = CreateDialogIndirectParamW(ThisModule(), reinterpret_cast<LPCDLGTEMPLATE>(bytes), owner, FormProc, 9);
  ASSERT_TRUE(dlg);
  WCHAR text[8];
  GetWindowTextW(dlg, text, 8);
  EXPECT_EQ(std::u16string(text), u"Mem");
  EXPECT_EQ(seen.initParam, 9);
  RECT rc;
  GetClientRect(dlg, &rc);
  EXPECT_EQ(rc.right, 200);  // the system font's base units, 8 x 16
  EXPECT_EQ(rc.bottom, 100);
  DestroyWindow(dlg);
}

// A dialog shows whole on the work area: one placed at the screen's corner
// keeps its caption in sight, one placed past the far edges comes back.
TEST_F(Dialogs, ADialogShowsWholeOnTheWorkArea) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const DWORD style = WS_POPUP | WS_CAPTION;
  for (const WORD at : {WORD{0}, WORD{30000}}) {
    alignas(4) WORD bytes[] = {static_cast<WORD>(style & 0xFFFF), static_cast<WORD>(style >> 16), 0, 0, 0, at, at,
                               100, 50, 0, 0, 'M', 0};
    HWND dlg =
        CreateDialogIndirectParamW(ThisModule(), reinterpret_cast<LPCDLGTEMPLATE>(bytes), nullptr, FormProc, 0);
    ASSERT_TRUE(dlg);
    RECT rc{};
    GetWindowRect(dlg, &rc);
    EXPECT_GE(rc.left, work.left) << at;
    EXPECT_GE(rc.top, work.top) << at;
    EXPECT_LE(rc.right, work.right) << at;
    EXPECT_LE(rc.bottom, work.bottom) << at;
    DestroyWindow(dlg);
  }
}

}  // namespace
}  // namespace folio::win::test

namespace folio::win::test {
namespace {

TEST_F(Dialogs, TheColourChooserTakesTheTypedColourOrTheStartingOneAndCancels) {
  COLORREF custom[16] = {};
  custom[3] = 0x123456;
  struct Case {
    const char16_t* typed;  // null: the user does not type
    int press;
    BOOL chosen;
    COLORREF result;
  };
  const Case cases[] = {
      {u"#0AC8FF", IDOK, TRUE, 0xFFC80A},
      {u"0a0b0c", IDOK, TRUE, 0x0C0B0A},
      {nullptr, IDOK, TRUE, 0x000080},
      {u"no colour", IDOK, TRUE, 0x000080},
      {u"#FFFFFF", IDCANCEL, FALSE, 0x000080},
  };
  for (const Case& c : cases) {
    HWND seenDialog = nullptr;
    std::u16string shown;
    scripted->Push([&](const Question& q) {
      seenDialog = q.dialog;
      EXPECT_TRUE(IsColorChooser(q.dialog));
      WCHAR text[32] = {};
      GetDlgItemTextW(q.dialog, kChooseColorEdit, text, 32);
      shown = text;
      if (c.typed) SetDlgItemTextW(q.dialog, kChooseColorEdit, c.typed);
      return c.press;
    });
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = 0x000080;
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    EXPECT_EQ(ChooseColorW(&cc), c.chosen);
    EXPECT_EQ(cc.rgbResult, c.result);
    EXPECT_EQ(shown, u"#800000");
    EXPECT_FALSE(IsColorChooser(seenDialog));
  }
  EXPECT_EQ(scripted->Asked().back().caption, u"Color");
  EXPECT_EQ(custom[3], 0x123456u);
  // Headless: cancelled.
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  EXPECT_EQ(ChooseColorW(&cc), FALSE);
  EXPECT_EQ(ChooseColorW(nullptr), FALSE);
}

// A responder that picks files given in advance, a list a dialog (none
// left: it is asked as any other).
class Picker : public ScriptedResponder, public FilePicker {
 public:
  std::optional<std::vector<std::u16string>> PickFiles(const Question& dialog) override {
    captions.push_back(dialog.caption);
    if (picks.empty()) return std::nullopt;
    std::vector<std::u16string> files = picks.front();
    picks.pop_front();
    return files;
  }
  std::deque<std::vector<std::u16string>> picks;
  std::vector<std::u16string> captions;
};

TEST_F(Dialogs, TheOpenDialogHandsBackTheFilesTheUserPicked) {
  auto picker = std::make_shared<Picker>();
  SetResponder(picker);
  auto open = [&](DWORD flags, DWORD size, std::u16string& out) {
    std::vector<WCHAR> buffer(size, u'#');
    std::u16string proposed = u"x.txt";
    std::copy(proposed.begin(), proposed.end(), buffer.begin());
    buffer[proposed.size()] = 0;
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = size;
    ofn.Flags = flags;
    const BOOL chosen = GetOpenFileNameW(&ofn);
    out.assign(buffer.data(), buffer.size());
    return chosen;
  };
  const DWORD multi = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  std::u16string out;
  struct Case {
    std::vector<std::u16string> files;
    DWORD flags;
    DWORD size;
    BOOL chosen;
    std::u16string_view begins;
  } cases[] = {
      {{}, 0, 16, FALSE, std::u16string_view(u"x.txt\0", 6)},  // cancelled
      {{u"/docs/a.txt"}, multi, 16, TRUE, std::u16string_view(u"/docs/a.txt\0", 12)},
      {{u"/docs/a.txt", u"/docs/b.txt"}, multi, 32, TRUE, std::u16string_view(u"/docs\0a.txt\0b.txt\0\0", 19)},
      // The folder and both names with their terminators need 19.
      {{u"/docs/a.txt", u"/docs/b.txt"}, multi, 18, FALSE, std::u16string_view(u"x.txt\0", 6)},
      {{u"/docs/a.txt", u"/docs/b.txt"}, multi, 19, TRUE, std::u16string_view(u"/docs\0a.txt\0b.txt\0\0", 19)},
      {{u"/docs/a.txt", u"/docs/b.txt"}, OFN_ALLOWMULTISELECT, 32, FALSE, std::u16string_view(u"x.txt\0", 6)},
      {{u"/docs/a.txt", u"/tmp/b.txt"}, multi, 32, FALSE, std::u16string_view(u"x.txt\0", 6)},
      {{u"/a.txt", u"/b.txt"}, multi, 32, TRUE, std::u16string_view(u"/\0a.txt\0b.txt\0\0", 15)},
  };
  for (const Case& c : cases) {
    picker->picks.push_back(c.files);
    EXPECT_EQ(open(c.flags, c.size, out), c.chosen) << c.size;
    EXPECT_EQ(std::u16string_view(out).substr(0, c.begins.size()), c.begins) << c.size;
  }
  // Nothing picked: the question as any dialog's, OK keeping the proposed path.
  picker->Push(IDOK);
  EXPECT_EQ(open(multi, 16, out), TRUE);
  EXPECT_EQ(std::u16string_view(out).substr(0, 6), std::u16string_view(u"x.txt\0", 6));
  // The Save As dialog offers no files to pick.
  const size_t asked = picker->captions.size();
  picker->picks.push_back({u"/docs/a.txt"});
  picker->Push(IDOK);
  WCHAR path[16] = u"y.txt";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 16;
  EXPECT_EQ(GetSaveFileNameW(&ofn), TRUE);
  EXPECT_EQ(std::u16string(path), u"y.txt");
  EXPECT_EQ(picker->captions.size(), asked);
}

// A person at a window acts on the dialog: it shows there with the proposed
// path in its field, and the button takes the names typed over it.
TEST_F(Dialogs, AFileDialogAtAWindowTakesTheNamesTypedInIt) {
  using namespace std::string_view_literals;
  const DWORD multi = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  std::error_code failed;
  const std::u16string here = core::Utf8ToUtf16(std::filesystem::current_path(failed).string());
  const std::u16string relative = here + u"/a.txt" + u'\0';
  struct Case {
    bool save;
    const char16_t* typed;
    int press;
    DWORD flags;
    BOOL chosen;
    std::u16string_view begins;
  } cases[] = {
      {false, u"/docs/a.txt", IDOK, 0, TRUE, std::u16string_view(u"/docs/a.txt\0", 12)},
      {false, u"  /docs/a.txt ", IDOK, 0, TRUE, std::u16string_view(u"/docs/a.txt\0", 12)},
      {false, u"a.txt", IDOK, 0, TRUE, relative},
      {false, u"\"/docs/a.txt\" \"/docs/b.txt\"", IDOK, multi, TRUE,
       std::u16string_view(u"/docs\0a.txt\0b.txt\0\0", 19)},
      {false, u"/docs/a.txt", IDCANCEL, 0, FALSE, std::u16string_view(u"x.txt\0", 6)},
      {false, u" ", IDOK, 0, FALSE, std::u16string_view(u"x.txt\0", 6)},  // nothing named: the dialog stays
      {true, u"/docs/new.txt", IDOK, 0, TRUE, std::u16string_view(u"/docs/new.txt\0", 14)},
      // Drive paths, shares and file: URLs stay as typed, for the caller to map.
      {true, u"C:\\data\\x.csv", IDOK, 0, TRUE, u"C:\\data\\x.csv\0"sv},
      {false, u"c:/..\\..", IDOK, 0, TRUE, u"c:/..\\..\0"sv},
      {false, u"\\\\server\\share\\a.txt", IDOK, 0, TRUE, u"\\\\server\\share\\a.txt\0"sv},
      {false, u"FILE:///docs/a.txt", IDOK, 0, TRUE, u"FILE:///docs/a.txt\0"sv},
      {false, u"\"C:\\data\\a.txt\" \"C:\\data\\b.txt\"", IDOK, multi, TRUE, u"C:\\data\0a.txt\0b.txt\0\0"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.typed));
    std::u16string shown;
    HWND dialog = nullptr;
    int asked = 0;
    scripted->Push(kActedOnDialog);
    scripted->Push([&](const Question& q) {
      ++asked;
      dialog = q.dialog;
      shown.resize(64);
      shown.resize(static_cast<size_t>(GetDlgItemTextW(q.dialog, kFileDialogEdit, shown.data(), 64)));
      SetDlgItemTextW(q.dialog, kFileDialogEdit, c.typed);
      return c.press;
    });
    const bool stays = !c.chosen && c.press == IDOK;
    if (stays)
      scripted->Push([&](const Question&) {
        ++asked;
        return IDCANCEL;
      });
    // Room for a name completed with the current folder, wherever the
    // program runs from.
    std::vector<WCHAR> buffer(relative.size() + 64, u'#');
    std::copy_n(u"x.txt", 6, buffer.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.Flags = c.flags;
    EXPECT_EQ(c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn), c.chosen);
    EXPECT_EQ(std::u16string_view(buffer.data(), c.begins.size()), c.begins);
    EXPECT_EQ(shown, u"x.txt");
    EXPECT_EQ(asked, stays ? 2 : 1);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(scripted->Remaining(), 0u);
  }
}

// A person at a window chooses the kind of file among the filters, the one
// asked for shown first; the kind chosen comes back with the name.
TEST_F(Dialogs, AFileDialogAtAWindowOffersTheKindsOfFile) {
  std::vector<std::u16string> kinds;
  LRESULT shown = -1;
  scripted->Push(kActedOnDialog);
  scripted->Push([&](const Question& q) {
    HWND list = GetDlgItem(q.dialog, kFileDialogType);
    EXPECT_NE(list, nullptr);
    for (LRESULT i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
      std::u16string text(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)), u'\0');
      SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      kinds.push_back(text);
    }
    shown = SendMessageW(list, CB_GETCURSEL, 0, 0);
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    SetDlgItemTextW(q.dialog, kFileDialogEdit, u"/docs/book.xlsx");
    return IDOK;
  });
  WCHAR path[64] = u"book";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 64;
  ofn.lpstrFilter = u"Book (*.xlsx)\0*.xlsx\0Old book (*.xls)\0*.xls\0All Files(*.*)\0*.*\0";
  ofn.nFilterIndex = 2;
  EXPECT_EQ(GetSaveFileNameW(&ofn), TRUE);
  EXPECT_EQ(kinds, (std::vector<std::u16string>{u"Book (*.xlsx)", u"Old book (*.xls)", u"All Files(*.*)"}));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(std::u16string(path), u"/docs/book.xlsx");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

// The user sees the dialog's filters, in their order.
TEST_F(Dialogs, AFileDialogShowsItsFilters) {
  auto responder = std::make_shared<ScriptedResponder>();
  SetResponder(responder);
  std::vector<std::u16string> seen;
  responder->Push([&](const Question& q) {
    seen = q.filters;
    return IDCANCEL;
  });
  WCHAR path[16] = u"y.txt";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 16;
  ofn.lpstrFilter = u"Text(*.txt)\0*.txt\0All Files(*.*)\0*.*\0";
  EXPECT_EQ(GetOpenFileNameW(&ofn), FALSE);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Text(*.txt)", u"*.txt", u"All Files(*.*)", u"*.*"}));
}

}  // namespace
}  // namespace folio::win::test
