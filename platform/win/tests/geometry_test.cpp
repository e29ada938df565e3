// Frames, client areas, coordinates, hit tests and scroll bars.
#include <gtest/gtest.h>

#include "win_test_support.h"

namespace folio::win::test {
namespace {

class Geometry : public ::testing::Test {
 protected:
  void TearDown() override {
    rec.DropHandlers();
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
  }
  HWND Make(const std::string& name, DWORD style, HWND parent, RECT rc, DWORD ex = 0) {
    HWND h = rec.Create(name, style, parent, rc, ex);
    made.push_back(h);
    return h;
  }
  Recorder rec;
  std::vector<HWND> made;
};

TEST_F(Geometry, FramesAndClientAreas) {
  struct Case {
    const char* what;
    DWORD style;
    DWORD ex;
    RECT expectedClient;  // in window coordinates of a 300 x 200 window
  };
  const Case cases[] = {
      {"sizable captioned window: 4-pixel frame, 19-pixel caption", WS_OVERLAPPEDWINDOW, 0, {4, 23, 296, 196}},
      {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, {3, 22, 297, 197}},
      {"thin border", WS_POPUP | WS_BORDER, 0, {1, 1, 299, 199}},
      {"client edge and scroll bars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, {2, 2, 282, 182}},
      {"nothing", WS_POPUP, 0, {0, 0, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = Make("w", c.style, nullptr, {50, 40, 350, 240}, c.ex);
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x - window.left, c.expectedClient.left);
    EXPECT_EQ(origin.y - window.top, c.expectedClient.top);
    EXPECT_EQ(client.right, c.expectedClient.right - c.expectedClient.left);
    EXPECT_EQ(client.bottom, c.expectedClient.bottom - c.expectedClient.top);
    DestroyWindow(w);
  }
  RECT rc{0, 0, 100, 100};
  AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_TRUE(EqualRect(&rc, &(const RECT&)RECT{-4, -23, 104, 104}));
  rc = {0, 0, 100, 100};
  AdjustWindowRect(&rc, WS_POPUP | WS_CAPTION, TRUE);  // with a menu bar
  EXPECT_EQ(rc.top, -3 - 19 - 19);
}

TEST_F(Geometry, HitTestsOfTheFrame) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, nullptr, {100, 100, 400, 300});
  struct Case {
    POINT pt;
    int hit;
  };
  const Case cases[] = {
      {{200, 110}, HTCAPTION}, {{110, 110}, HTSYSMENU}, {{390, 110}, HTCLOSE},   {{370, 110}, HTMAXBUTTON},
      {{350, 110}, HTMINBUTTON}, {{200, 200}, HTCLIENT}, {{385, 200}, HTVSCROLL}, {{101, 200}, HTLEFT},
      {{398, 200}, HTRIGHT},     {{101, 101}, HTTOPLEFT}, {{399, 299}, HTBOTTOMRIGHT}, {{500, 500}, HTNOWHERE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)), c.hit) << c.pt.x << "," << c.pt.y;
}

TEST_F(Geometry, CoordinatesAndTheWindowUnderAPoint) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 400, 400});
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, top, {10, 20, 60, 70});
  HWND inner = Make("inner", WS_CHILD | WS_VISIBLE, child, {5, 5, 15, 15});
  POINT pt{1, 2};
  ClientToScreen(inner, &pt);
  EXPECT_EQ(pt.x, 100 + 10 + 5 + 1);
  EXPECT_EQ(pt.y, 100 + 20 + 5 + 2);
  ScreenToClient(child, &pt);
  EXPECT_EQ(pt.x, 6);
  POINT pts[2] = {{0, 0}, {10, 10}};
  int offset = MapWindowPoints(inner, top, pts, 2);
  EXPECT_EQ(pts[1].x, 25);
  EXPECT_EQ(static_cast<short>(LOWORD(offset)), 15);
  EXPECT_EQ(static_cast<short>(HIWORD(offset)), 25);
  EXPECT_EQ(WindowFromPoint({118, 128}), inner);
  EXPECT_EQ(WindowFromPoint({112, 122}), child);
  EXPECT_EQ(WindowFromPoint({300, 300}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, {15, 25}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, {200, 200}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, {900, 900}), nullptr);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(ChildWindowFromPointEx(top, {15, 25}, CWP_SKIPINVISIBLE), top);
  EXPECT_EQ(ChildWindowFromPointEx(top, {15, 25}, CWP_ALL), child);
  EXPECT_EQ(WindowFromPoint({118, 128}), top);
}

TEST_F(Geometry, ShowStatesAndPlacement) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 400, 300});
  std::vector<WPARAM> sizes;
  rec.On(WM_SIZE, [&](HWND, UINT, WPARAM kind, LPARAM) {
    sizes.push_back(kind);
    return std::nullopt;
  });
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  RECT rc;
  GetWindowRect(w, &rc);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(rc.left, work.left - 4);  // the frame outside the work area
  EXPECT_EQ(rc.right, work.right + 4);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_NE(GetActiveWindow(), w);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w) || IsZoomed(w));
  GetWindowRect(w, &rc);
  EXPECT_TRUE(EqualRect(&rc, &(const RECT&)RECT{100, 100, 400, 300}));
  EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_RESTORED}));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  // WM_SETREDRAW off takes the visible style away quietly, as on Windows.
  SendMessageW(w, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(w));
  SendMessageW(w, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(Geometry, ZOrder) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  HWND a = Make("a", WS_CHILD, top, {0, 0, 10, 10});
  HWND b = Make("b", WS_CHILD, top, {0, 0, 10, 10});
  HWND c = Make("c", WS_CHILD, top, {0, 0, 10, 10});
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  // Topmost windows stay in front of the others.
  HWND front = Make("front", WS_POPUP, nullptr, {0, 0, 10, 10}, WS_EX_TOPMOST);
  HWND plain = Make("plain", WS_POPUP, nullptr, {0, 0, 10, 10});
  EXPECT_EQ(GetWindow(plain, GW_HWNDPREV), front);
  SetWindowPos(front, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongW(front, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Geometry, ScrollBarsStandardAndFlat) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 200});
  std::vector<LPARAM> sizes;
  rec.On(WM_SIZE, [&](HWND, UINT, WPARAM, LPARAM l) {
    sizes.push_back(l);
    return std::nullopt;
  });
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 95, 0};
  // The position stays where a full page still fits; the bar shows.
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 80);
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(LOWORD(sizes[0]), 184);  // 16 pixels for the bar
  // A page that covers the range hides it, or disables it when asked.
  si = {sizeof si, SIF_PAGE, 0, 0, 200, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  // The flat functions read and write the same state.
  InitializeFlatSB(w);
  FlatSB_SetScrollRange(w, SB_VERT, 0, 9, TRUE);
  FlatSB_SetScrollPos(w, SB_VERT, 4, TRUE);
  EXPECT_EQ(FlatSB_GetScrollPos(w, SB_VERT), 0);  // the 200-unit page still covers it all
  si = {sizeof si, SIF_PAGE, 0, 0, 0, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  FlatSB_SetScrollPos(w, SB_VERT, 4, TRUE);
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(w, SB_VERT, &got);
  EXPECT_EQ(got.nMax, 9);
  EXPECT_EQ(got.nPos, 4);
  EXPECT_EQ(got.nTrackPos, 4);
  EXPECT_EQ(FlatSB_GetScrollPos(w, SB_VERT), 4);
  int prop = 0;
  FlatSB_SetScrollProp(w, WSB_PROP_VSTYLE, FSB_FLAT_MODE, TRUE);
  FlatSB_GetScrollProp(w, WSB_PROP_VSTYLE, &prop);
  EXPECT_EQ(prop, FSB_FLAT_MODE);
  FlatSB_ShowScrollBar(w, SB_HORZ, TRUE);
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_HSCROLL);
  // A press on the bar's lower arrow: a line down, then the end.
  std::vector<WORD> codes;
  rec.On(WM_VSCROLL, [&](HWND, UINT, WPARAM wp, LPARAM) {
    codes.push_back(LOWORD(wp));
    return std::optional<LRESULT>(0);
  });
  si = {sizeof si, SIF_PAGE | SIF_RANGE, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  MouseClick(MouseButton::Left, {192, 175});
  Pump();
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
  codes.clear();
  MouseClick(MouseButton::Left, {192, 100});  // below the thumb: a page
  Pump();
  EXPECT_EQ(codes, (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL}));
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_DOWN);
  codes.clear();
  MouseClick(MouseButton::Left, {192, 175});
  Pump();
  EXPECT_TRUE(codes.empty());
  // Two quick presses on an arrow (a double click) scroll two lines.
  EnableScrollBar(w, SB_VERT, ESB_ENABLE_BOTH);
  MouseClick(MouseButton::Left, {192, 20});
  Pump();
  codes.clear();
  MouseClick(MouseButton::Left, {192, 175});
  MouseClick(MouseButton::Left, {192, 175});
  Pump();
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL}));
}

}  // namespace
}  // namespace folio::win::test
