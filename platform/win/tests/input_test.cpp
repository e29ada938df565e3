// Injected input routed to windows as Windows routes it.
#include <gtest/gtest.h>

#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

struct Seen {
  std::string what;
  WPARAM wParam;
  POINT pt;
};

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // A sizable top-level window at (100,100): its client area starts at
    // (104,123) on the screen (4-pixel frame, 19-pixel caption).
    top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 400, 400});
    a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {10, 10, 60, 60});
    b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {100, 10, 150, 60});
    for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MOUSEWHEEL,
                   WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_NCMOUSEMOVE,
                   WM_NCLBUTTONDOWN, WM_MOUSEHOVER, WM_MOUSELEAVE})
      rec.On(m, [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        seen.push_back({Name(hwnd) + ": " + MessageName(msg), wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
        return std::nullopt;
      });
    Pump();
    rec.Clear();
  }
  void TearDown() override {
    rec.DropHandlers();
    ReleaseCapture();
    DestroyWindow(top);
  }
  std::string Name(HWND h) { return h == top ? "top" : h == a ? "a" : h == b ? "b" : "?"; }
  // A point of a child's client area on the screen.
  POINT At(HWND child, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(child, &pt);
    return pt;
  }
  Log Messages() {
    Log out;
    for (auto& s : seen) out.push_back(s.what);
    seen.clear();
    return out;
  }
  VirtualTime time;
  Recorder rec;
  HWND top = nullptr, a = nullptr, b = nullptr;
  std::vector<Seen> seen;
};

TEST_F(Input, MouseGoesToTheWindowUnderThePointInItsCoordinates) {
  MouseMoveTo(At(a, 5, 6));
  Pump();
  MouseClick(MouseButton::Left, At(b, 7, 8));
  Pump();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].what, "a: WM_MOUSEMOVE");
  EXPECT_EQ(seen[0].pt.x, 5);
  EXPECT_EQ(seen[0].pt.y, 6);
  EXPECT_EQ(seen[1].what, "b: WM_MOUSEMOVE");
  EXPECT_EQ(seen[2].what, "b: WM_LBUTTONDOWN");
  EXPECT_EQ(seen[2].wParam, MK_LBUTTON);
  EXPECT_EQ(seen[2].pt.x, 7);
  EXPECT_EQ(seen[2].pt.y, 8);
  EXPECT_EQ(seen[3].what, "b: WM_LBUTTONUP");
  EXPECT_EQ(seen[3].wParam, 0u);
  // The frame is the non-client area: the caption's hit code comes along.
  seen.clear();
  MouseMoveTo({200, 110});
  Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].what, "top: WM_NCMOUSEMOVE");
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(HTCAPTION));
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 200);
  EXPECT_EQ(cursor.y, 110);
}

TEST_F(Input, AButtonPressAsksTheWindowAboutActivationAndTheCursorFirst) {
  rec.Keep({WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_MOUSEMOVE});
  MouseDown(MouseButton::Left, At(a, 1, 1));
  Pump();
  // The move to the point, then the press; the child passes
  // WM_MOUSEACTIVATE and WM_SETCURSOR up to its parent first.
  EXPECT_EQ(rec.Take(), (Log{"a: WM_SETCURSOR", "top: WM_SETCURSOR", "a: WM_MOUSEMOVE", "a: WM_MOUSEACTIVATE",
                                "top: WM_MOUSEACTIVATE", "a: WM_SETCURSOR", "top: WM_SETCURSOR",
                                "a: WM_LBUTTONDOWN"}));
  MouseUp(MouseButton::Left, At(a, 1, 1));
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));  // the class cursor
}

TEST_F(Input, TheCaptureTakesTheMouseWhereverItIs) {
  // A press that captures: what comes next, even queued before, is routed
  // to the capture as it is taken.
  rec.On(WM_LBUTTONDOWN, [&](HWND hwnd, UINT msg, WPARAM, LPARAM) {
    seen.push_back({Name(hwnd) + ": " + MessageName(msg), 0, {}});
    SetCapture(hwnd);
    return std::optional<LRESULT>(0);
  });
  rec.On(WM_LBUTTONUP, [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    seen.push_back({Name(hwnd) + ": " + MessageName(msg), 0, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
    ReleaseCapture();
    return std::optional<LRESULT>(0);
  });
  MouseDown(MouseButton::Left, At(a, 5, 5));
  MouseMoveTo(At(b, 5, 5));
  MouseUp(MouseButton::Left, At(b, 5, 5));
  MouseMoveTo(At(b, 6, 6));
  Pump();
  EXPECT_EQ(Messages(), (Log{"a: WM_MOUSEMOVE", "a: WM_LBUTTONDOWN", "a: WM_MOUSEMOVE", "a: WM_LBUTTONUP",
                             "b: WM_MOUSEMOVE"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, DoubleClicksForClassesThatAskForThem) {
  MouseClick(MouseButton::Left, At(a, 5, 5));
  time.Advance(200);
  MouseClick(MouseButton::Left, At(a, 6, 6));
  time.Advance(200);
  MouseClick(MouseButton::Left, At(a, 6, 6));  // a third click starts over
  Pump();
  EXPECT_EQ(Messages(), (Log{"a: WM_MOUSEMOVE", "a: WM_LBUTTONDOWN", "a: WM_LBUTTONUP", "a: WM_MOUSEMOVE",
                             "a: WM_LBUTTONDBLCLK", "a: WM_LBUTTONUP", "a: WM_LBUTTONDOWN", "a: WM_LBUTTONUP"}));
  time.Advance(600);  // too late for a double click
  MouseClick(MouseButton::Left, At(a, 6, 6));
  time.Advance(100);
  MouseClick(MouseButton::Left, At(a, 12, 6));  // too far
  Pump();
  EXPECT_EQ(Messages(), (Log{"a: WM_LBUTTONDOWN", "a: WM_LBUTTONUP", "a: WM_MOUSEMOVE", "a: WM_LBUTTONDOWN",
                             "a: WM_LBUTTONUP"}));
  // Without CS_DBLCLKS the second press stays a press.
  ULONG_PTR style = GetClassLongPtrW(a, GCL_STYLE);
  SetClassLongPtrW(a, GCL_STYLE, static_cast<LONG_PTR>(style & ~CS_DBLCLKS));
  time.Advance(1000);
  MouseClick(MouseButton::Left, At(a, 12, 6));
  MouseClick(MouseButton::Left, At(a, 12, 6));
  Pump();
  SetClassLongPtrW(a, GCL_STYLE, static_cast<LONG_PTR>(style));
  EXPECT_EQ(Messages(), (Log{"a: WM_LBUTTONDOWN", "a: WM_LBUTTONUP", "a: WM_LBUTTONDOWN", "a: WM_LBUTTONUP"}));
}

TEST_F(Input, TheWheelGoesToTheFocusAndUpToItsParent) {
  SetFocus(a);
  MouseWheel(-2 * WHEEL_DELTA, At(b, 5, 5));
  Pump();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].what, "b: WM_MOUSEMOVE");
  EXPECT_EQ(seen[1].what, "a: WM_MOUSEWHEEL");
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[1].wParam), -240);
  EXPECT_EQ(seen[1].pt.x, At(b, 5, 5).x);  // screen coordinates
  EXPECT_EQ(seen[2].what, "top: WM_MOUSEWHEEL");
}

TEST_F(Input, DisabledWindowsTakeNoInput) {
  EnableWindow(a, FALSE);
  MouseClick(MouseButton::Left, At(a, 5, 5));  // a disabled child: the parent has it
  Pump();
  Log got = Messages();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "top: WM_MOUSEMOVE");
  EXPECT_EQ(got.back(), "top: WM_LBUTTONUP");
  EnableWindow(a, TRUE);
  EnableWindow(top, FALSE);  // behind a modal dialog: nothing at all
  MouseClick(MouseButton::Left, At(b, 5, 5));
  Pump();
  EXPECT_TRUE(Messages().empty());
  EnableWindow(top, TRUE);
  // A child that is transparent to hit tests lets the point through.
  rec.On(WM_NCHITTEST, [&](HWND hwnd, UINT, WPARAM, LPARAM) {
    return hwnd == b ? std::optional<LRESULT>(HTTRANSPARENT) : std::nullopt;
  });
  MouseMoveTo(At(b, 9, 9));
  Pump();
  EXPECT_EQ(Messages(), Log{"top: WM_MOUSEMOVE"});
}

TEST_F(Input, KeysGoToTheFocusAndBecomeCharacters) {
  SetFocus(b);
  KeyPress('A');
  KeyDown(VK_SHIFT);
  KeyPress('A');
  KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Messages(), (Log{"b: WM_KEYDOWN", "b: WM_CHAR", "b: WM_KEYUP", "b: WM_KEYDOWN", "b: WM_KEYDOWN",
                             "b: WM_CHAR", "b: WM_KEYUP", "b: WM_KEYUP"}));
  KeyPress('A');
  Pump();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(u'a'));
  seen.clear();
  // Key flags: repeat count, scan code, previous state and transition.
  std::vector<LPARAM> flags;
  rec.On(WM_KEYDOWN, [&](HWND, UINT, WPARAM, LPARAM l) {
    flags.push_back(l);
    return std::nullopt;
  });
  rec.On(WM_KEYUP, [&](HWND, UINT, WPARAM, LPARAM l) {
    flags.push_back(l);
    return std::nullopt;
  });
  KeyDown('A');
  KeyDown('A');  // held: a repeat
  KeyUp('A');
  Pump();
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(static_cast<DWORD>(flags[0]), 0x001E0001u);
  EXPECT_EQ(static_cast<DWORD>(flags[1]), 0x401E0001u);
  EXPECT_EQ(static_cast<DWORD>(flags[2]), 0xC01E0001u);
}

TEST_F(Input, KeyStateFollowsTheMessagesAsTheyAreTaken) {
  SetFocus(a);
  std::vector<SHORT> shiftInHandler;
  rec.On(WM_KEYDOWN, [&](HWND, UINT, WPARAM key, LPARAM) {
    if (key == 'X') shiftInHandler.push_back(GetKeyState(VK_SHIFT));
    return std::nullopt;
  });
  KeyDown(VK_SHIFT);
  KeyPress('X');
  // The devices know at once; the thread learns as it takes its messages.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  Pump();
  ASSERT_EQ(shiftInHandler.size(), 1u);
  EXPECT_LT(shiftInHandler[0], 0);
  EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
  KeyUp(VK_SHIFT);
  Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  SHORT caps = GetKeyState(VK_CAPITAL);
  KeyPress(VK_CAPITAL);
  Pump();
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, caps & 1);  // toggled
  KeyPress(VK_CAPITAL);
  Pump();
  seen.clear();
}

TEST_F(Input, AltKeysAreSystemKeysAndWithoutFocusTheActiveWindowHearsThem) {
  SetFocus(a);
  KeyDown(VK_MENU);
  KeyPress('F');
  KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Messages(), (Log{"a: WM_SYSKEYDOWN", "a: WM_SYSKEYDOWN", "a: WM_SYSCHAR", "a: WM_SYSKEYUP",
                             "a: WM_SYSKEYUP"}));
  SetFocus(nullptr);
  KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Messages(), (Log{"top: WM_SYSKEYDOWN", "top: WM_SYSCHAR", "top: WM_SYSKEYUP"}));
}

TEST_F(Input, TypedTextArrivesAsCharacters) {
  SetFocus(b);
  std::u16string typed;
  rec.On(WM_CHAR, [&](HWND, UINT, WPARAM ch, LPARAM) {
    typed += static_cast<char16_t>(ch);
    return std::nullopt;
  });
  TypeText(u"가나 ok");
  Pump();
  EXPECT_EQ(typed, u"가나 ok");
}

// Keys typed as a person types them: each character of the keyboard by
// the key that makes it (the main keys before the keypad's), with Shift
// around it where it needs one; any other character as itself.
TEST_F(Input, KeysTypedAsAPersonTypesThemComeByTheirKeys) {
  struct Case {
    char16_t ch;
    SHORT key;
  } const cases[] = {{u'a', 'A'},           {u'Q', 0x100 | 'Q'},       {u'5', '5'},
                     {u'-', VK_OEM_MINUS},  {u'_', 0x100 | VK_OEM_MINUS}, {u'.', VK_OEM_PERIOD},
                     {u'/', VK_OEM_2},      {u'*', 0x100 | '8'},       {u'+', 0x100 | VK_OEM_PLUS},
                     {u' ', VK_SPACE},      {u'가', -1}};
  for (const Case& c : cases) EXPECT_EQ(VkKeyScanW(c.ch), c.key) << static_cast<int>(c.ch);
  SetFocus(b);
  std::u16string typed;
  std::vector<WPARAM> keys;
  rec.On(WM_CHAR, [&](HWND, UINT, WPARAM ch, LPARAM) {
    typed += static_cast<char16_t>(ch);
    return std::nullopt;
  });
  rec.On(WM_KEYDOWN, [&](HWND, UINT, WPARAM key, LPARAM) {
    keys.push_back(key);
    return std::nullopt;
  });
  TypeKeys(u"a-_가");
  Pump();
  EXPECT_EQ(typed, u"a-_가");
  EXPECT_EQ(keys, (std::vector<WPARAM>{'A', VK_OEM_MINUS, VK_SHIFT, VK_OEM_MINUS, MAKEWPARAM(VK_PACKET, u'가')}));
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, ClickingAnInactiveWindowActivatesIt) {
  HWND other = rec.Create("other", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, {500, 500, 600, 600});
  SetActiveWindow(top);
  EXPECT_EQ(GetActiveWindow(), top);
  std::vector<WORD> how;
  rec.On(WM_ACTIVATE, [&](HWND hwnd, UINT, WPARAM w, LPARAM) {
    if (hwnd == other) how.push_back(LOWORD(w));
    return std::nullopt;
  });
  MouseClick(MouseButton::Left, {550, 550});
  Pump();
  EXPECT_EQ(GetActiveWindow(), other);
  ASSERT_FALSE(how.empty());
  EXPECT_EQ(how.back(), WA_CLICKACTIVE);
  // A window that eats the click that activates it.
  rec.On(WM_MOUSEACTIVATE, [&](HWND hwnd, UINT, WPARAM, LPARAM) {
    return hwnd == top ? std::optional<LRESULT>(MA_ACTIVATEANDEAT) : std::nullopt;
  });
  seen.clear();
  MouseClick(MouseButton::Left, {300, 300});
  Pump();
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Messages(), (Log{"top: WM_MOUSEMOVE", "top: WM_LBUTTONUP"}));
  DestroyWindow(other);
}

TEST_F(Input, TrackingTellsWhenThePointerLeavesAndWhenItRests) {
  MouseMoveTo(At(a, 5, 5));
  Pump();
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_HOVER, a, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  seen.clear();
  time.Advance(300);
  MouseMoveTo(At(a, 20, 20));  // moves on: the rest starts over
  Pump();
  time.Advance(300);
  Pump();
  EXPECT_EQ(Messages(), Log{"a: WM_MOUSEMOVE"});
  time.Advance(100);
  Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].what, "a: WM_MOUSEHOVER");
  EXPECT_EQ(seen[0].pt.x, 20);
  seen.clear();
  MouseMoveTo(At(b, 1, 1));
  Pump();
  EXPECT_EQ(Messages(), (Log{"a: WM_MOUSELEAVE", "b: WM_MOUSEMOVE"}));
  // Asking to track a window the pointer is not over tells at once.
  tme.hwndTrack = a;
  tme.dwFlags = TME_LEAVE;
  TrackMouseEvent(&tme);
  Pump();
  EXPECT_EQ(Messages(), Log{"a: WM_MOUSELEAVE"});
}

}  // namespace
TEST_F(Input, DraggingTheCaptionMovesTheWindowWhereWmMovingLeftIt) {
  // A captioned child at (20,100) of top's client area; its caption is 19
  // pixels high below a 4-pixel frame.
  HWND pane = rec.Create("pane", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, top,
                         {20, 100, 220, 250});
  RECT start;
  GetWindowRect(pane, &start);
  std::vector<RECT> proposed;
  rec.On(WM_MOVING, [&](HWND, UINT, WPARAM, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    proposed.push_back(*rect);
    // The handler keeps the window on its row.
    const int height = rect->bottom - rect->top;
    rect->top = start.top;
    rect->bottom = start.top + height;
    return std::optional<LRESULT>(TRUE);
  });
  const POINT grip{start.left + 50, start.top + 10};
  MouseDown(MouseButton::Left, grip);
  MouseMoveTo({grip.x + 30, grip.y + 20});
  // Something between the moves, so that they are not merged into one.
  KeyPress(VK_SHIFT);
  MouseMoveTo({grip.x + 45, grip.y + 5});
  MouseUp(MouseButton::Left, {grip.x + 45, grip.y + 5});
  Pump();
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[0].left, start.left + 30);
  EXPECT_EQ(proposed[0].top, start.top + 20);
  EXPECT_EQ(proposed[1].left, start.left + 45);
  EXPECT_EQ(proposed[1].right - proposed[1].left, start.right - start.left);
  RECT now;
  GetWindowRect(pane, &now);
  EXPECT_EQ(now.left, start.left + 45);
  EXPECT_EQ(now.top, start.top);
  EXPECT_EQ(GetCapture(), nullptr);

  // After the release, moves move nothing.
  MouseMoveTo({grip.x + 90, grip.y + 40});
  Pump();
  EXPECT_EQ(proposed.size(), 2u);

  // A double click on the caption maximizes and restores in the caption's forms.
  std::vector<WPARAM> commands;
  rec.On(WM_SYSCOMMAND, [&](HWND, UINT, WPARAM wParam, LPARAM) {
    commands.push_back(wParam);
    return std::nullopt;
  });
  SendMessageW(pane, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(IsZoomed(pane));
  SendMessageW(pane, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(IsZoomed(pane));
  EXPECT_EQ(commands, (std::vector<WPARAM>{0xF032, 0xF122}));
}

}  // namespace folio::win::test
