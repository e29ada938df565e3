// The order of the messages windows receive, against the order Windows
// documents for creation, destruction, showing, moving, sizing, focus and
// capture.
#include <gtest/gtest.h>

#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

class MessageOrder : public ::testing::Test {
 protected:
  void TearDown() override {
    for (HWND h : {top, other})
      if (IsWindow(h)) DestroyWindow(h);
  }
  Recorder rec;
  HWND top = nullptr;
  HWND other = nullptr;
};

TEST_F(MessageOrder, CreatingWindows) {
  rec.Keep({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY,
            WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
            WM_SETFOCUS, WM_NCPAINT, WM_ERASEBKGND});
  struct Case {
    const char* what;
    DWORD style;
    bool child;
    Log expected;
  };
  const Case cases[] = {
      {"hidden overlapped window: size and place wait for the first showing",
       WS_OVERLAPPEDWINDOW,
       false,
       {"w: WM_GETMINMAXINFO", "w: WM_NCCREATE", "w: WM_NCCALCSIZE", "w: WM_CREATE"}},
      {"visible overlapped window: created, then shown and activated",
       WS_OVERLAPPEDWINDOW | WS_VISIBLE,
       false,
       {"w: WM_GETMINMAXINFO", "w: WM_NCCREATE", "w: WM_NCCALCSIZE", "w: WM_CREATE", "w: WM_SHOWWINDOW",
        "w: WM_WINDOWPOSCHANGING", "w: WM_ACTIVATEAPP", "w: WM_NCACTIVATE", "w: WM_ACTIVATE", "w: WM_SETFOCUS",
        "w: WM_NCPAINT", "w: WM_ERASEBKGND", "w: WM_WINDOWPOSCHANGED", "w: WM_SIZE", "w: WM_MOVE"}},
      {"hidden pop-up window: told its size at once",
       WS_POPUP,
       false,
       {"w: WM_NCCREATE", "w: WM_NCCALCSIZE", "w: WM_CREATE", "w: WM_SIZE", "w: WM_MOVE"}},
      {"sizable pop-up window: asked its limits first",
       WS_POPUP | WS_THICKFRAME,
       false,
       {"w: WM_GETMINMAXINFO", "w: WM_NCCREATE", "w: WM_NCCALCSIZE", "w: WM_CREATE", "w: WM_SIZE", "w: WM_MOVE"}},
      {"hidden child window: the parent hears of it",
       WS_CHILD,
       true,
       {"w: WM_NCCREATE", "w: WM_NCCALCSIZE", "w: WM_CREATE", "w: WM_SIZE", "w: WM_MOVE", "top: WM_PARENTNOTIFY"}},
      {"visible child window: shown without activation",
       WS_CHILD | WS_VISIBLE,
       true,
       {"w: WM_NCCREATE", "w: WM_NCCALCSIZE", "w: WM_CREATE", "w: WM_SIZE", "w: WM_MOVE", "top: WM_PARENTNOTIFY",
        "w: WM_SHOWWINDOW", "w: WM_WINDOWPOSCHANGING", "w: WM_NCPAINT", "w: WM_ERASEBKGND",
        "w: WM_WINDOWPOSCHANGED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    top = c.child ? rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 300}) : nullptr;
    rec.Clear();
    HWND w = rec.Create("w", c.style, top, {10, 10, 110, 110});
    ASSERT_TRUE(w);
    EXPECT_EQ(rec.Take(), c.expected);
    DestroyWindow(w);
    if (top) DestroyWindow(top);
    rec.Clear();
  }
}

TEST_F(MessageOrder, CreationRefusedByTheWindow) {
  rec.Keep({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
  rec.On(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(-1); });
  EXPECT_EQ(rec.Create("w", WS_POPUP), nullptr);
  EXPECT_EQ(rec.Take(), (Log{"w: WM_NCCREATE", "w: WM_CREATE", "w: WM_DESTROY", "w: WM_NCDESTROY"}));
  rec.On(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
  rec.On(WM_NCCREATE, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(FALSE); });
  EXPECT_EQ(rec.Create("w", WS_POPUP), nullptr);
  EXPECT_EQ(rec.Take(), (Log{"w: WM_NCCREATE", "w: WM_NCDESTROY"}));
}

TEST_F(MessageOrder, DestroyingAnActiveWindowWithChildren) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 300});
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, a, {0, 0, 20, 20});
  SetFocus(b);
  rec.Keep({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS,
            WM_SETFOCUS, WM_DESTROY, WM_NCDESTROY, WM_PARENTNOTIFY});
  rec.Clear();
  ASSERT_TRUE(DestroyWindow(top));
  // Hidden first, activation and focus gone, then WM_DESTROY parents first
  // and WM_NCDESTROY children first.
  EXPECT_EQ(rec.Take(), (Log{"top: WM_WINDOWPOSCHANGING", "top: WM_WINDOWPOSCHANGED", "top: WM_NCACTIVATE",
                             "top: WM_ACTIVATE", "top: WM_ACTIVATEAPP", "b: WM_KILLFOCUS", "top: WM_DESTROY",
                             "a: WM_DESTROY", "b: WM_DESTROY", "b: WM_NCDESTROY", "a: WM_NCDESTROY",
                             "top: WM_NCDESTROY"}));
  EXPECT_FALSE(IsWindow(a) || IsWindow(b) || IsWindow(top));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(MessageOrder, DestroyingAFocusedChildTellsTheParentFirst) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 300});
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  SetFocus(a);
  rec.Keep({WM_PARENTNOTIFY, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY,
            WM_NCDESTROY});
  rec.Clear();
  DestroyWindow(a);
  EXPECT_EQ(rec.Take(), (Log{"top: WM_PARENTNOTIFY", "a: WM_WINDOWPOSCHANGING", "a: WM_WINDOWPOSCHANGED",
                             "a: WM_KILLFOCUS", "top: WM_SETFOCUS", "a: WM_DESTROY", "a: WM_NCDESTROY"}));
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(MessageOrder, OwnedWindowsGoBeforeTheirOwner) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW);
  rec.Create("owned", WS_POPUP, top);
  rec.Keep({WM_DESTROY, WM_NCDESTROY});
  rec.Clear();
  DestroyWindow(top);
  EXPECT_EQ(rec.Take(), (Log{"owned: WM_DESTROY", "owned: WM_NCDESTROY", "top: WM_DESTROY", "top: WM_NCDESTROY"}));
}

TEST_F(MessageOrder, ShowingMovingAndSizing) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 400, 400});
  HWND child = rec.Create("child", WS_CHILD | WS_VISIBLE, top, {10, 10, 60, 60});
  rec.Keep({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_NCPAINT, WM_ERASEBKGND,
            WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_CHILDACTIVATE});
  struct Case {
    const char* what;
    std::function<void()> act;
    Log expected;
  };
  const Case cases[] = {
      {"moving and sizing a child",
       [&] { MoveWindow(child, 20, 20, 80, 80, TRUE); },
       {"child: WM_WINDOWPOSCHANGING", "child: WM_NCCALCSIZE", "child: WM_WINDOWPOSCHANGED", "child: WM_MOVE",
        "child: WM_SIZE"}},
      {"moving without sizing",
       [&] { SetWindowPos(child, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
       {"child: WM_WINDOWPOSCHANGING", "child: WM_WINDOWPOSCHANGED", "child: WM_MOVE"}},
      {"sizing a sizable window asks its limits",
       [&] { SetWindowPos(top, nullptr, 0, 0, 500, 450, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
       {"top: WM_WINDOWPOSCHANGING", "top: WM_GETMINMAXINFO", "top: WM_NCCALCSIZE", "top: WM_WINDOWPOSCHANGED",
        "top: WM_SIZE"}},
      {"nothing changing still asks and tells",
       [&] { SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
       {"child: WM_WINDOWPOSCHANGING", "child: WM_WINDOWPOSCHANGED"}},
      {"a child activated by SetWindowPos",
       [&] { SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
       {"child: WM_WINDOWPOSCHANGING", "child: WM_CHILDACTIVATE", "child: WM_WINDOWPOSCHANGED"}},
      {"hiding",
       [&] { ShowWindow(child, SW_HIDE); },
       {"child: WM_SHOWWINDOW", "child: WM_WINDOWPOSCHANGING", "child: WM_WINDOWPOSCHANGED"}},
      {"hiding a hidden window does nothing", [&] { ShowWindow(child, SW_HIDE); }, {}},
      {"showing erases at once and paints later",
       [&] { ShowWindow(child, SW_SHOW); },
       {"child: WM_SHOWWINDOW", "child: WM_WINDOWPOSCHANGING", "child: WM_NCPAINT", "child: WM_ERASEBKGND",
        "child: WM_WINDOWPOSCHANGED"}},
  };
  rec.Clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(rec.Take(), c.expected);
  }
  RECT rc;
  GetWindowRect(child, &rc);
  RECT parentClient;
  GetWindowRect(top, &parentClient);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(rc.left - origin.x, 5);
  EXPECT_EQ(rc.right - rc.left, 80);
}

TEST_F(MessageOrder, FirstShowingOfAnOverlappedWindowTellsItsSize) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW, nullptr, {0, 0, 200, 200});
  rec.Keep({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE, WM_NCPAINT, WM_ERASEBKGND});
  rec.Clear();
  ShowWindow(top, SW_SHOWNA);
  EXPECT_EQ(rec.Take(), (Log{"top: WM_SHOWWINDOW", "top: WM_WINDOWPOSCHANGING", "top: WM_NCPAINT",
                             "top: WM_ERASEBKGND", "top: WM_WINDOWPOSCHANGED", "top: WM_SIZE", "top: WM_MOVE"}));
  ShowWindow(top, SW_HIDE);
  rec.Clear();
  ShowWindow(top, SW_SHOWNA);
  EXPECT_EQ(rec.Take(), (Log{"top: WM_SHOWWINDOW", "top: WM_WINDOWPOSCHANGING", "top: WM_NCPAINT",
                             "top: WM_ERASEBKGND", "top: WM_WINDOWPOSCHANGED"}));
}

TEST_F(MessageOrder, FocusChanges) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 300});
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {60, 0, 110, 50});
  other = rec.Create("other", WS_OVERLAPPEDWINDOW, nullptr, {300, 0, 500, 200});
  HWND c = rec.Create("c", WS_CHILD | WS_VISIBLE, other, {0, 0, 50, 50});
  ShowWindow(other, SW_SHOWNA);
  rec.Keep({WM_KILLFOCUS, WM_SETFOCUS, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_CANCELMODE, WM_ENABLE,
            WM_IME_SETCONTEXT});
  struct Case {
    const char* what;
    std::function<void()> act;
    Log expected;
    HWND focus;
  };
  const Case cases[] = {
      {"from the top-level window to its child",
       [&] { SetFocus(a); },
       {"top: WM_KILLFOCUS", "top: WM_IME_SETCONTEXT", "a: WM_IME_SETCONTEXT", "a: WM_SETFOCUS"},
       a},
      {"between siblings",
       [&] { SetFocus(b); },
       {"a: WM_KILLFOCUS", "a: WM_IME_SETCONTEXT", "b: WM_IME_SETCONTEXT", "b: WM_SETFOCUS"},
       b},
      {"to the same window: nothing", [&] { SetFocus(b); }, {}, b},
      {"into another top-level window: it is activated first",
       [&] { SetFocus(c); },
       {"top: WM_NCACTIVATE", "top: WM_ACTIVATE", "other: WM_NCACTIVATE", "other: WM_ACTIVATE", "b: WM_KILLFOCUS",
        "b: WM_IME_SETCONTEXT", "other: WM_IME_SETCONTEXT", "other: WM_SETFOCUS", "other: WM_KILLFOCUS",
        "other: WM_IME_SETCONTEXT", "c: WM_IME_SETCONTEXT", "c: WM_SETFOCUS"},
       c},
      {"disabling the focus window takes the focus away",
       [&] { EnableWindow(c, FALSE); },
       {"c: WM_CANCELMODE", "c: WM_KILLFOCUS", "c: WM_IME_SETCONTEXT", "c: WM_ENABLE"},
       nullptr},
      {"a disabled window cannot take it", [&] { SetFocus(c); }, {}, nullptr},
  };
  rec.Clear();
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    cs.act();
    EXPECT_EQ(rec.Take(), cs.expected);
    EXPECT_EQ(GetFocus(), cs.focus);
  }
  EXPECT_EQ(GetActiveWindow(), other);
}

// A pop-up that took the focus from a window of its owner hands it back to
// that window as the owner is active again, whichever way: that window hears
// the focus come from the pop-up, and the owner never holds it on the way.
// The window gone from view meanwhile, its nearest visible parent takes it;
// after a pop-up of no owner, the window activated takes it first.
TEST_F(MessageOrder, AnOwnedPopupHandsTheFocusBack) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 300});
  HWND box = rec.Create("box", WS_CHILD | WS_VISIBLE, top, {0, 0, 200, 100});
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, box, {0, 0, 50, 50});
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {0, 150, 50, 200});
  HWND popup = rec.Create("popup", WS_POPUP, top, {400, 0, 500, 100});
  other = rec.Create("stranger", WS_POPUP, nullptr, {400, 200, 500, 300});
  rec.Keep({WM_KILLFOCUS, WM_SETFOCUS, WM_ACTIVATE});
  VirtualTime time;
  struct Case {
    const char* what;
    HWND shown;
    std::function<void()> meanwhile;
    std::function<void()> back;
    Log expected;
    HWND focus;
  };
  const Log fromPopup = {"popup: WM_ACTIVATE", "top: WM_ACTIVATE", "popup: WM_KILLFOCUS", "a: WM_SETFOCUS"};
  const Case cases[] = {
      {"the owner's window asks for it", popup, nullptr, [&] { SetFocus(a); }, fromPopup, a},
      {"a click on the owner", popup, nullptr,
       [&] {
         time.Advance(1000);
         POINT pt{5, 5};
         ClientToScreen(b, &pt);
         MouseClick(MouseButton::Left, pt);
         Pump();
       },
       fromPopup, a},
      {"the pop-up hides", popup, nullptr, [&] { ShowWindow(popup, SW_HIDE); }, fromPopup, a},
      {"the window it came from hidden meanwhile", popup, [&] { ShowWindow(a, SW_HIDE); },
       [&] { ShowWindow(popup, SW_HIDE); },
       {"popup: WM_ACTIVATE", "top: WM_ACTIVATE", "popup: WM_KILLFOCUS", "box: WM_SETFOCUS"}, box},
      {"a pop-up of no owner", other, nullptr, [&] { SetFocus(a); },
       {"stranger: WM_ACTIVATE", "top: WM_ACTIVATE", "stranger: WM_KILLFOCUS", "top: WM_SETFOCUS",
        "top: WM_KILLFOCUS", "a: WM_SETFOCUS"},
       a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(a, SW_SHOW);
    SetFocus(a);
    ShowWindow(c.shown, SW_SHOW);
    ASSERT_EQ(GetFocus(), c.shown);
    if (c.meanwhile) c.meanwhile();
    rec.Clear();
    c.back();
    EXPECT_EQ(rec.Take(), c.expected);
    EXPECT_EQ(GetFocus(), c.focus);
    EXPECT_EQ(GetActiveWindow(), top);
    ShowWindow(c.shown, SW_HIDE);
  }
}

TEST_F(MessageOrder, Capture) {
  top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 300, 300});
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {60, 0, 110, 50});
  rec.Keep({WM_CAPTURECHANGED, WM_CANCELMODE, WM_DESTROY});
  rec.Clear();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(rec.Take(), Log{});
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(rec.Take(), Log{"a: WM_CAPTURECHANGED"});
  EXPECT_EQ(GetCapture(), b);
  ReleaseCapture();
  EXPECT_EQ(rec.Take(), Log{"b: WM_CAPTURECHANGED"});
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(rec.Take(), (Log{"a: WM_CAPTURECHANGED", "a: WM_DESTROY"}));
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(b);
  EnableWindow(b, FALSE);  // the default handling of WM_CANCELMODE lets go
  EXPECT_EQ(rec.Take(), (Log{"b: WM_CANCELMODE", "b: WM_CAPTURECHANGED"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace folio::win::test
