// The standard and common controls: state and notifications to the parent,
// driven by messages and by input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "com/message_queue.h"
#include "core/wtext.h"
#include "win/drag_drop.h"
#include "win/list_view_rows.h"
#include "win/richedit.h"
#include "tree_items.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = rec.Create("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 600, 500});
    rec.On(WM_COMMAND, [this](HWND, UINT, WPARAM w, LPARAM) {
      commands.push_back(std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w)));
      return std::optional<LRESULT>(0);
    });
    rec.On(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM l) {
      auto* hdr = reinterpret_cast<NMHDR*>(l);
      notes.push_back(static_cast<int>(hdr->code));
      if (onNotify) return std::optional<LRESULT>(onNotify(hdr));
      return std::optional<LRESULT>(0);
    });
    scripted = std::make_shared<ScriptedResponder>([](const std::string&) {});
    SetResponder(scripted);
  }
  void TearDown() override {
    rec.DropHandlers();
    SetResponder(nullptr);
    DestroyWindow(parent);
  }
  HWND Make(const char16_t* cls, DWORD style, int id, RECT rc = {10, 10, 210, 110}, const char16_t* text = u"") {
    HWND h = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             ThisModule(), nullptr);
    commands.clear();
    notes.clear();
    return h;
  }
  std::u16string Text(HWND h) {
    WCHAR buffer[256];
    GetWindowTextW(h, buffer, 256);
    return buffer;
  }
  // A key pressed with Ctrl held, and what it posted handled.
  void CtrlPress(BYTE key) {
    KeyDown(VK_CONTROL);
    KeyPress(key);
    KeyUp(VK_CONTROL);
    Pump();
  }
  POINT At(HWND h, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(h, &pt);
    return pt;
  }
  // A multi-line edit of forty lines in a window that shows a few of them.
  HWND FortyLines(DWORD style) {
    HWND edit = Make(u"Edit", ES_MULTILINE | style, 8, {10, 10, 210, 60});
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"line\r\n";
    SetWindowTextW(edit, text.c_str());
    return edit;
  }
  // WM_HSCROLL sent to a control a step at a time: where its bar goes (-1:
  // right of where it was), then `check` with the bar's position.
  struct SidewaysStep {
    WORD code;
    int pos;
  };
  void StepSideways(HWND control, std::initializer_list<SidewaysStep> steps, const std::function<void(int)>& check) {
    for (const SidewaysStep& step : steps) {
      SCOPED_TRACE(step.code);
      const int before = GetScrollPos(control, SB_HORZ);
      const bool thumb = step.code == SB_THUMBPOSITION || step.code == SB_THUMBTRACK;
      SendMessageW(control, WM_HSCROLL, MAKEWPARAM(step.code, thumb ? step.pos : 0), 0);
      const int pos = GetScrollPos(control, SB_HORZ);
      if (step.pos >= 0) EXPECT_EQ(pos, step.pos);
      else EXPECT_GT(pos, before);
      check(pos);
    }
  }
  // A control showing both bars whose pages are what the bars leave: the
  // horizontal one's the client area's width, the vertical one's the
  // `perPage` rows shown whole, fewer than the `rows` shown without bars.
  static void ExpectPagesLeftByBothBars(HWND control, LRESULT perPage, int rows) {
    RECT client{};
    GetClientRect(control, &client);
    SCROLLINFO si{sizeof si, SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(control, SB_HORZ, &si);
    EXPECT_EQ(si.nPage, static_cast<UINT>(client.right));
    GetScrollInfo(control, SB_VERT, &si);
    EXPECT_EQ(si.nPage, static_cast<UINT>(perPage));
    EXPECT_LT(si.nPage, static_cast<UINT>(rows));
  }
  // A window at `rc` with a vertical bar from 0 to 99, ten a page.
  HWND WindowWithBar(RECT rc) {
    HWND h = rec.Create("window", WS_CHILD | WS_VISIBLE | WS_VSCROLL, parent, rc);
    SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(h, SB_VERT, &range, TRUE);
    return h;
  }
  static int FirstLine(HWND edit) { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }
  // A combo box of `kind` with forty rows, the first chosen, its list given
  // room for fewer; focused and dropped. The rows its list shows.
  struct Dropped {
    HWND combo = nullptr;
    HWND list = nullptr;
    int rows = 0;
  };
  Dropped DropForty(DWORD kind) {
    Dropped d;
    d.combo = Make(u"ComboBox", kind | WS_VSCROLL, 14, {10, 10, 210, 200});
    for (int i = 0; i < 40; ++i) SendMessageW(d.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
    SendMessageW(d.combo, CB_SETCURSEL, 0, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(d.combo, &info);
    d.list = info.hwndList;
    SetFocus(d.combo);
    SendMessageW(d.combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT client{};
    GetClientRect(d.list, &client);
    d.rows = client.bottom / static_cast<int>(SendMessageW(d.list, LB_GETITEMHEIGHT, 0, 0));
    commands.clear();
    return d;
  }
  Recorder rec;
  HWND parent = nullptr;
  Log commands;
  std::vector<int> notes;
  std::function<LRESULT(NMHDR*)> onNotify;
  std::shared_ptr<ScriptedResponder> scripted;
};

TEST_F(Controls, Buttons) {
  HWND check = Make(u"Button", BS_AUTOCHECKBOX, 1, {10, 10, 110, 30}, u"Check");
  HWND push = Make(u"Button", BS_PUSHBUTTON, 2, {10, 40, 110, 60}, u"Push");
  HWND one = Make(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, 3, {10, 70, 110, 90});
  HWND two = Make(u"Button", BS_AUTORADIOBUTTON, 4, {10, 100, 110, 120});
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(commands, Log{"1:0"});
  commands.clear();
  MouseClick(MouseButton::Left, At(push, 5, 5));
  Pump();
  EXPECT_EQ(commands, Log{"2:0"});
  EXPECT_EQ(GetFocus(), push);
  // Pressed but let go elsewhere: no click.
  commands.clear();
  MouseDown(MouseButton::Left, At(push, 5, 5));
  MouseUp(MouseButton::Left, At(push, 500, 300));
  Pump();
  EXPECT_TRUE(commands.empty());
  SendMessageW(one, BM_CLICK, 0, 0);
  SendMessageW(two, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(one, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(two, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The space bar presses the focused button.
  commands.clear();
  SetFocus(check);
  KeyPress(VK_SPACE);
  Pump();
  EXPECT_EQ(commands, Log{"1:0"});
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Controls, EditTypingSelectionAndNotifications) {
  HWND edit = Make(u"Edit", ES_AUTOHSCROLL | WS_BORDER, 7);
  SetFocus(edit);
  commands.clear();
  TypeText(u"Hello");
  Pump();
  EXPECT_EQ(Text(edit), u"Hello");
  EXPECT_EQ(commands.size(), 10u);  // EN_UPDATE and EN_CHANGE for each character
  EXPECT_EQ(commands[0], "7:" + std::to_string(EN_UPDATE));
  EXPECT_EQ(commands[1], "7:" + std::to_string(EN_CHANGE));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  // Shift+Left twice selects "lo"; typing replaces it.
  KeyDown(VK_SHIFT);
  KeyPress(VK_LEFT);
  KeyPress(VK_LEFT);
  KeyUp(VK_SHIFT);
  Pump();
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 5u);
  TypeText(u"p!");
  KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(Text(edit), u"Help");
  // The caret sits after the text: 4 characters of 6 pixels without a font.
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, 24);
  SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), u"Help!");
  // A click places the caret by the text's measure.
  MouseClick(MouseButton::Left, At(edit, 13, 5));
  Pump();
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  // Setting the text: notified, not modified, caret at the start.
  commands.clear();
  SetWindowTextW(edit, u"new");
  EXPECT_EQ(commands.size(), 2u);
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 0));
}

// An edit hides its selection while another window has the focus and shows
// it again when the focus comes back: it is drawn again each time.
TEST_F(Controls, EditDrawsItsSelectionAgainAsTheFocusLeavesAndComesBack) {
  // Only a selection the focus hides or shows asks for a picture: an edit
  // with none, or one that keeps its selection shown, is not drawn again.
  struct Case {
    const char* name;
    DWORD style;
    bool selected;
    bool redrawn;
  };
  for (const Case& c : {Case{"a selection", 0, true, true}, Case{"no selection", 0, false, false},
                        Case{"a selection kept shown", ES_NOHIDESEL, true, false}}) {
    HWND edit = Make(u"Edit", ES_AUTOHSCROLL | c.style, 7, {10, 10, 210, 32}, u"copy me");
    HWND other = Make(u"Edit", ES_AUTOHSCROLL, 8, {10, 50, 210, 72});
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, c.selected ? 0 : 2, c.selected ? -1 : 2);
    Pump();
    RECT client{};
    GetClientRect(edit, &client);
    for (HWND focus : {other, edit}) {
      SCOPED_TRACE(std::string(c.name) + (focus == edit ? ", focus back" : ", focus away"));
      ValidateRect(edit, nullptr);
      SetFocus(focus);
      RECT redrawn{};
      EXPECT_EQ(GetUpdateRect(edit, &redrawn, FALSE) != FALSE, c.redrawn);
      if (c.redrawn) EXPECT_EQ(redrawn.right - redrawn.left, client.right);
    }
    DestroyWindow(other);
    DestroyWindow(edit);
  }
}

TEST_F(Controls, EditLimitsStylesAndTheClipboard) {
  HWND edit = Make(u"Edit", ES_NUMBER, 7);
  SetFocus(edit);
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  TypeText(u"12a34");
  Pump();
  EXPECT_EQ(Text(edit), u"123");  // no letters, no more than three
  EXPECT_NE(std::find(commands.begin(), commands.end(), "7:" + std::to_string(EN_MAXTEXT)), commands.end());
  EXPECT_FALSE(scripted->Noticed().empty());  // the refused letter beeps
  HWND upper = Make(u"Edit", ES_UPPERCASE, 8);
  SendMessageW(upper, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"abc\r\ndef"));
  EXPECT_EQ(Text(upper), u"ABC");  // one line: the rest is dropped
  // Copy and paste through the clipboard.
  SendMessageW(upper, EM_SETSEL, 0, -1);
  SendMessageW(upper, WM_COPY, 0, 0);
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  SendMessageW(edit, EM_SETSEL, 3, 3);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit), u"123ABC");
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  SendMessageW(edit, WM_CUT, 0, 0);
  SendMessageW(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(edit), u"123ABC");
  HWND secret = Make(u"Edit", ES_PASSWORD, 9);
  SetWindowTextW(secret, u"pw");
  SendMessageW(secret, EM_SETSEL, 0, -1);
  SendMessageW(secret, WM_COPY, 0, 0);  // a password is never copied out
  OpenClipboard(nullptr);
  auto* copied = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(std::u16string(copied), u"ABC");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
}

TEST_F(Controls, MultilineEditLines) {
  HWND edit = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN, 7);
  SetWindowTextW(edit, u"first\r\nsecond\r\n\r\nlast");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 8, 0), 6);
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 16, 0), 2);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 9, 0), -1);
  WCHAR line[16] = {10};
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
  EXPECT_EQ(std::u16string(line, 6), u"second");
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 5, 5);
  KeyPress(VK_RETURN);
  KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 5);
  DWORD start = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 9u);  // down from the start of line 1 to the start of line 2
}

TEST_F(Controls, AMultilineEditScrollsByLinesAndPages) {
  HWND edit = FortyLines(0);
  auto first = [&] { return FirstLine(edit); };
  SendMessageW(edit, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageW(edit, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(first(), 2);
  SendMessageW(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  const int page = first() - 2;
  EXPECT_GT(page, 1);
  EXPECT_LT(page, 10);
  SendMessageW(edit, WM_VSCROLL, SB_PAGEUP, 0);
  SendMessageW(edit, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(first(), 1);
  for (int i = 0; i < 5; ++i) SendMessageW(edit, WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(first(), 0);  // not above the first line
}

// Dragging a selection above the top edge takes the line above and scrolls
// it into view, however little the pointer passed the edge.
TEST_F(Controls, DraggingAboveAMultilineEditsTopEdgeSelectsTheLineAbove) {
  HWND edit = FortyLines(0);
  for (int i = 0; i < 10; ++i) SendMessageW(edit, WM_VSCROLL, SB_LINEDOWN, 0);
  ASSERT_EQ(FirstLine(edit), 10);
  MouseDown(MouseButton::Left, At(edit, 13, 2));
  MouseMoveTo(At(edit, 13, -2));
  MouseUp(MouseButton::Left, At(edit, 13, -2));
  Pump();
  EXPECT_EQ(FirstLine(edit), 9);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, start, 0), 9);
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, end, 0), 10);
}

// A selection dragged past an edit's edge and held there goes on scrolling
// at the steady rate, a line (or a few pixels sideways) at each tick, and
// takes the selection along, until the release; the press's end stays put.
// Text areas and rich edits up and down, one-line fields sideways.
TEST_F(Controls, ASelectionHeldPastAnEditsEdgeKeepsScrolling) {
  VirtualTime time;
  std::u16string forty;
  for (int i = 0; i < 40; ++i) forty += u"line\r\n";
  struct Case {
    const char* name;
    const char16_t* cls;
    DWORD style;
    RECT rc;
    int firstLine;  // scrolled to before the press
    POINT press, held;
  };
  const Case cases[] = {
      {"below a text area", u"Edit", ES_MULTILINE, {10, 10, 210, 60}, 0, {13, 2}, {13, 90}},
      {"above a text area", u"Edit", ES_MULTILINE, {10, 10, 210, 60}, 20, {13, 30}, {13, -40}},
      {"below a rich edit", u"RichEdit20W", ES_MULTILINE, {10, 10, 210, 60}, 0, {13, 2}, {13, 90}},
      {"right of a field", u"Edit", ES_AUTOHSCROLL, {10, 10, 110, 32}, 0, {3, 5}, {150, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = Make(c.cls, c.style, 8, c.rc);
    SetWindowTextW(edit, (c.style & ES_MULTILINE) ? forty.c_str() : u"abcdefghijklmnopqrstuvwxyz0123456789");
    SendMessageW(edit, EM_LINESCROLL, 0, c.firstLine);
    // How far it scrolled: lines down or up, pixels sideways.
    auto scrolled = [&] {
      if (!(c.style & ES_MULTILINE)) return -static_cast<int>(static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0))));
      return std::abs(FirstLine(edit) - c.firstLine);
    };
    auto selected = [&] {
      DWORD start = 0, end = 0;
      SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      return std::pair<DWORD, DWORD>(start, end);
    };
    MouseMoveTo(At(edit, c.press.x, c.press.y));
    MouseDown(MouseButton::Left, At(edit, c.press.x, c.press.y));
    MouseMoveTo(At(edit, c.held.x, c.held.y));
    Pump();
    const auto pressed = selected();
    for (int tick = 0; tick < 3; ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      const int before = scrolled();
      const auto was = selected();
      time.Advance(kScrollRepeatDelay);
      Pump();
      const auto now = selected();
      if (c.style & ES_MULTILINE) EXPECT_EQ(scrolled(), before + 1);
      else EXPECT_GT(scrolled(), before);
      EXPECT_GT(now.second - now.first, was.second - was.first);
      // The end the press made stays.
      EXPECT_TRUE(now.first == pressed.first || now.second == pressed.second);
    }
    // Past the text's end (or start) nothing is left to do: the edit waits
    // for the pointer without a timer, and a run that waits for quiet ends.
    for (int tick = 0; tick < 60; ++tick) {
      time.Advance(kScrollRepeatDelay);
      Pump();
    }
    EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
    MouseUp(MouseButton::Left, At(edit, c.held.x, c.held.y));
    Pump();
    const int released = scrolled();
    const auto kept = selected();
    time.Advance(5 * kScrollRepeatDelay);
    Pump();
    EXPECT_EQ(scrolled(), released);
    EXPECT_EQ(selected(), kept);
    DestroyWindow(edit);
  }
}

// Typing past the right edge, or moving the caret there, scrolls the line so
// the caret shows; a line that fits again is not left scrolled.
TEST_F(Controls, AnEditKeepsItsCaretInViewAcrossTheLine) {
  HWND edit = Make(u"Edit", ES_AUTOHSCROLL | WS_BORDER, 7, {10, 10, 110, 32});
  SetFocus(edit);
  const RECT client = [&] {
    RECT rc{};
    GetClientRect(edit, &rc);
    return rc;
  }();
  auto caretX = [] {
    POINT caret{};
    GetCaretPos(&caret);
    return static_cast<int>(caret.x);
  };
  auto firstX = [&] { return static_cast<int>(static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)))); };
  TypeText(u"abcdefghijklmnopqrstuvwxyz");  // 156 pixels of text in a field of 96
  Pump();
  EXPECT_GE(caretX(), 0);
  EXPECT_LT(caretX(), client.right);
  EXPECT_LT(firstX(), 0);
  KeyPress(VK_HOME);
  Pump();
  EXPECT_EQ(caretX(), 0);
  EXPECT_EQ(firstX(), 0);
  KeyPress(VK_END);
  Pump();
  EXPECT_LT(caretX(), client.right);
  // Selected and typed over: the short text shows from its start.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  TypeText(u"ab");
  Pump();
  EXPECT_EQ(firstX(), 0);
  EXPECT_EQ(caretX(), 12);
}

// A drawing layer whose characters have widths of their own, but for one
// script whose letters join: one followed by another of its kind is
// narrower, as joined letters are.
class JoiningBridge final : public GdiBridge {
 public:
  HDC AcquireWindowDC(const WindowDcRequest&) override { return nullptr; }
  void ReleaseWindowDC(HWND, HDC) override {}
  bool FillBackground(HDC, HBRUSH, const RECT&) override { return true; }
  HBRUSH DefaultControlColors(HDC, UINT) override { return nullptr; }
  HBITMAP CreateBitmapFromDib(const BYTE*, size_t, UINT) override { return nullptr; }
  std::vector<RECT> RegionRects(HRGN) override { return {}; }
  bool SetRegionRects(HRGN, const std::vector<RECT>&) override { return true; }
  HFONT CreateDialogFont(const DialogFontRequest&) override { return nullptr; }
  SIZE FontBaseUnits(HFONT) override { return {6, 13}; }
  void DeleteFont(HFONT) override {}
  SIZE TextExtent(HFONT, std::u16string_view text) override {
    auto joins = [](char16_t c) { return c >= 0x0600 && c <= 0x06FF; };
    LONG width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (joins(c)) width += i + 1 < text.size() && joins(text[i + 1]) ? 5 : 8;
      else if (c == 0x0301) width += 0;  // a combining mark
      else if (c >= 0xAC00 && c <= 0xD7A3) width += 12;
      else width += c == u'i' || c == u'l' ? 3 : 7;
    }
    return {width, 13};
  }
};

// An edit measures its text once and, as it is edited, again only about
// each change: wherever the text is changed (typed, replaced, deleted,
// undone, set anew), every caret place is where the text before it
// measures, joined letters and combining marks beside the change included.
TEST_F(Controls, AnEditPlacesItsCaretWhereTheTextBeforeItMeasuresAsItIsEdited) {
  auto bridge = std::make_shared<JoiningBridge>();
  SetGdiBridge(bridge);
  struct Restore {
    ~Restore() { SetGdiBridge(nullptr); }
  } restore;
  HWND edit = Make(u"Edit", ES_AUTOHSCROLL, 9, {0, 0, 4000, 24});
  SetFocus(edit);
  const std::u16string pieces[] = {u"ab",           u"il",         u"\u0628\u0629", u"\u0628",
                                   u"e\u0301",      u"\uD55C",     u" ",            u"\u0627\u0644\u0639",
                                   u"Wide words ",  u"x"};
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 300; ++step) {
    const std::u16string text = Text(edit);
    const unsigned kind = next(10);
    if (kind == 9) {
      SendMessageW(edit, EM_UNDO, 0, 0);
    } else if (kind == 8 && step % 50 == 0) {
      SetWindowTextW(edit, u"\u0628\u0628 set anew");
    } else {
      const unsigned from = next(static_cast<unsigned>(text.size()) + 1);
      const unsigned to = kind < 3 ? from : from + next(static_cast<unsigned>(text.size()) - from + 1);
      SendMessageW(edit, EM_SETSEL, from, to);
      if (kind < 6) {
        const std::u16string& piece = pieces[next(10)];
        if (text.size() < 150) SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(piece.c_str()));
      } else {
        SendMessageW(edit, WM_CHAR, kind == 6 ? u'\u0628' : 0x08, 0);
      }
    }
    const std::u16string now = Text(edit);
    for (size_t i = 0; i <= now.size(); ++i) {
      const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, i, 0);
      const int x = static_cast<short>(LOWORD(at)) - static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));
      ASSERT_EQ(x, bridge->TextExtent(nullptr, std::u16string_view(now).substr(0, i)).cx)
          << "step " << step << ", place " << i << " of " << core::Utf16ToUtf8(now);
    }
  }
  DestroyWindow(edit);
}

// The lines follow the caret down and up; a scroll by the bar takes the caret
// with its line.
TEST_F(Controls, AMultilineEditKeepsItsCaretLineInView) {
  HWND edit = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 8, {10, 10, 210, 60});
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"line\r\n";
  SetWindowTextW(edit, text.c_str());
  SetFocus(edit);
  auto first = [&] { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); };
  auto caretY = [] {
    POINT caret{};
    GetCaretPos(&caret);
    return static_cast<int>(caret.y);
  };
  RECT client{};
  GetClientRect(edit, &client);
  CtrlPress(VK_END);
  EXPECT_GT(first(), 30);
  EXPECT_GE(caretY(), 0);
  EXPECT_LT(caretY(), client.bottom);
  TypeText(u"more\rand more");  // a new line below the last shown
  Pump();
  EXPECT_GT(first(), 31);
  EXPECT_LT(caretY(), client.bottom);
  const int before = caretY();
  SendMessageW(edit, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_GT(caretY(), before);
  CtrlPress(VK_HOME);
  EXPECT_EQ(first(), 0);
  EXPECT_EQ(caretY(), 0);
  // Setting the text shows it from its start.
  SendMessageW(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  SetWindowTextW(edit, text.c_str());
  EXPECT_EQ(first(), 0);
}

// Page Down and Page Up move the caret and the view a page of lines, the
// caret keeping its column; they stop at the first and the last line.
TEST_F(Controls, PageKeysMoveAMultilineEditsCaretByPages) {
  HWND edit = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN, 8, {10, 10, 210, 60});
  std::u16string text;
  for (int i = 0; i < 10; ++i) text += u"line\r\n";
  SetWindowTextW(edit, text.c_str());
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 2, 2);
  const int page = static_cast<int>(SendMessageW(edit, EM_LINEINDEX, 1, 0));  // 6 characters a line
  auto caret = [&] {
    DWORD start = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
  };
  auto first = [&] { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); };
  KeyPress(VK_NEXT);
  Pump();
  const int lines = first();
  EXPECT_GT(lines, 1);
  EXPECT_EQ(caret(), lines * page + 2);
  for (int i = 0; i < 10; ++i) KeyPress(VK_NEXT);
  Pump();
  EXPECT_EQ(caret(), 10 * page);  // the last line, which is empty
  for (int i = 0; i < 10; ++i) KeyPress(VK_PRIOR);
  Pump();
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(first(), 0);
}

// The bar of a multi-line edit says which lines show, however they came to
// show; while every line shows it stays, with nothing to scroll.
TEST_F(Controls, AMultilineEditsBarFollowsItsLines) {
  HWND edit = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 8, {10, 10, 210, 60});
  auto bar = [&] {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(edit, SB_VERT, &si);
    return si;
  };
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"line\r\n";
  SetWindowTextW(edit, text.c_str());
  const int page = static_cast<int>(bar().nPage);
  EXPECT_EQ(bar().nMax, 40);  // 41 lines, the last one empty
  EXPECT_GT(page, 1);
  EXPECT_EQ(bar().nPos, 0);
  SendMessageW(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(bar().nPos, page);
  SetFocus(edit);
  CtrlPress(VK_END);
  EXPECT_EQ(bar().nPos, static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)));
  EXPECT_EQ(bar().nPos, 41 - page);
  SetWindowTextW(edit, u"one\r\ntwo");
  EXPECT_EQ(bar().nMax, 1);
  EXPECT_EQ(bar().nPos, 0);
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL);
}

// A rich edit shows its bars only while there is something to scroll
// (unless made to keep them), from the moment it is made; a plain edit
// keeps them, greyed.
TEST_F(Controls, ARichEditsBarsShowWhileThereIsSomethingToScroll) {
  struct Case {
    const char16_t* cls;
    DWORD style;
    bool barsWhileShort;
  };
  const Case cases[] = {
      {u"RichEdit20W", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL, false},
      {u"RichEdit20W", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | ES_DISABLENOSCROLL, true},
      {u"Edit", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, true},
  };
  int id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(id));
    HWND edit = Make(c.cls, c.style, id++, {10, 10, 210, 110});
    auto width = [&] {
      RECT client;
      GetClientRect(edit, &client);
      return client.right;
    };
    const int whole = 200;  // the window's width: no border asked for
    // As made, before any text is given: bars that stay are greyed already.
    EXPECT_EQ(width() < whole, c.barsWhileShort);
    if (c.barsWhileShort) EXPECT_FALSE(EnableScrollBar(edit, SB_VERT, ESB_DISABLE_BOTH));
    SetWindowTextW(edit, u"one\r\ntwo");
    Pump();
    EXPECT_EQ(width() < whole, c.barsWhileShort);
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"a long line that wraps at the edge\r\n";
    SetWindowTextW(edit, text.c_str());
    Pump();
    EXPECT_LT(width(), whole);  // the vertical bar shows
    // Wrapped lines never need the horizontal bar of a rich edit.
    RECT client;
    GetClientRect(edit, &client);
    RECT window;
    GetWindowRect(edit, &window);
    if (!c.barsWhileShort) EXPECT_EQ(client.bottom, window.bottom - window.top);
    SetWindowTextW(edit, u"");
    Pump();
    EXPECT_EQ(width() < whole, c.barsWhileShort);
    // The style keeping a rich edit's bars is no digits-only filter.
    SetFocus(edit);
    TypeText(u"a1");
    Pump();
    EXPECT_EQ(Text(edit), u"a1");
    DestroyWindow(edit);
  }
}

// A multi-line edit that does not scroll sideways wraps a long line at its
// width; one that does keeps the line whole, its horizontal bar telling the
// widest line and the first column shown, and the bar's arrows scroll it.
TEST_F(Controls, AMultilineEditWrapsOrScrollsSideways) {
  struct Case {
    const char16_t* cls;
    DWORD style;
    bool wraps;
  };
  const Case cases[] = {
      {u"Edit", ES_MULTILINE, true},
      {u"Edit", ES_MULTILINE | WS_HSCROLL, false},
      {u"RichEdit20W", ES_MULTILINE | WS_HSCROLL | WS_VSCROLL, true},
      {u"RichEdit20W", ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL, false},
  };
  int id = 20;
  HWND edit = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(id));
    if (edit) DestroyWindow(edit);
    edit = Make(c.cls, c.style, id++, {10, 10, 210, 110});
    RECT client;
    GetClientRect(edit, &client);
    auto bar = [&] {
      SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(edit, SB_HORZ, &si);
      return si;
    };
    auto caret = [] {
      POINT pt{};
      GetCaretPos(&pt);
      return pt;
    };
    SetFocus(edit);
    TypeText(u"word word word word word word word word word word word word");  // 354 pixels
    Pump();
    const auto lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_GE(caret().x, 0);
    EXPECT_LT(caret().x, client.right);
    if (c.wraps) {
      EXPECT_EQ(lines, 2);
      EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 30);  // after the sixth word's space
      EXPECT_GT(caret().y, 0);
      KeyPress(VK_UP);
      Pump();
      EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
      EXPECT_EQ(caret().y, 0);
      EXPECT_EQ(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 0);
      if (c.style & WS_HSCROLL) EXPECT_LE(bar().nMax, static_cast<int>(client.right));
      continue;
    }
    EXPECT_EQ(lines, 1);
    const int first = -static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));
    EXPECT_GT(first, 0);
    EXPECT_EQ(bar().nMax, 354);
    EXPECT_EQ(static_cast<int>(bar().nPage), client.right);
    EXPECT_EQ(bar().nPos, first);
    // The bar's left arrow, at its bottom left corner.
    RECT window;
    GetWindowRect(edit, &window);
    const int before = caret().x;
    MouseClick(MouseButton::Left, POINT{window.left + 3, window.bottom - 3});
    Pump();
    EXPECT_LT(bar().nPos, first);
    EXPECT_EQ(-static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0))), bar().nPos);
    EXPECT_EQ(caret().x - before, first - bar().nPos);
    SendMessageW(edit, WM_HSCROLL, SB_PAGERIGHT, 0);
    SendMessageW(edit, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(bar().nPos, first);  // no further than the caret after the widest line
  }
}

// A wrapped line never ends between the two units of one character: one
// wider than the field stays whole on a line of its own, the last line
// ending with it.
TEST_F(Controls, AWrappedLineKeepsACharacterOfTwoUnitsWhole) {
  struct Case {
    const char16_t* text;
    int width;  // six pixels a unit
    std::vector<LRESULT> starts;
  } cases[] = {
      {u"\U0001F600\U0001F600", 8, {0, 2}},
      {u"a\U0001F600b", 15, {0, 1, 3}},
      {u"ab\U0001F600", 15, {0, 2}},
      {u"ab", 4, {0, 1}},  // one unit wider than the field: no empty line after it
  };
  int id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.text));
    HWND edit = Make(u"Edit", ES_MULTILINE, id++, {10, 10, 10 + c.width, 110}, c.text);
    std::vector<LRESULT> starts;
    for (LRESULT line = 0; line < SendMessageW(edit, EM_GETLINECOUNT, 0, 0); ++line)
      starts.push_back(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    EXPECT_EQ(starts, c.starts);
    DestroyWindow(edit);
  }
}

DWORD CALLBACK FeedText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
  auto* text = reinterpret_cast<std::string*>(cookie);
  LONG n = std::min<LONG>(size, static_cast<LONG>(text->size()));
  std::memcpy(buffer, text->data(), static_cast<size_t>(n));
  text->erase(0, static_cast<size_t>(n));
  *got = n;
  return 0;
}

DWORD CALLBACK TakeText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buffer), static_cast<size_t>(size));
  *done = size;
  return 0;
}

TEST_F(Controls, RichEditNotifiesByItsEventMask) {
  HWND rich = Make(u"RichEdit20W", ES_MULTILINE, 11);
  SetWindowTextW(rich, u"one");
  SendMessageW(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"x"));
  EXPECT_TRUE(commands.empty());
  SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendMessageW(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"y"));
  EXPECT_EQ(commands, Log{"11:" + std::to_string(EN_CHANGE)});
  CHARRANGE range{1, 3};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARRANGE got{};
  SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 1);
  EXPECT_EQ(got.cpMax, 3);
  std::string input = "streamed in";
  EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&input), 0, FeedText};
  SendMessageW(rich, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&in));
  EXPECT_EQ(Text(rich), u"streamed in");
  std::string output;
  EDITSTREAM out{reinterpret_cast<DWORD_PTR>(&output), 0, TakeText};
  SendMessageW(rich, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&out));
  EXPECT_EQ(output, "streamed in");
  // Rich text is refused, not misread.
  std::string rtf = "{\\rtf1 x}";
  EDITSTREAM rtfIn{reinterpret_cast<DWORD_PTR>(&rtf), 0, FeedText};
  EXPECT_EQ(SendMessageW(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&rtfIn)), 0);
  EXPECT_EQ(rtfIn.dwError, static_cast<DWORD>(E_NOTIMPL));
  EXPECT_EQ(Text(rich), u"streamed in");
  // It pastes text, and only when the clipboard holds some.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(SendMessageW(rich, EM_CANPASTE, 0, 0));
  SendMessageW(rich, EM_SETSEL, 0, -1);
  SendMessageW(rich, WM_COPY, 0, 0);
  EXPECT_TRUE(SendMessageW(rich, EM_CANPASTE, 0, 0));
  EXPECT_TRUE(SendMessageW(rich, EM_CANPASTE, CF_TEXT, 0));
  EXPECT_FALSE(SendMessageW(rich, EM_CANPASTE, CF_BITMAP, 0));
}

TEST_F(Controls, ListBoxes) {
  HWND list = Make(u"ListBox", LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 12, {10, 10, 210, 110});
  for (const char16_t* s : {u"pear", u"Apple", u"fig"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  WCHAR text[16];
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"Apple");
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG")), 1);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pe")), 2);
  SendMessageW(list, LB_SETITEMDATA, 2, 99);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 99);
  // A click selects the item under it (rows of 13 + 3 pixels here).
  MouseClick(MouseButton::Left, At(list, 5, 20));
  Pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_NE(std::find(commands.begin(), commands.end(), "12:" + std::to_string(LBN_SELCHANGE)), commands.end());
  commands.clear();
  KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(commands.back(), "12:" + std::to_string(LBN_SELCHANGE));
  // Programmatic selection tells nobody.
  commands.clear();
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 5, 0), LB_ERR);
  HWND multi = Make(u"ListBox", LBS_EXTENDEDSEL, 13);
  for (const char16_t* s : {u"a", u"b", u"c"}) SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(multi, LB_SETSEL, TRUE, 0);
  SendMessageW(multi, LB_SETSEL, TRUE, 2);
  int items[3] = {};
  EXPECT_EQ(SendMessageW(multi, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[1], 2);
  EXPECT_EQ(SendMessageW(multi, LB_SETCURSEL, 0, 0), LB_ERR);
}

// A top index asked for is kept only as far as the last page allows: a
// list whose items fit shows them all, whichever item was asked to lead.
TEST_F(Controls, AListScrollsNoFurtherThanItsLastPage) {
  HWND list = Make(u"ListBox", LBS_NOTIFY | WS_VSCROLL, 12, {10, 10, 210, 70});
  SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));
  struct Case {
    int items, asked, top;
  };
  const Case cases[] = {{3, 2, 0}, {5, 4, 2}, {5, 1, 1}, {6, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, top " + std::to_string(c.asked));
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < c.items; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.asked), 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.top);
  }
}

// Dragging a bar's thumb: each drag scrolls its owner as far as the thumb
// went, a second drag as well as the first, and the owner hears the thumb's
// position as it moves. All the input is queued before it is handled; a key
// after it gives up a drag still holding the pointer, so a drag that never
// ends fails instead of waiting.
TEST_F(Controls, DraggingAThumbScrollsTheBarsOwner) {
  std::u16string lines;
  for (int i = 0; i < 40; ++i) lines += u"line\r\n";
  HWND plain = WindowWithBar({300, 10, 500, 110});
  std::vector<int> tracked;  // the positions the plain window was told of
  std::vector<WORD> codes;
  rec.On(WM_VSCROLL, [&](HWND h, UINT, WPARAM w, LPARAM) {
    codes.push_back(LOWORD(w));
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    if (LOWORD(w) == SB_THUMBTRACK) tracked.push_back(si.nTrackPos);
    EXPECT_EQ(LOWORD(w) == SB_ENDSCROLL ? si.nTrackPos : static_cast<int>(HIWORD(w)), si.nTrackPos);
    if (LOWORD(w) == SB_THUMBTRACK || LOWORD(w) == SB_THUMBPOSITION) SetScrollPos(h, SB_VERT, si.nTrackPos, TRUE);
    return std::optional<LRESULT>(0);
  });
  rec.On(WM_KEYDOWN, [](HWND, UINT, WPARAM, LPARAM) {
    ReleaseCapture();
    return std::optional<LRESULT>(0);
  });
  HWND list = Make(u"ListBox", LBS_NOTIFY | WS_VSCROLL, 12, {10, 10, 210, 110});
  for (int i = 0; i < 40; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
  HWND edit = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 8, {10, 150, 210, 250});
  SetWindowTextW(edit, lines.c_str());
  // More lines than a thumb message's word can count.
  HWND tall = Make(u"Edit", ES_MULTILINE | WS_VSCROLL, 9, {10, 270, 210, 370});
  std::u16string many;
  for (int i = 0; i < 70000; ++i) many += u"a\r\n";
  SetWindowTextW(tall, many.c_str());
  HWND tallList = Make(u"ListBox", LBS_NOTIFY | WS_VSCROLL, 13, {220, 270, 290, 370});
  for (int i = 0; i < 70000; ++i) SendMessageW(tallList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"i"));
  struct Case {
    const char* name;
    HWND hwnd;
    std::function<int()> top;
  };
  const Case cases[] = {
      {"list box", list, [&] { return static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); }},
      {"text area", edit, [&] { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }},
      {"tall text area", tall, [&] { return static_cast<int>(SendMessageW(tall, EM_GETFIRSTVISIBLELINE, 0, 0)); }},
      {"tall list box", tallList, [&] { return static_cast<int>(SendMessageW(tallList, LB_GETTOPINDEX, 0, 0)); }},
      {"window", plain, [&] { return GetScrollPos(plain, SB_VERT); }},
  };
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(c.hwnd, SB_VERT, &si));
    const int last = si.nMax - static_cast<int>(si.nPage) + 1;
    ASSERT_GT(last, 0);
    RECT bar{};
    GetWindowRect(c.hwnd, &bar);
    bar.left = bar.right - GetSystemMetrics(SM_CXVSCROLL);
    const int x = (bar.left + bar.right) / 2;
    const int trackTop = bar.top + arrow, trackBottom = bar.bottom - arrow;
    codes.clear();
    tracked.clear();
    SetFocus(parent);
    // One press, move and release; the key after it ends a drag left going.
    auto drag = [&](int from, int to) {
      MouseMoveTo({x, from});
      MouseDown(MouseButton::Left, {x, from});
      MouseMoveTo({x, to});
      MouseUp(MouseButton::Left, {x, to});
      KeyPress(VK_ESCAPE);
      Pump();
      EXPECT_EQ(GetCapture(), nullptr);
    };
    // A third of the way down, on from there to below the bar, then from
    // the bottom to above it.
    const int third = trackTop + 3 + (trackBottom - trackTop) / 3;
    drag(trackTop + 3, third);
    const int middle = c.top();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, last);
    drag(third, trackBottom + 40);
    EXPECT_EQ(c.top(), last);
    drag(trackBottom - 3, trackTop - 40);
    EXPECT_EQ(c.top(), 0);
    if (c.hwnd == plain) {
      EXPECT_EQ(tracked, (std::vector<int>{middle, last, 0}));
      EXPECT_EQ(codes, (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBTRACK,
                                          SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBTRACK, SB_THUMBPOSITION,
                                          SB_ENDSCROLL}));
    }
  }
}

// A thumb's drag whose moves and release come from the thread's input
// source, none of them queued with the press: the loop asks the source
// whenever it has nothing, and a source with nothing more ends the drag as
// a release where the pointer last was. A timer gives up a loop that waits
// for input instead, so such a loop fails rather than hangs.
TEST_F(Controls, AThumbDragAsksTheInputSourceForMore) {
  HWND plain = WindowWithBar({300, 10, 500, 110});
  std::vector<WORD> codes;
  rec.On(WM_VSCROLL, [&](HWND h, UINT, WPARAM w, LPARAM) {
    codes.push_back(LOWORD(w));
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    if (LOWORD(w) == SB_THUMBPOSITION) SetScrollPos(h, SB_VERT, si.nTrackPos, TRUE);
    return std::optional<LRESULT>(0);
  });
  bool gaveUp = false;
  rec.On(WM_TIMER, [&](HWND h, UINT, WPARAM id, LPARAM) {
    gaveUp = true;
    KillTimer(h, id);
    ReleaseCapture();
    return std::optional<LRESULT>(0);
  });
  RECT bar{};
  GetWindowRect(plain, &bar);
  const int x = bar.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  // Down from the top past the bar's end and released; up from the bottom
  // past its start with nothing after the move.
  struct Case {
    const char* name;
    bool released;
    int pos, from, to, end;
  };
  const Case cases[] = {
      {"released", true, 0, bar.top + arrow + 3, bar.bottom + 40, 90},
      {"no more input", false, 90, bar.bottom - arrow - 3, bar.top - 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetScrollPos(plain, SB_VERT, c.pos, TRUE);
    codes.clear();
    gaveUp = false;
    std::vector<std::function<void()>> steps{[&] { MouseMoveTo({x, c.to}); }};
    if (c.released) steps.push_back([&] { MouseUp(MouseButton::Left, {x, c.to}); });
    size_t played = 0;
    SetModalInputSource([&] {
      if (played == steps.size()) return false;
      steps[played++]();
      return true;
    });
    SetTimer(plain, 1, 2000, nullptr);
    MouseMoveTo({x, c.from});
    MouseDown(MouseButton::Left, {x, c.from});
    Pump();
    KillTimer(plain, 1);
    SetModalInputSource(nullptr);
    if (!c.released) MouseUp(MouseButton::Left, {x, c.to});
    Pump();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(played, steps.size());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetScrollPos(plain, SB_VERT), c.end);
    EXPECT_EQ(codes, (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  }
}

// An arrow held down scrolls a line at once, again after the first delay,
// then at the steady rate; the pointer moved off the arrow pauses it and
// moved back resumes it; the release ends it. A window's bar and a scroll
// bar control hold alike. The steps come from the thread's input source,
// each when the loop has handled all before it.
TEST_F(Controls, AHeldArrowRepeatsUntilTheRelease) {
  VirtualTime time;
  HWND window = WindowWithBar({300, 10, 500, 110});
  HWND control = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 240, 10, 17, 100, parent,
                                 nullptr, ThisModule(), nullptr);
  SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(control, SB_CTL, &range, TRUE);
  std::vector<WORD> codes;  // the window's requests, or the control's to its parent
  rec.On(WM_VSCROLL, [&](HWND, UINT, WPARAM w, LPARAM) {
    codes.push_back(LOWORD(w));
    return std::optional<LRESULT>(0);
  });
  auto lines = [&] { return std::count(codes.begin(), codes.end(), SB_LINEDOWN); };
  for (HWND bar : {window, control}) {
    SCOPED_TRACE(bar == window ? "window" : "control");
    RECT area{};
    GetWindowRect(bar, &area);
    const POINT arrow{area.right - GetSystemMetrics(SM_CXVSCROLL) / 2, area.bottom - GetSystemMetrics(SM_CYVSCROLL) / 2};
    const POINT beside{area.right - GetSystemMetrics(SM_CXVSCROLL) - 20, arrow.y};
    struct Step {
      const char* what;
      std::function<void()> act;
      long lines;  // heard since the press, once the step is handled
    };
    const Step steps[] = {
        {"short of the first delay", [&] { time.Advance(kScrollFirstDelay - 1); }, 1},
        {"the first delay", [&] { time.Advance(1); }, 2},
        {"the steady rate", [&] { time.Advance(kScrollRepeatDelay); }, 3},
        {"and again", [&] { time.Advance(kScrollRepeatDelay); }, 4},
        {"moved off the arrow", [&] { MouseMoveTo(beside); }, 4},
        {"held off it", [&] { time.Advance(kScrollRepeatDelay); }, 4},
        {"and on", [&] { time.Advance(kScrollRepeatDelay); }, 4},
        {"and on", [&] { time.Advance(kScrollRepeatDelay); }, 4},
        {"moved back", [&] { MouseMoveTo(arrow); }, 4},
        {"held on it", [&] { time.Advance(kScrollRepeatDelay); }, 5},
        {"released", [&] { MouseUp(MouseButton::Left, arrow); }, 5},
    };
    size_t played = 0;
    SetModalInputSource([&] {
      if (played > 0) EXPECT_EQ(lines(), steps[played - 1].lines) << steps[played - 1].what;
      if (played == std::size(steps)) return false;
      steps[played++].act();
      return true;
    });
    codes.clear();
    MouseMoveTo(arrow);
    MouseDown(MouseButton::Left, arrow);
    Pump();
    SetModalInputSource(nullptr);
    EXPECT_EQ(played, std::size(steps));
    time.Advance(10 * kScrollRepeatDelay);
    Pump();
    EXPECT_EQ(lines(), 5);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  rec.DropHandlers();
  DestroyWindow(control);
}

// The track held below the thumb pages down until the thumb reaches the
// pointer, and no further however long the press lasts: the thumb then
// lies under it.
TEST_F(Controls, AHeldTrackPagesUntilTheThumbReachesThePointer) {
  VirtualTime time;
  HWND window = WindowWithBar({300, 10, 500, 310});
  std::vector<WORD> codes;
  // The owner pages by half a page, so that the thumb cannot pass the
  // pointer in one step.
  rec.On(WM_VSCROLL, [&](HWND h, UINT, WPARAM w, LPARAM) {
    codes.push_back(LOWORD(w));
    if (LOWORD(w) == SB_PAGEDOWN) SetScrollPos(h, SB_VERT, GetScrollPos(h, SB_VERT) + 5, TRUE);
    return std::optional<LRESULT>(0);
  });
  RECT area{};
  GetWindowRect(window, &area);
  const POINT at{area.right - GetSystemMetrics(SM_CXVSCROLL) / 2, (area.top + area.bottom) / 2};
  // Forty ticks, then the release.
  int played = 0;
  SetModalInputSource([&] {
    if (played == 41) return false;
    if (played == 40) MouseUp(MouseButton::Left, at);
    else time.Advance(played == 0 ? kScrollFirstDelay : kScrollRepeatDelay);
    ++played;
    return true;
  });
  MouseMoveTo(at);
  MouseDown(MouseButton::Left, at);
  Pump();
  SetModalInputSource(nullptr);
  const long pages = std::count(codes.begin(), codes.end(), SB_PAGEDOWN);
  EXPECT_GT(pages, 2);
  EXPECT_LT(pages, 15);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  codes.clear();
  MouseDown(MouseButton::Left, at);
  MouseUp(MouseButton::Left, at);
  Pump();
  EXPECT_EQ(codes, (std::vector<WORD>{SB_THUMBPOSITION, SB_ENDSCROLL}));
}

// An item a multiple-selection list selects, or makes its caret, is
// scrolled into view, as the chosen item of a single one is; one
// deselected is not.
TEST_F(Controls, AMultipleListScrollsToTheItemItSelects) {
  HWND list = Make(u"ListBox", LBS_NOTIFY | WS_VSCROLL | LBS_EXTENDEDSEL, 12, {10, 10, 210, 70});
  SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));  // three rows shown
  for (int i = 0; i < 10; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int topBefore, top;
  };
  const Case cases[] = {
      {"selected below", LB_SETSEL, TRUE, 5, 0, 3},     {"selected above", LB_SETSEL, TRUE, 1, 6, 1},
      {"selected shown", LB_SETSEL, TRUE, 4, 3, 3},     {"deselected below", LB_SETSEL, FALSE, 8, 0, 0},
      {"caret below", LB_SETCARETINDEX, 9, FALSE, 0, 7}, {"caret above", LB_SETCARETINDEX, 0, FALSE, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.topBefore), 0);
    ASSERT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.topBefore);
    EXPECT_EQ(SendMessageW(list, c.message, c.wParam, c.lParam), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.top);
  }
  EXPECT_EQ(SendMessageW(list, LB_SETCARETINDEX, 10, FALSE), LB_ERR);
}

// A drag from a press through a list's rows: a list that chooses one item
// moves its choice to the row under the pointer, and its parent hears each
// change once; an extended selection reaches from the anchor to it (a press
// with Ctrl gives the range the anchor's state and leaves the other items
// as they were); a list whose clicks toggle items keeps what the press left.
// After the release the pointer chooses nothing.
TEST_F(Controls, ADragThroughAListFollowsThePointer) {
  using Rows = std::vector<int>;
  struct Case {
    const char* name;
    DWORD style;
    bool ctrl;
    Rows before;  // selected before the press
    Rows path;    // the press's row, then the rows moved to
    Rows selected;
    int caret, changes;
  };
  const Case cases[] = {
      {"one choice", 0, false, {}, {1, 3, 3, 2}, {2}, 2, 3},
      {"one choice, back where it began", 0, false, {1}, {1, 2, 1}, {1}, 1, 2},
      {"extended", LBS_EXTENDEDSEL, false, {5}, {1, 3, 3, 2}, {1, 2}, 2, 3},
      {"extended upwards", LBS_EXTENDEDSEL, false, {}, {3, 1}, {1, 2, 3}, 1, 2},
      {"extended with Ctrl", LBS_EXTENDEDSEL, true, {5}, {1, 3, 2}, {1, 2, 5}, 2, 3},
      {"extended with Ctrl, from a selected item", LBS_EXTENDEDSEL, true, {2, 3, 5}, {2, 4}, {5}, 4, 2},
      {"toggled by clicks", LBS_MULTIPLESEL, false, {5}, {1, 3, 2}, {1, 5}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = Make(u"ListBox", LBS_NOTIFY | WS_VSCROLL | c.style, 12, {10, 10, 210, 130});
    SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));  // six rows shown
    for (int i = 0; i < 6; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    for (int i : c.before)
      SendMessageW(list, c.style ? LB_SETSEL : LB_SETCURSEL, c.style ? TRUE : static_cast<WPARAM>(i), i);
    // The k-th point of the path, on a row: each a pixel further on in it,
    // so that the pointer moves at each step.
    auto point = [&](size_t k) {
      const int at = static_cast<int>(k);
      return At(list, 5 + at, 20 * c.path[k] + 2 + at);
    };
    if (c.ctrl) KeyDown(VK_CONTROL);
    MouseMoveTo(point(0));
    MouseDown(MouseButton::Left, point(0));
    Pump();
    for (size_t k = 1; k < c.path.size(); ++k) {
      MouseMoveTo(point(k));
      Pump();
    }
    MouseUp(MouseButton::Left, point(c.path.size() - 1));
    if (c.ctrl) KeyUp(VK_CONTROL);
    Pump();
    auto selected = [&] {
      Rows out;
      for (int i = 0; i < 6; ++i)
        if (SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(i);
      return out;
    };
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), c.caret);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "12:" + std::to_string(LBN_SELCHANGE)), c.changes);
    EXPECT_EQ(GetCapture(), nullptr);
    MouseMoveTo(At(list, 5, 2));
    Pump();
    EXPECT_EQ(selected(), c.selected);
    DestroyWindow(list);
  }
}

// A drag held past a list's edge goes on choosing the next row and
// scrolling to it at the steady rate, a change told each step; it rests at
// the list's end, and the release ends it wherever it is. An extended
// selection grows a row at each step.
TEST_F(Controls, ADragHeldPastAListsEdgeKeepsScrolling) {
  VirtualTime time;
  struct Case {
    const char* name;
    DWORD style;
    int top;    // scrolled to before the press, on its middle row
    bool down;  // held below the list, else above
    bool toTheEnd;
  };
  const Case cases[] = {
      {"below, to the end", 0, 0, true, true},
      {"above, to the start", 0, 10, false, true},
      {"below, released on the way", 0, 0, true, false},
      {"extended, below", LBS_EXTENDEDSEL, 5, true, true},
      {"extended, above, released on the way", LBS_EXTENDEDSEL, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = Make(u"ListBox", LBS_NOTIFY | WS_VSCROLL | c.style, 12, {10, 10, 210, 70});
    SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));  // three rows shown
    for (int i = 0; i < 20; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.top), 0);
    auto top = [&] { return static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); };
    auto caret = [&] { return static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0)); };
    auto count = [&] {
      int n = 0;
      for (int i = 0; i < 20; ++i) n += SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
      return n;
    };
    auto changes = [&] { return std::count(commands.begin(), commands.end(), "12:" + std::to_string(LBN_SELCHANGE)); };
    const int step = c.down ? 1 : -1, pressed = c.top + 1;
    const POINT held = At(list, 5, c.down ? 90 : -30);
    MouseMoveTo(At(list, 5, 30));
    MouseDown(MouseButton::Left, At(list, 5, 30));
    MouseMoveTo(held);
    Pump();
    // The move past the edge: the row beyond it.
    EXPECT_EQ(caret(), pressed + 2 * step);
    EXPECT_EQ(top(), c.top + step);
    for (int tick = 1; tick <= 3; ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      const auto heard = changes();
      time.Advance(kScrollRepeatDelay);
      Pump();
      EXPECT_EQ(caret(), pressed + (2 + tick) * step);
      EXPECT_EQ(top(), c.top + (1 + tick) * step);
      EXPECT_EQ(changes(), heard + 1);
      EXPECT_EQ(count(), c.style ? 3 + tick : 1);
    }
    if (c.toTheEnd) {
      // At the first or the last row the list waits for the pointer without
      // a timer.
      for (int tick = 0; tick < 30; ++tick) {
        time.Advance(kScrollRepeatDelay);
        Pump();
      }
      EXPECT_EQ(caret(), c.down ? 19 : 0);
      EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
    }
    const int reached = caret(), shown = top();
    MouseUp(MouseButton::Left, held);
    Pump();
    const auto heard = changes();
    time.Advance(5 * kScrollRepeatDelay);
    Pump();
    EXPECT_EQ(caret(), reached);
    EXPECT_EQ(top(), shown);
    EXPECT_EQ(changes(), heard);
    EXPECT_EQ(count(), c.style ? std::abs(reached - pressed) + 1 : 1);
    DestroyWindow(list);
  }
}

// A list handed to the desktop still tells the window that made it of its
// changes (its rows are drawn by that window too: the combo box's pictures
// show them).
TEST_F(Controls, AListKeepsItsOwnerAfterANewParent) {
  HWND list = Make(u"ComboLBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 21, {0, 0, 100, 100});
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  for (const char16_t* t : {u"a", u"b"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SetParent(list, GetDesktopWindow());
  SetWindowPos(list, HWND_TOPMOST, 50, 50, 100, 100, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  commands.clear();
  MouseClick(MouseButton::Left, At(list, 5, 25));
  Pump();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "21:" + std::to_string(LBN_SELCHANGE)), commands.end());
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  DestroyWindow(list);
}

TEST_F(Controls, ComboBoxes) {
  HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 14, {10, 10, 210, 200});
  for (const char16_t* s : {u"one", u"two", u"three"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT rc;
  GetWindowRect(combo, &rc);
  EXPECT_EQ(rc.bottom - rc.top, 21);  // the given height is the dropped list's
  // The scroll bar is the list's: the box keeps its whole width.
  RECT client{};
  GetClientRect(combo, &client);
  EXPECT_EQ(client.right, 200);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(combo), u"two");
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  WCHAR cls[16];
  GetClassNameW(info.hwndList, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"ComboLBox");
  EXPECT_EQ(info.hwndItem, nullptr);  // a drop-down list has no edit
  // A click drops the list down; a click on an item chooses it.
  MouseClick(MouseButton::Left, At(combo, 5, 5));
  Pump();
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(commands, (Log{"14:" + std::to_string(CBN_SETFOCUS), "14:" + std::to_string(CBN_DROPDOWN)}));
  commands.clear();
  MouseClick(MouseButton::Left, At(info.hwndList, 5, 2 * 16 + 5));
  Pump();
  EXPECT_EQ(Text(combo), u"three");
  EXPECT_EQ(commands, (Log{"14:" + std::to_string(CBN_SELCHANGE), "14:" + std::to_string(CBN_SELENDOK),
                           "14:" + std::to_string(CBN_CLOSEUP)}));
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  // Arrow keys change the choice while closed.
  SetFocus(combo);
  commands.clear();
  KeyPress(VK_UP);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(commands.front(), "14:" + std::to_string(CBN_SELCHANGE));
  // A drop-down with an edit: typing is the combo box's edit change.
  HWND editable = Make(u"ComboBox", CBS_DROPDOWN, 15, {10, 50, 210, 200});
  ASSERT_TRUE(GetComboBoxInfo(editable, &info));
  ASSERT_TRUE(info.hwndItem);
  EXPECT_EQ(GetDlgCtrlID(info.hwndItem), kComboEditId);
  SetFocus(editable);
  commands.clear();
  TypeText(u"x");
  Pump();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "15:" + std::to_string(CBN_EDITCHANGE)), commands.end());
  EXPECT_EQ(Text(editable), u"x");
  HWND list = info.hwndList;
  DestroyWindow(editable);
  EXPECT_FALSE(IsWindow(list));
}

// A drop-down made with no room below its box (as a page's form field is,
// then placed at its box) drops a list that shows its rows, at most 30; one
// given room drops no taller than its rows, and scrolls where they need more.
TEST_F(Controls, DropDownListShowsItsRowsWithinItsRoom) {
  struct Case {
    int madeHeight;
    int rows;
    int shownRows;  // 0: the given room
  };
  for (const Case& c : {Case{0, 3, 3}, Case{0, 1, 1}, Case{0, 0, 1}, Case{0, 45, 30}, Case{200, 3, 3},
                        Case{200, 0, 1}, Case{200, 45, 0}}) {
    SCOPED_TRACE("made " + std::to_string(c.madeHeight) + " high with " + std::to_string(c.rows) + " rows");
    HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 14, {10, 10, 210, 10 + c.madeHeight});
    MoveWindow(combo, 10, 10, 200, 22, TRUE);
    for (int i = 0; i < c.rows; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT list{};
    GetWindowRect(info.hwndList, &list);
    const int rowHeight = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    const int height = c.shownRows > 0 ? c.shownRows * rowHeight + 2 : c.madeHeight - 22;
    EXPECT_EQ(list.bottom - list.top, height);
    EXPECT_EQ((GetWindowLongW(info.hwndList, GWL_STYLE) & WS_VSCROLL) != 0, c.rows * rowHeight + 2 > height);
    DestroyWindow(combo);
  }
}

// A dropped list's bar stands for the rows it shows: its page is the rows
// that fit, its position the top row, when it opens and after each way of
// scrolling it (the bar, the wheel, a choice further down, opening again).
TEST_F(Controls, ADroppedListsBarFollowsItsTopRow) {
  for (int madeHeight : {0, 200}) {
    SCOPED_TRACE("made " + std::to_string(madeHeight) + " high");
    HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 14, {10, 10, 210, 10 + madeHeight});
    MoveWindow(combo, 10, 10, 200, 22, TRUE);
    for (int i = 0; i < 40; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    const HWND list = info.hwndList;
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT client{};
    GetClientRect(list, &client);
    const int rows = client.bottom / static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_LT(rows, 40);
    struct Step {
      const char* name;
      std::function<void()> act;
    };
    const Step steps[] = {
        {"opened", [] {}},
        {"line down", [&] { SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0); }},
        {"page down", [&] { SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0); }},
        {"wheel up", [&] { SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0); }},
        {"last chosen", [&] { SendMessageW(combo, CB_SETCURSEL, 39, 0); }},
        {"opened again", [&] {
           SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
           SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
         }}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.act();
      SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
      ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
      EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
      EXPECT_EQ(si.nMin, 0);
      EXPECT_EQ(si.nMax, 39);
      EXPECT_EQ(si.nPage, static_cast<UINT>(rows));
      EXPECT_EQ(si.nPos, SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    }
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 40 - rows);
    DestroyWindow(combo);
  }
}

// A dropped list stays on the work area: below its box where it fits, above
// where only there it fits, else on the roomier side cut to the room there
// is; the dropped control rectangle covers the box and the list as shown.
TEST_F(Controls, DropDownListStaysOnTheWorkArea) {
  RECT saved{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved, 0);
  HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 14, {10, 10, 210, 10});
  MoveWindow(combo, 10, 500, 200, 22, TRUE);
  for (int i = 0; i < 10; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  const int row = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
  const int whole = 10 * row + 2;
  RECT box{};
  GetWindowRect(combo, &box);
  struct Case {
    const char* name;
    int above, below;  // the work area's room on either side of the box
    bool up;
    int height;
  };
  for (const Case& c : {Case{"fits below", whole + 40, whole + 5, false, whole},
                        Case{"fits only above", whole + 5, 3 * row, true, whole},
                        Case{"fits neither, more room below", 2 * row, 4 * row, false, 4 * row},
                        Case{"fits neither, more room above", 5 * row, 2 * row, true, 5 * row}}) {
    SCOPED_TRACE(c.name);
    RECT area{0, box.top - c.above, 1280, box.bottom + c.below};
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0));
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT list{};
    GetWindowRect(info.hwndList, &list);
    EXPECT_EQ(list.bottom - list.top, c.height);
    EXPECT_EQ(c.up ? list.bottom : list.top, c.up ? box.top : box.bottom);
    RECT both{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&both));
    EXPECT_EQ(both.top, std::min(box.top, list.top));
    EXPECT_EQ(both.bottom, std::max(box.bottom, list.bottom));
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  }
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
  DestroyWindow(combo);
}

// A dropped list holds the pointer: a press outside it and its box closes
// it without a choice and reaches nothing under it; a press on the box
// closes it with the choice made; a drag from the box's button into the
// list chooses the row it is released on.
TEST_F(Controls, ADroppedListHoldsThePointer) {
  HWND under = rec.Create("under", WS_CHILD | WS_VISIBLE, parent, {300, 300, 400, 340});
  int pressesUnder = 0;
  rec.On(WM_LBUTTONDOWN, [&](HWND h, UINT, WPARAM, LPARAM) {
    if (h == under) ++pressesUnder;
    return std::optional<LRESULT>();
  });
  auto code = [](int notification) { return "14:" + std::to_string(notification); };
  struct Case {
    const char* name;
    DWORD kind;
    bool drag;   // pressed on the button and released on the third row, else clicked there, then again
    bool onBox;  // that second click on the box, else on the window under the list
    int chosen;
    Log heard;
  };
  const Case cases[] = {
      {"press elsewhere", CBS_DROPDOWNLIST, false, false, 0, {code(CBN_SELENDCANCEL), code(CBN_CLOSEUP)}},
      {"press on the box", CBS_DROPDOWNLIST, false, true, 0, {code(CBN_SELENDOK), code(CBN_CLOSEUP)}},
      {"press elsewhere, with an edit", CBS_DROPDOWN, false, false, 0, {code(CBN_SELENDCANCEL), code(CBN_CLOSEUP)}},
      {"drag to a row", CBS_DROPDOWNLIST, true, false, 2,
       {code(CBN_SELCHANGE), code(CBN_SELENDOK), code(CBN_CLOSEUP)}},
      {"drag to a row, with an edit", CBS_DROPDOWN, true, false, 2,
       {code(CBN_SELCHANGE), code(CBN_SELENDOK), code(CBN_CLOSEUP)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND combo = Make(u"ComboBox", c.kind | WS_VSCROLL, 14, {10, 10, 210, 200});
    for (const char16_t* s : {u"one", u"two", u"three"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    const POINT button = At(combo, (info.rcButton.left + info.rcButton.right) / 2, 5);
    pressesUnder = 0;
    MouseMoveTo(button);
    MouseDown(MouseButton::Left, button);
    Pump();
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetCapture(), info.hwndList);
    commands.clear();
    if (c.drag) {
      const int row = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
      MouseMoveTo(At(info.hwndList, 5, 2 * row + 2));
      MouseUp(MouseButton::Left, At(info.hwndList, 5, 2 * row + 2));
    } else {
      MouseUp(MouseButton::Left, button);
      Pump();
      // Released on the box, the list stays down for a choice.
      EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
      MouseClick(MouseButton::Left, c.onBox ? button : At(under, 10, 10));
    }
    Pump();
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(GetCapture(), nullptr);
    // What the box says of the choice and the list (an edit's changes aside).
    Log heard;
    for (const std::string& command : commands)
      if (command != code(CBN_EDITUPDATE) && command != code(CBN_EDITCHANGE)) heard.push_back(command);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.chosen);
    EXPECT_EQ(pressesUnder, 0);
    DestroyWindow(combo);
  }
  // With the list closed, the window under it hears its presses again.
  MouseClick(MouseButton::Left, At(under, 10, 10));
  Pump();
  EXPECT_EQ(pressesUnder, 1);
}

// A press on a dropped list's bar scrolls the list, which stays dropped: an
// arrow a row, the track below the thumb a page.
TEST_F(Controls, APressOnADroppedListsBarScrollsIt) {
  const auto [combo, list, rows] = DropForty(CBS_DROPDOWNLIST);
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  RECT window{};
  GetWindowRect(list, &window);
  const int bar = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
  struct Case {
    const char* name;
    int y;  // on the screen
    int top;
  };
  for (const Case& c : {Case{"down arrow", static_cast<int>(window.bottom) - 4, 1},
                        Case{"track below the thumb",
                             static_cast<int>(window.bottom) - GetSystemMetrics(SM_CYVSCROLL) - 4, 1 + rows},
                        Case{"up arrow", static_cast<int>(window.top) + 4, rows}}) {
    SCOPED_TRACE(c.name);
    MouseClick(MouseButton::Left, POINT{bar, c.y});
    Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.top);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetFocus(), combo);
  }
  DestroyWindow(combo);
}

// A drag from a combo box's button through its dropped list and on below
// the list, held there, goes on choosing the next row and scrolling to it
// at the steady rate until the release. Held on the box before it reached
// the rows, it scrolls nothing.
TEST_F(Controls, ADragHeldBelowADroppedListKeepsScrolling) {
  VirtualTime time;
  HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 14, {10, 10, 210, 200});
  for (int i = 0; i < 40; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
  SendMessageW(combo, CB_SETCURSEL, 20, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  const HWND list = info.hwndList;
  const POINT button = At(combo, (info.rcButton.left + info.rcButton.right) / 2, 5);
  auto top = [&] { return static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); };
  auto chosen = [&] { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); };
  MouseMoveTo(button);
  MouseDown(MouseButton::Left, button);
  MouseMoveTo({button.x - 3, button.y});
  Pump();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  const int opened = top();
  ASSERT_GT(opened, 0);
  time.Advance(5 * kScrollRepeatDelay);
  Pump();
  EXPECT_EQ(top(), opened);
  EXPECT_EQ(chosen(), 20);
  RECT client{};
  GetClientRect(list, &client);
  MouseMoveTo(At(list, 5, 2));
  Pump();
  MouseMoveTo(At(list, 5, client.bottom + 30));
  Pump();
  const int below = top();
  EXPECT_EQ(below, opened + 1);  // the move past the bottom: a row
  for (int tick = 1; tick <= 3; ++tick) {
    const int was = chosen();
    time.Advance(kScrollRepeatDelay);
    Pump();
    EXPECT_EQ(top(), below + tick);
    EXPECT_EQ(chosen(), was + 1);
  }
  // At the last row the list waits for the pointer without a timer.
  for (int tick = 0; tick < 40; ++tick) {
    time.Advance(kScrollRepeatDelay);
    Pump();
  }
  EXPECT_EQ(chosen(), 39);
  EXPECT_TRUE(com::MessageQueue::Current()->IsIdle());
  // Released off the rows, the list stays down with the row reached.
  const int reached = chosen(), shown = top();
  MouseUp(MouseButton::Left, At(list, 5, client.bottom + 30));
  Pump();
  time.Advance(5 * kScrollRepeatDelay);
  Pump();
  EXPECT_EQ(top(), shown);
  EXPECT_EQ(chosen(), reached);
  DestroyWindow(combo);
}

// The wheel scrolls a dropped list, whichever of the box and its edit has
// the focus: the system's lines a notch, a page where it is set to pages;
// the list stays dropped and the choice where it was.
TEST_F(Controls, TheWheelScrollsADroppedList) {
  UINT saved = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
  struct Case {
    DWORD kind;
    UINT lines;
    std::vector<int> notches;  // 1 down, -1 up
    int top;                   // -1: a page
  };
  for (const Case& c : {Case{CBS_DROPDOWNLIST, 3, {1}, 3}, Case{CBS_DROPDOWNLIST, 5, {1, 1}, 10},
                        Case{CBS_DROPDOWN, 3, {1}, 3}, Case{CBS_DROPDOWNLIST, WHEEL_PAGESCROLL, {1}, -1},
                        Case{CBS_DROPDOWNLIST, 3, {1, 1, -1}, 3}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.lines) + " lines, " +
                 std::to_string(c.notches.size()) + " notches");
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0);
    const auto [combo, list, rows] = DropForty(c.kind);
    for (int notch : c.notches) {
      MouseWheel(-notch * WHEEL_DELTA, At(list, 5, 5));
      Pump();
    }
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.top < 0 ? rows : c.top);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    DestroyWindow(combo);
  }
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

// A dropped list moves its choice by the keys a list box knows, and shows
// the row chosen: the arrows a row, page up and down a page, home and end
// to the first and the last row. A drop-down's edit keeps home and end.
TEST_F(Controls, ADroppedListMovesByTheListKeys) {
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const bool edit = kind == CBS_DROPDOWN;
    const auto [combo, list, rows] = DropForty(kind);
    ASSERT_GT(rows, 2);
    ASSERT_LT(2 * rows, 40);
    struct Step {
      BYTE key;
      int chosen, top;
    };
    const int last = edit ? 0 : 39, lastTop = edit ? 0 : 40 - rows;
    for (const Step& step : {Step{VK_END, last, lastTop}, Step{VK_HOME, 0, 0}, Step{VK_NEXT, rows, 1},
                             Step{VK_NEXT, 2 * rows, rows + 1}, Step{VK_DOWN, 2 * rows + 1, rows + 2},
                             Step{VK_PRIOR, rows + 1, rows + 1}, Step{VK_UP, rows, rows}, Step{VK_END, edit ? rows : 39, edit ? rows : 40 - rows},
                             Step{VK_HOME, edit ? rows : 0, edit ? rows : 0}}) {
      KeyPress(step.key);
      Pump();
      EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), step.chosen) << "key " << int{step.key};
      EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), step.top) << "key " << int{step.key};
      EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    }
    DestroyWindow(combo);
  }
}

// A closed drop-down list changes its choice by the same keys, each change
// told as a choice made (CBN_SELCHANGE, CBN_SELENDOK) with the list left
// up: the arrows a row, page up and down the rows the list shows dropped,
// home and end to the first and the last row, a letter to the next row it
// begins (round to the first). A drop-down's edit keeps home and end.
TEST_F(Controls, AClosedDropDownListMovesByTheListKeys) {
  const auto tell = [](int id, int code) { return std::to_string(id) + ":" + std::to_string(code); };
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const bool edit = kind == CBS_DROPDOWN;
    const auto [combo, list, rows] = DropForty(kind);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 40; ++i) {
      const std::u16string text = std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + core::FormatInt(i);
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    ASSERT_GT(rows, 2);
    ASSERT_LT(2 * rows, 40);
    struct Step {
      BYTE key;
      char16_t typed;  // a character typed instead of the key
      int chosen;
    };
    const int end = edit ? 0 : 39;
    for (const Step& step : {Step{VK_END, 0, end}, Step{VK_HOME, 0, 0}, Step{VK_NEXT, 0, rows},
                             Step{VK_NEXT, 0, 2 * rows}, Step{VK_DOWN, 0, 2 * rows + 1},
                             Step{VK_PRIOR, 0, rows + 1}, Step{VK_UP, 0, rows}, Step{VK_HOME, 0, edit ? rows : 0},
                             Step{0, u'c', 2}, Step{0, u'c', 28}, Step{0, u'c', 2}, Step{VK_UP, 0, edit ? rows - 1 : 1}}) {
      SCOPED_TRACE("key " + std::to_string(step.key) + " typed " + std::to_string(step.typed));
      if (edit && step.typed) continue;  // typing goes into the edit
      const int before = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      commands.clear();
      if (step.typed) SendMessageW(combo, WM_CHAR, step.typed, 0);
      else KeyPress(step.key);
      Pump();
      EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), step.chosen);
      EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
      // (A drop-down's edit tells that its text changed before.)
      const Log told(commands.end() - std::min<size_t>(commands.size(), 2), commands.end());
      if (step.chosen != before)
        EXPECT_EQ(told, (Log{tell(14, CBN_SELCHANGE), tell(14, CBN_SELENDOK)}));
      else
        EXPECT_TRUE(commands.empty());
    }
    DestroyWindow(combo);
  }
}

// A press on the box soon after the one that dropped its list, the list
// closed by a key between them, drops it again: it comes as a double click.
TEST_F(Controls, APressSoonAfterTheLastDropsTheListAgain) {
  HWND combo = Make(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 14, {10, 10, 210, 200});
  for (const char16_t* s : {u"one", u"two"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  const POINT box = At(combo, 20, 5);
  for (BYTE key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE("key " + std::to_string(key));
    MouseClick(MouseButton::Left, box);
    Pump();
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    KeyPress(key);
    Pump();
    ASSERT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    MouseClick(MouseButton::Left, box);
    Pump();
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    KeyPress(VK_ESCAPE);
    Pump();
  }
  DestroyWindow(combo);
}

// A drop-down list a control makes and shows itself (no combo box behind
// it) scrolls at a press on its bar without taking activation, and the
// focus, from the window it drops from.
TEST_F(Controls, ADropDownListOfItsOwnLeavesActivationWhereItIs) {
  HWND field = Make(u"Edit", WS_TABSTOP, 20, {10, 10, 210, 32});
  HWND drop = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS,
                              0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(drop, nullptr);
  SetParent(drop, GetDesktopWindow());
  for (int i = 0; i < 20; ++i) SendMessageW(drop, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
  const int itemHeight = static_cast<int>(SendMessageW(drop, LB_GETITEMHEIGHT, 0, 0));
  SetWindowPos(drop, HWND_TOPMOST, 20, 40, 150, 5 * itemHeight + 2, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetActiveWindow(parent);
  SetFocus(field);
  RECT window{};
  GetWindowRect(drop, &window);
  MouseClick(MouseButton::Left, POINT{window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1, window.bottom - 4});
  Pump();
  EXPECT_EQ(SendMessageW(drop, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetActiveWindow(), parent);
  EXPECT_EQ(GetFocus(), field);
  DestroyWindow(drop);
}

TEST_F(Controls, ListViews) {
  HWND view = Make(u"SysListView32", LVS_REPORT | LVS_SINGLESEL, 16, {10, 10, 310, 210});
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 100;
  col.pszText = const_cast<LPWSTR>(u"Name");
  SendMessageW(view, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  col.pszText = const_cast<LPWSTR>(u"Size");
  SendMessageW(view, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
  for (int i = 0; i < 3; ++i) {
    std::u16string name = u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = name.data();
    item.lParam = 100 + i;
    EXPECT_EQ(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(u"1 KB");
    SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
  }
  WCHAR text[16];
  LVITEMW get{};
  get.iSubItem = 1;
  get.pszText = text;
  get.cchTextMax = 16;
  EXPECT_EQ(SendMessageW(view, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&get)), 4);
  EXPECT_EQ(std::u16string(text), u"1 KB");
  notes.clear();
  // Rows of 17 pixels under a 21-pixel header: the second row.
  MouseClick(MouseButton::Left, At(view, 20, 21 + 17 + 5));
  Pump();
  EXPECT_EQ(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  EXPECT_NE(std::find(notes.begin(), notes.end(), static_cast<int>(LVN_ITEMCHANGED)), notes.end());
  EXPECT_EQ(notes.back(), static_cast<int>(NM_CLICK));
  // Another item selected: the first is deselected (single selection).
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageW(view, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(SendMessageW(view, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // A parent may refuse a change.
  onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING ? TRUE : 0; };
  SendMessageW(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(SendMessageW(view, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  onNotify = nullptr;
  LVFINDINFOW find{LVFI_PARAM, nullptr, 101, {}, 0};
  EXPECT_EQ(SendMessageW(view, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
  notes.clear();
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), static_cast<int>(LVN_DELETEITEM)), 3);
}

// A report list whose columns are wider than it shows a horizontal bar of
// pixels across them, its page the client area's width; the bar and the
// rows' rectangles follow WM_HSCROLL and LVM_SCROLL, and the position comes
// back within range as the columns narrow, go or the list grows.
TEST_F(Controls, AReportListScrollsSidewaysAcrossItsColumns) {
  HWND view = Make(u"SysListView32", LVS_REPORT, 40, {10, 10, 210, 110});
  ListViewSetColumns(view, {{u"Name", 60}, {u"Size", 60}, {u"Kind", 60}});
  ListViewAppendRow(view, {u"a", u"1", u"x"});
  ListViewAppendRow(view, {u"b", u"2", u"y"});
  auto bar = [&] { return (GetWindowLongW(view, GWL_STYLE) & WS_HSCROLL) != 0; };
  auto rowLeft = [&] {
    RECT rc{};
    SendMessageW(view, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
    return static_cast<int>(rc.left);
  };
  EXPECT_FALSE(bar());
  // 60 + 150 + 60 pixels in a list 200 wide: 70 to scroll.
  SendMessageW(view, LVM_SETCOLUMNWIDTH, 1, 150);
  ASSERT_TRUE(bar());
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(view, SB_HORZ, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax + 1, 270);
  EXPECT_EQ(si.nPage, 200u);
  EXPECT_EQ(si.nPos, 0);
  StepSideways(view,
               {{SB_LINERIGHT, -1}, {SB_PAGERIGHT, 70}, {SB_LEFT, 0}, {SB_THUMBTRACK, 25}, {SB_RIGHT, 70},
                {SB_LINERIGHT, 70}, {SB_PAGELEFT, 0}},
               [&](int pos) { EXPECT_EQ(rowLeft(), -pos); });
  // LVM_SCROLL moves by pixels, within the same range.
  for (const auto& [dx, pos] : {std::pair{40, 40}, std::pair{1000, 70}, std::pair{-25, 45}, std::pair{-1000, 0}}) {
    SCOPED_TRACE(dx);
    EXPECT_TRUE(SendMessageW(view, LVM_SCROLL, static_cast<WPARAM>(dx), 0));
    EXPECT_EQ(GetScrollPos(view, SB_HORZ), pos);
    EXPECT_EQ(rowLeft(), -pos);
  }
  // Scrolled to the right end, the list keeps no room past its last column.
  struct Change {
    const char* name;
    std::function<void()> make;
    bool bar;
    int pos;
  } changes[] = {
      {"a column narrowed", [&] { SendMessageW(view, LVM_SETCOLUMNWIDTH, 1, 100); }, true, 20},
      {"the list grown", [&] { SetWindowPos(view, nullptr, 0, 0, 220, 100, SWP_NOMOVE | SWP_NOZORDER); }, false, 0},
      {"the list narrowed again", [&] { SetWindowPos(view, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER); },
       true, 0},
      {"a column gone", [&] { SendMessageW(view, LVM_DELETECOLUMN, 1, 0); }, false, 0},
      {"a wide column set", [&] {
         LVCOLUMNW column{};
         column.mask = LVCF_WIDTH;
         column.cx = 300;
         SendMessageW(view, LVM_SETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
       }, true, 0},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    SendMessageW(view, WM_HSCROLL, SB_RIGHT, 0);
    change.make();
    EXPECT_EQ(bar(), change.bar);
    EXPECT_EQ(GetScrollPos(view, SB_HORZ), change.pos);
    EXPECT_EQ(rowLeft(), -change.pos);
  }
  DestroyWindow(view);
}

// The bars of a report list take room from each other: a vertical bar can
// leave the columns too little width, a horizontal one the rows too little
// height; each goes again with the other.
TEST_F(Controls, AReportListsBarsMakeRoomForEachOther) {
  struct Case {
    const char* name;
    bool rowsFirst;  // more rows than fit bring the vertical bar, else wider columns the horizontal
  };
  for (const Case& c : {Case{"rows bring both bars", true}, Case{"columns bring both bars", false}}) {
    SCOPED_TRACE(c.name);
    HWND view = Make(u"SysListView32", LVS_REPORT, 41, {10, 10, 210, 110});
    ListViewSetColumns(view, {{u"Name", 100}});
    ListViewAppendRow(view, {u"row"});
    // The list made as high as its header and four rows exactly.
    RECT row{};
    SendMessageW(view, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    SetWindowPos(view, nullptr, 0, 0, 200, row.top + 4 * (row.bottom - row.top), SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0), 4);
    for (int i = 1; i < 4; ++i) ListViewAppendRow(view, {u"row"});
    // Columns a pixel narrower than the list.
    SendMessageW(view, LVM_SETCOLUMNWIDTH, 0, 199);
    auto bars = [&] { return GetWindowLongW(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
    EXPECT_EQ(bars(), 0);
    if (c.rowsFirst) ListViewAppendRow(view, {u"row"});
    else SendMessageW(view, LVM_SETCOLUMNWIDTH, 0, 201);
    EXPECT_EQ(bars(), WS_HSCROLL | WS_VSCROLL);
    ExpectPagesLeftByBothBars(view, SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0), 4);
    if (c.rowsFirst) SendMessageW(view, LVM_DELETEITEM, 4, 0);
    else SendMessageW(view, LVM_SETCOLUMNWIDTH, 0, 199);
    EXPECT_EQ(bars(), 0);
    DestroyWindow(view);
  }
}

// Scrolled sideways, a point of the list is in the column drawn under it:
// hit tests, clicks on the header and on the rows name that column.
TEST_F(Controls, AScrolledReportListFindsTheColumnUnderThePoint) {
  HWND view = Make(u"SysListView32", LVS_REPORT, 42, {10, 10, 210, 110});
  ListViewSetColumns(view, {{u"A", 100}, {u"B", 100}, {u"C", 100}});
  for (int i = 0; i < 3; ++i) ListViewAppendRow(view, {u"a", u"b", u"c"});
  SendMessageW(view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90), 0);
  ASSERT_EQ(GetScrollPos(view, SB_HORZ), 90);
  RECT row{};
  SendMessageW(view, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.left, -90);
  EXPECT_EQ(row.right, 210);
  const int middle = (row.top + row.bottom) / 2;
  struct Hit {
    int x;
    int column;
  };
  for (const Hit& hit : {Hit{5, 0}, Hit{9, 0}, Hit{10, 1}, Hit{109, 1}, Hit{110, 2}, Hit{195, 2}}) {
    SCOPED_TRACE(hit.x);
    LVHITTESTINFO info{};
    info.pt = {hit.x, middle};
    EXPECT_EQ(SendMessageW(view, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.iItem, 1);
    EXPECT_EQ(info.iSubItem, hit.column);
  }
  // The clicks the parent hears of.
  std::vector<int> columns;
  onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_COLUMNCLICK) columns.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
    if (hdr->code == NM_CLICK) columns.push_back(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iSubItem);
    return 0;
  };
  MouseClick(MouseButton::Left, At(view, 15, row.top / 2));
  MouseClick(MouseButton::Left, At(view, 115, middle));
  Pump();
  onNotify = nullptr;
  EXPECT_EQ(columns, (std::vector<int>{1, 2}));
  DestroyWindow(view);
}

// A report list has no column to move the focus to: Left and Right scroll
// it sideways by the bar's line, rows or none, and leave the rows alone;
// Home and End still move along the rows.
TEST_F(Controls, ArrowsScrollAReportListSideways) {
  HWND view = Make(u"SysListView32", LVS_REPORT | LVS_SINGLESEL, 43, {10, 10, 210, 110});
  ListViewSetColumns(view, {{u"A", 100}, {u"B", 100}, {u"C", 100}});
  for (int i = 0; i < 3; ++i) ListViewAppendRow(view, {u"a", u"b", u"c"});
  // A line as the bar's arrow scrolls it.
  SendMessageW(view, WM_HSCROLL, SB_LINERIGHT, 0);
  const int line = GetScrollPos(view, SB_HORZ);
  ASSERT_GT(line, 0);
  SendMessageW(view, WM_HSCROLL, SB_RIGHT, 0);
  const int last = GetScrollPos(view, SB_HORZ);
  SendMessageW(view, WM_HSCROLL, SB_LEFT, 0);
  LVITEMW chosen{};
  chosen.stateMask = chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&chosen));
  SetFocus(view);
  auto focused = [&] {
    return static_cast<int>(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  };
  struct Key {
    BYTE key;
    int pos;
    int row;
  };
  for (const Key& k : {Key{VK_RIGHT, line, 1}, Key{VK_RIGHT, 2 * line, 1}, Key{VK_LEFT, line, 1}, Key{VK_LEFT, 0, 1},
                       Key{VK_LEFT, 0, 1}, Key{VK_END, 0, 2}, Key{VK_HOME, 0, 0}}) {
    SCOPED_TRACE(static_cast<int>(k.key));
    notes.clear();
    KeyPress(k.key);
    Pump();
    EXPECT_EQ(GetScrollPos(view, SB_HORZ), k.pos);
    RECT row{};
    SendMessageW(view, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.left, -k.pos);
    EXPECT_EQ(focused(), k.row);
    EXPECT_EQ(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), k.row);
    // The parent hears of the key either way.
    EXPECT_NE(std::find(notes.begin(), notes.end(), static_cast<int>(LVN_KEYDOWN)), notes.end());
  }
  // No further than the last column's right edge; the header scrolls with
  // no rows under it.
  SendMessageW(view, WM_HSCROLL, SB_RIGHT, 0);
  KeyPress(VK_RIGHT);
  Pump();
  EXPECT_EQ(GetScrollPos(view, SB_HORZ), last);
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  KeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(GetScrollPos(view, SB_HORZ), last - line);
  DestroyWindow(view);
}

// A drop-down list placed to hold its rows exactly shows no bar; placed
// smaller, it shows one.
TEST_F(Controls, DropDownListBarFollowsItsHeight) {
  HWND drop = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"",
                              WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY, 0, 0, -1, -1, parent,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(drop, nullptr);
  SetWindowPos(drop, nullptr, -3000, -3000, 2000, 2000, SWP_NOZORDER | SWP_NOACTIVATE);
  for (const char16_t* row : {u"Bananas", u"Cherries", u"Dates"})
    SendMessageW(drop, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  const int itemHeight = static_cast<int>(SendMessageW(drop, LB_GETITEMHEIGHT, 0, 0));
  SetWindowPos(drop, HWND_TOPMOST, 10, 10, 120, 3 * itemHeight + 2, SWP_NOACTIVATE);
  EXPECT_EQ(GetWindowLongW(drop, GWL_STYLE) & WS_VSCROLL, 0);
  SetWindowPos(drop, HWND_TOPMOST, 10, 10, 120, 2 * itemHeight + 2, SWP_NOACTIVATE);
  EXPECT_NE(GetWindowLongW(drop, GWL_STYLE) & WS_VSCROLL, 0);
  DestroyWindow(drop);
}

// Every row list shows its vertical bar while its rows do not fit and hides
// it while they do, as often as its rows come and go; one that has no bar
// never grows one.
TEST_F(Controls, RowListBarsComeAndGoWithTheirRows) {
  struct Kind {
    const char16_t* cls;
    DWORD style;
    bool hasBar;
  };
  for (const Kind& kind : {Kind{u"ListBox", LBS_NOTIFY | WS_VSCROLL, true}, Kind{u"ListBox", LBS_NOTIFY, false},
                           Kind{u"SysListView32", LVS_LIST | WS_VSCROLL, true}, Kind{u"SysListView32", LVS_LIST, false},
                           Kind{u"SysListView32", LVS_REPORT, true}, Kind{u"SysTreeView32", 0, true},
                           Kind{u"SysTreeView32", TVS_NOSCROLL, false}}) {
    SCOPED_TRACE(std::string(kind.cls, kind.cls + std::char_traits<char16_t>::length(kind.cls)) + " style " +
                 std::to_string(kind.style));
    HWND list = Make(kind.cls, kind.style, 33, {10, 10, 210, 110});
    const std::u16string cls = kind.cls;
    auto fill = [&](int rows) {
      for (int i = 0; i < rows; ++i) {
        if (cls == u"ListBox") {
          SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
        } else if (cls == u"SysListView32") {
          LVITEMW item{};
          item.mask = LVIF_TEXT;
          item.iItem = i;
          item.pszText = const_cast<LPWSTR>(u"row");
          SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        } else {
          TVINSERTSTRUCTW insert{};
          insert.hParent = TVI_ROOT;
          insert.hInsertAfter = TVI_LAST;
          insert.item.mask = TVIF_TEXT;
          insert.item.pszText = const_cast<LPWSTR>(u"row");
          SendMessageW(list, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
        }
      }
    };
    auto empty = [&] {
      if (cls == u"ListBox") SendMessageW(list, LB_RESETCONTENT, 0, 0);
      else if (cls == u"SysListView32") SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
      else SendMessageW(list, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    };
    // A tree sets its bar once filling is over, at the latest when it paints.
    auto barShown = [&] {
      Pump();
      return (GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0;
    };
    fill(2);
    EXPECT_FALSE(barShown());
    fill(30);
    EXPECT_EQ(barShown(), kind.hasBar);
    empty();
    EXPECT_FALSE(barShown());
    fill(30);
    EXPECT_EQ(barShown(), kind.hasBar);
    DestroyWindow(list);
  }
}

// The list box, the list view and the tree view move their current row by
// the keys, and scroll by the bar and the wheel, alike: a page is the rows
// they show (the list box's page keys move by one row less).
TEST_F(Controls, RowListsMoveAndScrollByPages) {
  struct Kind {
    const char16_t* cls;
    DWORD style;
    UINT current;  // message answering the current row
    UINT top;      // message answering the first row shown
  };
  for (const Kind& kind :
       {Kind{u"ListBox", LBS_NOTIFY | LBS_DISABLENOSCROLL | WS_VSCROLL, LB_GETCURSEL, LB_GETTOPINDEX},
        Kind{u"SysListView32", LVS_REPORT | LVS_SINGLESEL, 0, LVM_GETTOPINDEX},
        Kind{u"SysTreeView32", TVS_HASBUTTONS, TVM_GETNEXTITEM, TVM_GETNEXTITEM}}) {
    SCOPED_TRACE(std::string(kind.cls, kind.cls + std::char_traits<char16_t>::length(kind.cls)).c_str());
    HWND list = Make(kind.cls, kind.style | WS_TABSTOP, 30, {10, 10, 210, 110});
    const bool tree = kind.top == TVM_GETNEXTITEM;
    const bool box = kind.current != 0 && !tree;
    std::vector<HTREEITEM> items;
    if (!box && !tree) {
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.cx = 100;
      col.pszText = const_cast<LPWSTR>(u"Name");
      SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < 20; ++i) {
      std::u16string name = u"row" + std::u16string(1, static_cast<char16_t>(u'a' + i));
      if (box) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      } else if (tree) {
        TVINSERTSTRUCTW ins{};
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = name.data();
        items.push_back(reinterpret_cast<HTREEITEM>(SendMessageW(list, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins))));
      } else {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = name.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
    }
    auto indexOf = [&](LRESULT item) {
      return static_cast<int>(std::find(items.begin(), items.end(), reinterpret_cast<HTREEITEM>(item)) - items.begin());
    };
    auto current = [&] {
      if (tree) return indexOf(SendMessageW(list, TVM_GETNEXTITEM, TVGN_CARET, 0));
      return static_cast<int>(box ? SendMessageW(list, LB_GETCURSEL, 0, 0)
                                  : SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    };
    auto top = [&] {
      if (tree) return indexOf(SendMessageW(list, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
      return static_cast<int>(SendMessageW(list, kind.top, 0, 0));
    };
    int page = 0;
    if (box) {
      RECT rc{};
      GetClientRect(list, &rc);
      page = rc.bottom / static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    } else if (tree) {
      page = static_cast<int>(SendMessageW(list, TVM_GETVISIBLECOUNT, 0, 0));
    } else {
      page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    }
    ASSERT_GT(page, 1);
    ASSERT_LT(page * 2, 20);
    // Focus gained or lost is told to the parent: by the list box as a
    // command, by the list view as a notification.
    auto focusMoves = [&](HWND to, WORD boxCode, UINT viewCode) {
      notes.clear();
      commands.clear();
      SetFocus(to);
      Pump();
      if (box)
        EXPECT_EQ(commands.back(), "30:" + std::to_string(boxCode));
      else
        EXPECT_EQ(notes.back(), static_cast<int>(viewCode));
    };
    focusMoves(list, LBN_SETFOCUS, NM_SETFOCUS);
    struct Step {
      WPARAM key;
      int row;
    };
    // The list box's page keys keep a row of the page before in view: they
    // move by the rows shown less one.
    const int keyed = box ? page - 1 : page;
    for (const Step& step :
         {Step{VK_DOWN, 0}, Step{VK_NEXT, keyed}, Step{VK_NEXT, 2 * keyed}, Step{VK_END, 19}, Step{VK_DOWN, 19},
          Step{VK_PRIOR, 19 - keyed}, Step{VK_UP, 18 - keyed}, Step{VK_HOME, 0}, Step{VK_UP, 0}, Step{VK_F2, 0}}) {
      KeyPress(static_cast<UINT>(step.key));
      Pump();
      EXPECT_EQ(current(), step.row) << "key " << step.key;
    }
    // The bar: a line, a page, the thumb, past the end; then the wheel,
    // three rows a notch.
    SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(top(), 1);
    SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(top(), 1 + page);
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
    EXPECT_EQ(top(), 20 - page);
    SendMessageW(list, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(top(), 20 - page);
    SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(top(), 17 - page);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(list, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 17 - page);
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(si.nPage, static_cast<UINT>(page));
    focusMoves(parent, LBN_KILLFOCUS, NM_KILLFOCUS);
    DestroyWindow(list);
  }
}

TEST_F(Controls, TreeViews) {
  HWND tree = Make(u"SysTreeView32", TVS_HASBUTTONS | TVS_LINESATROOT, 17, {10, 10, 310, 210});
  auto add = [&](HTREEITEM parentItem, const char16_t* text) { return AddTreeItem(tree, parentItem, text); };
  HTREEITEM root = add(TVI_ROOT, u"root");
  HTREEITEM a = add(root, u"a");
  HTREEITEM b = add(root, u"b");
  HTREEITEM other = add(TVI_ROOT, u"other");
  auto next = [&](UINT flag, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
  };
  EXPECT_EQ(next(TVGN_ROOT, nullptr), root);
  EXPECT_EQ(next(TVGN_CHILD, root), a);
  EXPECT_EQ(next(TVGN_NEXT, a), b);
  EXPECT_EQ(next(TVGN_PARENT, b), root);
  EXPECT_EQ(next(TVGN_NEXTVISIBLE, root), other);  // collapsed
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 4);
  // The first programmatic expansion is told, later ones are not.
  notes.clear();
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  EXPECT_EQ(notes, (std::vector<int>{static_cast<int>(TVN_ITEMEXPANDINGW), static_cast<int>(TVN_ITEMEXPANDEDW)}));
  EXPECT_EQ(next(TVGN_NEXTVISIBLE, root), a);
  // A click on the second row's label selects it, by mouse.
  std::vector<UINT> actions;
  onNotify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == TVN_SELCHANGEDW) actions.push_back(reinterpret_cast<NMTREEVIEWW*>(hdr)->action);
    return 0;
  };
  int height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  MouseClick(MouseButton::Left, At(tree, 19 * 2 + 10, height + 3));
  Pump();
  EXPECT_EQ(next(TVGN_CARET, nullptr), a);
  EXPECT_EQ(actions, std::vector<UINT>{TVC_BYMOUSE});
  // The root's button collapses it; the selection moves up to it.
  MouseClick(MouseButton::Left, At(tree, 10, 3));
  Pump();
  EXPECT_EQ(next(TVGN_NEXTVISIBLE, root), other);
  EXPECT_EQ(next(TVGN_CARET, nullptr), root);
  SetFocus(tree);
  KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(next(TVGN_CARET, nullptr), other);
  // The focus going and coming repaints the selected row, whose band
  // changes colour, and only that row.
  RECT row{};
  *reinterpret_cast<HTREEITEM*>(&row) = other;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
  for (HWND to : {parent, tree}) {
    ValidateRect(tree, nullptr);
    SetFocus(to);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(tree, &update, FALSE));
    EXPECT_EQ(update.top, row.top);
    EXPECT_EQ(update.bottom, row.bottom);
  }
  onNotify = nullptr;
  notes.clear();
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root));
  EXPECT_EQ(std::count(notes.begin(), notes.end(), static_cast<int>(TVN_DELETEITEMW)), 3);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 1);
}

// A tree whose widest row shown (its indent, button, picture and text) is
// wider than its client area scrolls sideways by a bar of pixels: the range
// is that row's width, the page the client area's; WM_HSCROLL moves the
// rows, no further than the widest row's end at the client area's right.
TEST_F(Controls, ATreeScrollsSidewaysToItsWidestRow) {
  const std::u16string longText(60, u'w');
  struct Case {
    const char* name;
    DWORD style;
    bool child;  // the long node is a child, shown while its parent is open
    bool open;
    bool bar;
  };
  const Case cases[] = {{"long root", TVS_HASBUTTONS | TVS_LINESATROOT, false, false, true},
                        {"long child shown", TVS_HASBUTTONS | TVS_LINESATROOT, true, true, true},
                        {"long child hidden", TVS_HASBUTTONS | TVS_LINESATROOT, true, false, false},
                        {"no sideways bar", TVS_NOHSCROLL, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND tree = Make(u"SysTreeView32", c.style, 17, {10, 10, 210, 110});
    auto add = [&](HTREEITEM parentItem, const char16_t* text) { return AddTreeItem(tree, parentItem, text); };
    HTREEITEM root = add(TVI_ROOT, u"root");
    HTREEITEM longItem = c.child ? add(root, longText.c_str()) : add(TVI_ROOT, longText.c_str());
    add(root, u"short");
    if (c.open) SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    Pump();
    auto label = [&] {
      RECT rc{};
      std::memcpy(&rc, &longItem, sizeof longItem);
      SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
      return rc;
    };
    const RECT client = [&] {
      RECT rc{};
      GetClientRect(tree, &rc);
      return rc;
    }();
    EXPECT_EQ((GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL) != 0, c.bar);
    if (!c.bar) {
      DestroyWindow(tree);
      continue;
    }
    const RECT unscrolled = label();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tree, SB_HORZ, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax + 1, unscrolled.right);
    EXPECT_EQ(si.nPage, static_cast<UINT>(client.right));
    EXPECT_EQ(si.nPos, 0);
    // The label moves left as far as the bar's position says.
    const int last = unscrolled.right - client.right;
    StepSideways(tree,
                 {{SB_LINERIGHT, -1}, {SB_PAGERIGHT, -1}, {SB_RIGHT, last}, {SB_PAGERIGHT, last},
                  {SB_THUMBPOSITION, 25}, {SB_LEFT, 0}},
                 [&](int pos) { EXPECT_EQ(label().left, unscrolled.left - pos); });
    // Hiding the long row takes the bar away with the scrolled distance.
    SendMessageW(tree, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    if (c.child) {
      Pump();
      EXPECT_EQ(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL, 0);
      EXPECT_EQ(GetScrollPos(tree, SB_HORZ), 0);
    }
    DestroyWindow(tree);
  }
  // Rows are measured as they come on the screen: a long row below it
  // counts once it has been shown, and while it stays open.
  HWND tree = Make(u"SysTreeView32", 0, 17, {10, 10, 210, 110});
  for (int i = 0; i < 20; ++i) AddTreeItem(tree, TVI_ROOT, u"row");
  HTREEITEM longItem = AddTreeItem(tree, TVI_ROOT, longText.c_str());
  Pump();
  EXPECT_EQ(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL, 0);
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(longItem));
  SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  EXPECT_NE(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL, 0);
  RECT label{};
  std::memcpy(&label, &longItem, sizeof longItem);
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  GetScrollInfo(tree, SB_HORZ, &si);
  EXPECT_EQ(si.nMax + 1, label.right);
  DestroyWindow(tree);
}

// The bars of a tree take room from each other: more rows than fit bring a
// vertical bar that can leave the widest row too little width, a wider row
// a horizontal bar that can leave the rows too little height; both go again
// once the tree fits without either.
TEST_F(Controls, ATreesBarsMakeRoomForEachOther) {
  struct Case {
    const char* name;
    bool rowsFirst;  // a fifth row brings the vertical bar, else a wider row the horizontal
  };
  for (const Case& c : {Case{"rows bring both bars", true}, Case{"a wide row brings both bars", false}}) {
    SCOPED_TRACE(c.name);
    HWND tree = Make(u"SysTreeView32", 0, 18, {10, 10, 210, 110});
    HTREEITEM widest = AddTreeItem(tree, TVI_ROOT, u"the widest row");
    for (int i = 1; i < 4; ++i) AddTreeItem(tree, TVI_ROOT, u"row");
    RECT label{};
    std::memcpy(&label, &widest, sizeof widest);
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    const auto height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
    // The tree made as wide as its widest row and as high as its four rows.
    SetWindowPos(tree, nullptr, 0, 0, label.right, 4 * height, SWP_NOMOVE | SWP_NOZORDER);
    auto bars = [&] {
      SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0);  // the bars as the tree has them once filled
      return GetWindowLongW(tree, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    };
    auto setText = [&](const char16_t* text) {
      TVITEMW item{};
      item.mask = TVIF_TEXT;
      item.hItem = widest;
      item.pszText = const_cast<LPWSTR>(text);
      SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    };
    EXPECT_EQ(bars(), 0);
    HTREEITEM fifth = nullptr;
    if (c.rowsFirst) fifth = AddTreeItem(tree, TVI_ROOT, u"row");
    else setText(u"the widest row, wider");
    EXPECT_EQ(bars(), WS_HSCROLL | WS_VSCROLL);
    ExpectPagesLeftByBothBars(tree, SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0), 4);
    if (c.rowsFirst) SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(fifth));
    else setText(u"the widest row");
    EXPECT_EQ(bars(), 0);
    DestroyWindow(tree);
  }
}

TEST_F(Controls, UpDownWithABuddy) {
  HWND buddy = Make(u"Edit", 0, 20, {10, 10, 110, 30});
  HWND spin = Make(u"msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 21,
                   {0, 0, 16, 20});
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), buddy);
  RECT b, s;
  GetWindowRect(buddy, &b);
  GetWindowRect(spin, &s);
  EXPECT_EQ(b.right, s.left);  // at the buddy's right, the buddy narrower
  SendMessageW(spin, UDM_SETRANGE32, 1, 9);
  SendMessageW(spin, UDM_SETPOS32, 0, 5);
  EXPECT_EQ(Text(buddy), u"5");
  std::vector<int> scrolls;
  rec.On(WM_VSCROLL, [&](HWND, UINT, WPARAM w, LPARAM) {
    scrolls.push_back(LOWORD(w));
    return std::optional<LRESULT>(0);
  });
  MouseClick(MouseButton::Left, At(spin, 5, 2));
  Pump();
  EXPECT_EQ(Text(buddy), u"6");
  EXPECT_EQ(scrolls, (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_EQ(notes, std::vector<int>{static_cast<int>(UDN_DELTAPOS)});
  // The buddy's arrow keys step it too.
  SetFocus(buddy);
  KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(Text(buddy), u"5");
  // A parent refusing the change keeps the value.
  onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == UDN_DELTAPOS; };
  SendMessageW(spin, UDM_SETPOS32, 0, 9);
  MouseClick(MouseButton::Left, At(spin, 5, 17));
  Pump();
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 9);
  onNotify = nullptr;
  // Past the end stays at the end; the buddy's text is read back.
  MouseClick(MouseButton::Left, At(spin, 5, 2));
  Pump();
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 9);
  SetWindowTextW(buddy, u"3");
  BOOL error = TRUE;
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 3);
  EXPECT_FALSE(error);
  SetWindowTextW(buddy, u"x");
  SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  EXPECT_TRUE(error);
}

// A range set after the buddy shows its number (as a dialog fills its
// fields) leaves that number: the arrows step on from it.
TEST_F(Controls, AnUpDownsRangeLeavesTheNumberItsBuddyShows) {
  for (UINT message : {UDM_SETRANGE, UDM_SETRANGE32}) {
    HWND buddy = Make(u"Edit", ES_NUMBER, 20, {10, 10, 110, 30});
    HWND spin = Make(u"msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 21,
                     {0, 0, 16, 20});
    SetWindowTextW(buddy, u"80");
    if (message == UDM_SETRANGE) SendMessageW(spin, message, 0, MAKELPARAM(100, 1));
    else SendMessageW(spin, message, 1, 100);
    EXPECT_EQ(Text(buddy), u"80") << message;
    BOOL error = TRUE;
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 80) << message;
    EXPECT_FALSE(error);
    MouseClick(MouseButton::Left, At(spin, 5, 2));
    Pump();
    EXPECT_EQ(Text(buddy), u"81") << message;
    DestroyWindow(spin);
    DestroyWindow(buddy);
  }
}

TEST_F(Controls, ProgressBarsAndScrollBars) {
  HWND bar = Make(u"msctls_progress32", 0, 22);
  SendMessageW(bar, PBM_SETRANGE32, 0, 30);
  SendMessageW(bar, PBM_SETSTEP, 20, 0);
  SendMessageW(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 20);
  SendMessageW(bar, PBM_STEPIT, 0, 0);  // past the end: round again
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 99, 0), 10);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 30);
  HWND sb = Make(u"ScrollBar", SBS_HORZ, 23, {10, 150, 210, 166});
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 50, 0};
  SendMessageW(sb, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(SendMessageW(sb, SBM_GETPOS, 0, 0), 50);
  std::vector<std::pair<int, HWND>> scrolls;
  rec.On(WM_HSCROLL, [&](HWND, UINT, WPARAM w, LPARAM l) {
    scrolls.emplace_back(LOWORD(w), reinterpret_cast<HWND>(l));
    return std::optional<LRESULT>(0);
  });
  MouseClick(MouseButton::Left, At(sb, 195, 8));  // the right arrow
  Pump();
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].first, SB_LINERIGHT);
  EXPECT_EQ(scrolls[0].second, sb);
  EXPECT_EQ(scrolls[1].first, SB_ENDSCROLL);
}

}  // namespace
}  // namespace folio::win::test
