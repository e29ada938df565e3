// Update regions and WM_PAINT; what the drawing layer is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

// A drawing layer that records the DCs asked of it.
class RecordingBridge : public GdiBridge {
 public:
  HDC AcquireWindowDC(const WindowDcRequest& request) override {
    requests.push_back(request);
    return reinterpret_cast<HDC>(0x1000 + requests.size());
  }
  void ReleaseWindowDC(HWND, HDC) override { ++released; }
  bool FillBackground(HDC, HBRUSH brush, const RECT&) override {
    fills.push_back(brush);
    return true;
  }
  HBRUSH DefaultControlColors(HDC, UINT) override { return nullptr; }
  HBITMAP CreateBitmapFromDib(const BYTE*, size_t, UINT) override { return nullptr; }
  std::vector<RECT> RegionRects(HRGN) override { return {{0, 0, 5, 5}}; }
  bool SetRegionRects(HRGN, const std::vector<RECT>& rects) override {
    regionRects = rects;
    return true;
  }
  HFONT CreateDialogFont(const DialogFontRequest&) override { return nullptr; }
  SIZE FontBaseUnits(HFONT) override { return {6, 13}; }
  void DeleteFont(HFONT) override {}
  SIZE TextExtent(HFONT, std::u16string_view text) override { return {static_cast<LONG>(text.size()) * 6, 13}; }
  void DrawScrollBar(HDC, const ScrollBarPaint& p) override {
    thumbs.push_back(p.thumb);
    pressed.push_back(p.pressed);
  }
  std::vector<WindowDcRequest> requests;
  std::vector<RECT> thumbs;  // each scroll bar's thumb as drawn
  std::vector<ScrollBarPaint::Part> pressed;  // and the part it showed held
  std::vector<HBRUSH> fills;
  std::vector<RECT> regionRects;
  int released = 0;
};

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge = std::make_shared<RecordingBridge>();
    SetGdiBridge(bridge);
    top = rec.Create("top", WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 400, 400});
    a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {10, 10, 110, 110});
    Pump();
    rec.Keep({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT});
    rec.Clear();
    bridge->requests.clear();
    bridge->released = 0;
  }
  void TearDown() override {
    rec.DropHandlers();
    DestroyWindow(top);
    SetGdiBridge(nullptr);
  }
  Recorder rec;
  std::shared_ptr<RecordingBridge> bridge;
  HWND top = nullptr, a = nullptr;
};

TEST_F(Painting, InvalidAreasArePaintedParentsFirst) {
  InvalidateRect(a, nullptr, FALSE);
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  // The parent without WS_CLIPCHILDREN shares its invalidation with its
  // child, the child's frame included.
  EXPECT_EQ(rec.Take(), (Log{"top: WM_PAINT", "top: WM_ERASEBKGND", "a: WM_PAINT", "a: WM_NCPAINT", "a: WM_ERASEBKGND"}));
  Pump();
  EXPECT_EQ(rec.Take(), Log{});  // validated by the default handling
  SetWindowLongW(top, GWL_STYLE, GetWindowLongW(top, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(top, nullptr, FALSE);
  Pump();
  EXPECT_EQ(rec.Take(), Log{"top: WM_PAINT"});
  ValidateRect(top, nullptr);
  InvalidateRect(a, nullptr, FALSE);
  ValidateRect(a, nullptr);
  Pump();
  EXPECT_EQ(rec.Take(), Log{});
  ShowWindow(a, SW_HIDE);
  rec.Clear();
  InvalidateRect(a, nullptr, FALSE);  // a hidden window has nothing to paint
  Pump();
  EXPECT_EQ(rec.Take(), (Log{"top: WM_PAINT", "top: WM_ERASEBKGND"}));  // what the child uncovered
}

TEST_F(Painting, BeginPaintHandsTheUpdateRegionToTheDrawingLayer) {
  RECT r1{10, 10, 20, 20}, r2{50, 50, 60, 70};
  InvalidateRect(a, &r1, TRUE);
  InvalidateRect(a, &r2, FALSE);
  RECT box;
  EXPECT_TRUE(GetUpdateRect(a, &box, FALSE));
  EXPECT_TRUE(Same(box, RECT{10, 10, 60, 70}));
  PAINTSTRUCT ps{};
  rec.On(WM_PAINT, [&](HWND hwnd, UINT, WPARAM, LPARAM) {
    if (hwnd != a) return std::optional<LRESULT>();
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return std::optional<LRESULT>(0);
  });
  rec.On(WM_ERASEBKGND, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(0); });  // not erased
  Pump();
  ASSERT_EQ(bridge->requests.size(), 1u);  // the erase is sent with the paint's own DC
  const WindowDcRequest& dc = bridge->requests.back();
  EXPECT_EQ(dc.hwnd, a);
  EXPECT_TRUE(dc.forPaint);
  EXPECT_FALSE(dc.wholeWindow);
  EXPECT_TRUE(Same(dc.screenRect, RECT{110, 110, 210, 210}));
  ASSERT_EQ(dc.clip.size(), 2u);
  EXPECT_TRUE(Same(dc.clip[0], r1));
  EXPECT_TRUE(Same(dc.clip[1], r2));
  EXPECT_TRUE(Same(ps.rcPaint, RECT{10, 10, 60, 70}));
  EXPECT_TRUE(ps.fErase);  // the window did not erase: the painting must
  EXPECT_EQ(ps.hdc, reinterpret_cast<HDC>(0x1000 + 1));
  EXPECT_EQ(bridge->released, 1);
  EXPECT_FALSE(GetUpdateRect(a, &box, FALSE));
}

TEST_F(Painting, WindowDCsAreClippedByWhatCoversThem) {
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {60, 60, 160, 160});
  HWND c = rec.Create("c", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, top, {100, 100, 150, 150});
  (void)b;
  bridge->requests.clear();
  HDC hdc = GetDC(a);
  EXPECT_EQ(WindowFromDC(hdc), a);
  ReleaseDC(a, hdc);
  EXPECT_EQ(WindowFromDC(hdc), nullptr);
  // a is in front of b, so a is whole; c (clipping siblings) loses what a
  // and b cover.
  ASSERT_EQ(bridge->requests.size(), 1u);
  EXPECT_EQ(bridge->requests[0].clip.size(), 1u);
  EXPECT_TRUE(Same(bridge->requests[0].clip[0], RECT{0, 0, 100, 100}));
  GetDC(c);
  RECT total{};
  for (const RECT& rc : bridge->requests.back().clip) UnionRect(&total, &total, &rc);
  EXPECT_TRUE(IsRectEmpty(&total));  // under b entirely
  HDC whole = GetWindowDC(top);
  EXPECT_TRUE(bridge->requests.back().wholeWindow);
  ReleaseDC(top, whole);
}

// A child reaching past its parent's client area, under the parent's
// scroll bar: the parent's frame is drawn whole there, the child is cut at
// the client area's edge.
TEST_F(Painting, AChildUnderItsParentsScrollBarLeavesTheBarToTheParent) {
  HWND page = rec.Create("page", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN, top, {0, 0, 200, 100});
  HWND control = rec.Create("control", WS_CHILD | WS_VISIBLE, page, {150, 10, 250, 30});
  RECT client{};
  GetClientRect(page, &client);
  ASSERT_LT(client.right, 200);  // the bar's width is the frame's
  bridge->requests.clear();
  ReleaseDC(page, GetWindowDC(page));
  ASSERT_EQ(bridge->requests.size(), 1u);
  const std::vector<RECT>& frame = bridge->requests[0].clip;
  // The bar's column, beside the control, is the frame's to draw...
  const RECT bar{client.right, 0, 200, 100}, underControl{150, 10, client.right, 30};
  long barArea = 0;
  for (const RECT& rc : frame) {
    RECT common{};
    if (IntersectRect(&common, &rc, &bar)) barArea += (common.right - common.left) * (common.bottom - common.top);
    // ...and the control's part of the client area is not.
    EXPECT_FALSE(IntersectRect(&common, &rc, &underControl));
  }
  EXPECT_EQ(barArea, (bar.right - bar.left) * (bar.bottom - bar.top));
  bridge->requests.clear();
  ReleaseDC(control, GetDC(control));
  ASSERT_EQ(bridge->requests.size(), 1u);
  RECT shown{};
  for (const RECT& rc : bridge->requests[0].clip) UnionRect(&shown, &shown, &rc);
  EXPECT_TRUE(Same(shown, RECT{0, 0, client.right - 150, 20}));
  DestroyWindow(page);
}

// A window clipping many children (a page of fields) paints around every
// one of them, however many pieces its painted area falls into, and over
// the whole of the rest.
TEST_F(Painting, APaintClipsOutEveryChildHoweverMany) {
  HWND page = rec.Create("page", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, top, {0, 0, 300, 300});
  std::vector<RECT> fields;
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 6; ++column) {
      const RECT box{10 + 48 * column, 5 + 29 * row, 50 + 48 * column, 25 + 29 * row};
      rec.Create("field", WS_CHILD | WS_VISIBLE, page, box);
      fields.push_back(box);
    }
  Pump();
  rec.On(WM_PAINT, [&](HWND hwnd, UINT, WPARAM, LPARAM) {
    if (hwnd != page) return std::optional<LRESULT>();
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return std::optional<LRESULT>(0);
  });
  // Painted in two pieces, the lower one first.
  const RECT upper{0, 0, 300, 150}, lower{0, 150, 300, 300};
  for (const RECT* part : {&lower, &upper}) InvalidateRect(page, part, FALSE);
  bridge->requests.clear();
  UpdateWindow(page);
  ASSERT_FALSE(bridge->requests.empty());
  const WindowDcRequest& dc = bridge->requests.front();
  ASSERT_EQ(dc.hwnd, page);
  long painted = 0;
  for (const RECT& rc : dc.clip) {
    painted += (rc.right - rc.left) * (rc.bottom - rc.top);
    for (const RECT& field : fields) {
      RECT common{};
      EXPECT_FALSE(IntersectRect(&common, &rc, &field));
    }
  }
  EXPECT_EQ(painted, 300 * 300 - static_cast<long>(fields.size()) * 40 * 20);
  DestroyWindow(page);
}

TEST_F(Painting, TheDefaultErasesWithTheClassBrushAndRegionsComeFromTheDrawingLayer) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = ThisModule();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"FolioBrushed";
  RegisterClassExW(&wc);
  HWND w = CreateWindowExW(0, u"FolioBrushed", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                           ThisModule(), nullptr);
  ASSERT_EQ(bridge->fills.size(), 1u);  // erased as it showed
  EXPECT_EQ(bridge->fills[0], wc.hbrBackground);
  Pump();
  InvalidateRgn(w, reinterpret_cast<HRGN>(0x77), TRUE);
  RECT box;
  EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_TRUE(Same(box, RECT{0, 0, 5, 5}));
  EXPECT_EQ(GetUpdateRgn(w, reinterpret_cast<HRGN>(0x78), FALSE), 2);
  ASSERT_EQ(bridge->regionRects.size(), 1u);
  UpdateWindow(w);
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
  DestroyWindow(w);
  UnregisterClassW(u"FolioBrushed", ThisModule());
}

TEST_F(Painting, MovingAndSizingInvalidateWhatChanged) {
  MoveWindow(a, 20, 10, 100, 100, TRUE);
  RECT box;
  // The parent repaints the strip the child left; the child, whose picture
  // does not go with it, paints anew where it went.
  EXPECT_TRUE(GetUpdateRect(top, &box, FALSE));
  EXPECT_TRUE(Same(box, RECT{10, 10, 20, 110}));
  EXPECT_TRUE(GetUpdateRect(a, &box, FALSE));
  EXPECT_TRUE(Same(box, RECT{0, 0, 100, 100}));
  ValidateRect(top, nullptr);
  ValidateRect(a, nullptr);
  // Growing shows new parts; CS_HREDRAW would repaint it all (not here).
  MoveWindow(a, 20, 10, 150, 100, TRUE);
  EXPECT_TRUE(GetUpdateRect(a, &box, FALSE));
  EXPECT_TRUE(Same(box, RECT{100, 0, 150, 100}));
  Pump();
  rec.Clear();
  // With SWP_NOREDRAW nothing is invalidated.
  SetWindowPos(a, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  EXPECT_FALSE(GetUpdateRect(a, &box, FALSE));
}

// The surface keeps no copy of a child's pixels to carry along: a child
// that moves is painted anew where it lands, as one parked outside its
// parent and brought back (an in-place editor over a cell) is.
TEST_F(Painting, AMovedChildIsPaintedWhereItLands) {
  struct Case {
    const char* what;
    RECT from;
    RECT to;
  };
  const Case cases[] = {
      {"a move within the parent", {10, 10, 110, 110}, {30, 40, 130, 140}},
      {"back from outside the parent", {-3000, -3000, -1000, -1000}, {50, 60, 150, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveWindow(a, c.from.left, c.from.top, c.from.right - c.from.left, c.from.bottom - c.from.top, TRUE);
    Pump();
    MoveWindow(a, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, TRUE);
    RECT box;
    EXPECT_TRUE(GetUpdateRect(a, &box, FALSE));
    EXPECT_TRUE(Same(box, RECT{0, 0, c.to.right - c.to.left, c.to.bottom - c.to.top}));
  }
  // A window of its own surface keeps its pixels when it moves.
  Pump();
  MoveWindow(top, 150, 120, 300, 300, TRUE);
  RECT box;
  EXPECT_FALSE(GetUpdateRect(top, &box, FALSE));
}

// A child shown outside its parent's client area (a field scrolled out of
// its page's view) is neither erased nor painted: what it waits for is done
// once it shows, whether it moves into view or its parent grows to reach
// it (a parent that clips its children, which the growth alone does not
// invalidate).
TEST_F(Painting, AChildShownOutsideItsParentIsPaintedOnceItShows) {
  struct Case {
    const char* what;
    std::function<void(HWND child)> bringIntoView;
  };
  const Case cases[] = {
      {"moved into view", [](HWND child) { MoveWindow(child, 20, 150, 50, 50, TRUE); }},
      {"the parent grown to it",
       [this](HWND) { SetWindowPos(top, nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }},
  };
  SetWindowLongW(top, GWL_STYLE, GetWindowLongW(top, GWL_STYLE) | WS_CLIPCHILDREN);
  auto paintedOf = [](const Log& log, const std::string& name) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& m) { return m.starts_with(name + ": "); });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowPos(top, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND b = rec.Create("b", WS_CHILD | WS_BORDER, top, {400, 10, 450, 60});
    Pump();
    rec.Clear();
    ShowWindow(b, SW_SHOWNA);
    Pump();
    EXPECT_EQ(paintedOf(rec.Take(), "b"), 0);
    c.bringIntoView(b);
    Pump();
    const Log log = rec.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "b: WM_PAINT"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b: WM_NCPAINT"), log.end());
    RECT box;
    EXPECT_FALSE(GetUpdateRect(b, &box, FALSE));
    DestroyWindow(b);
  }
}

// A dragged thumb is drawn under the pointer while the drag lasts, and
// where the owner's position puts it once the drag ends: moved along when
// the owner followed the drag without asking for a redraw (as a grid that
// scrolls on each tracked step does), back where it was when the owner
// ignored the drag.
TEST_F(Painting, ADraggedThumbIsDrawnUnderThePointerThenAtTheOwnersPosition) {
  for (const bool follows : {true, false}) {
    SCOPED_TRACE(follows ? "the owner follows" : "the owner ignores the drag");
    HWND bar = rec.Create("bar", WS_CHILD | WS_VISIBLE | WS_VSCROLL, top, {120, 10, 220, 260});
    rec.On(WM_VSCROLL, [&](HWND h, UINT, WPARAM w, LPARAM) {
      if (follows && LOWORD(w) == SB_THUMBTRACK) {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(h, SB_VERT, &si);
        SCROLLINFO pos{sizeof pos, SIF_POS, 0, 0, 0, si.nTrackPos, 0};
        SetScrollInfo(h, SB_VERT, &pos, FALSE);
      }
      return std::optional<LRESULT>(0);
    });
    SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(bar, SB_VERT, &range, TRUE);
    Pump();
    ASSERT_FALSE(bridge->thumbs.empty());
    const RECT before = bridge->thumbs.back();
    const int height = before.bottom - before.top;
    ASSERT_GT(height, 0);
    RECT window{};
    GetWindowRect(bar, &window);
    const int x = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int from = window.top + before.top + height / 2, down = 80;
    bridge->thumbs.clear();
    MouseMoveTo({x, from});
    MouseDown(MouseButton::Left, {x, from});
    MouseMoveTo({x, from + down});
    MouseUp(MouseButton::Left, {x, from + down});
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_GE(bridge->thumbs.size(), 2u);
    const RECT dragged = bridge->thumbs[bridge->thumbs.size() - 2], after = bridge->thumbs.back();
    EXPECT_NEAR(dragged.top - before.top, down, 3);
    EXPECT_EQ(dragged.bottom - dragged.top, height);
    EXPECT_EQ(GetScrollPos(bar, SB_VERT) > 0, follows);
    EXPECT_TRUE(Same(after, follows ? dragged : before));
    rec.DropHandlers();
    DestroyWindow(bar);
    bridge->thumbs.clear();
  }
}

// A press on an arrow or on the track beside the thumb shows that part
// held while its owner hears the request and until the button's release,
// on a window's bar and on a scroll bar control alike.
TEST_F(Painting, APressedArrowOrTrackIsDrawnHeldUntilTheRelease) {
  using Part = ScrollBarPaint::Part;
  HWND window = rec.Create("window", WS_CHILD | WS_VISIBLE | WS_VSCROLL, top, {120, 10, 220, 260});
  HWND control = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 240, 10, 17, 250, top,
                                 nullptr, nullptr, nullptr);
  SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(window, SB_VERT, &range, TRUE);
  SetScrollInfo(control, SB_CTL, &range, TRUE);
  Pump();
  std::vector<std::pair<WORD, Part>> heard;  // each request and the part drawn held then
  rec.On(WM_VSCROLL, [&](HWND, UINT, WPARAM w, LPARAM) {
    heard.emplace_back(LOWORD(w), bridge->pressed.empty() ? Part::None : bridge->pressed.back());
    return std::optional<LRESULT>(0);
  });
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  struct Case {
    const char* name;
    int y;  // from the bar's top; negative from its bottom
    WORD code;
    Part part;
  };
  const Case cases[] = {
      {"up arrow", arrow / 2, SB_LINEUP, Part::LowArrow},
      {"track below the thumb", 120, SB_PAGEDOWN, Part::HighTrack},
      {"down arrow", -arrow / 2, SB_LINEDOWN, Part::HighArrow},
  };
  for (HWND bar : {window, control}) {
    RECT area{};
    GetWindowRect(bar, &area);
    const int x = area.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(bar == window ? "window, " : "control, ") + c.name);
      const POINT at{x, c.y >= 0 ? area.top + c.y : area.bottom + c.y};
      heard.clear();
      bridge->pressed.clear();
      MouseMoveTo(at);
      MouseDown(MouseButton::Left, at);
      MouseUp(MouseButton::Left, at);
      Pump();
      EXPECT_EQ(GetCapture(), nullptr);
      EXPECT_EQ(heard, (std::vector<std::pair<WORD, Part>>{{c.code, c.part}, {SB_ENDSCROLL, Part::None}}));
    }
  }
  rec.DropHandlers();
  DestroyWindow(control);
  DestroyWindow(window);
}

TEST_F(Painting, BeginPaintHidesTheCaret) {
  CreateCaret(a, nullptr, 2, 10);
  ShowCaret(a);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  bool hiddenDuringPaint = false;
  rec.On(WM_PAINT, [&](HWND hwnd, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    GUITHREADINFO inside{};
    inside.cbSize = sizeof inside;
    GetGUIThreadInfo(GetCurrentThreadId(), &inside);
    hiddenDuringPaint = !(inside.flags & GUI_CARETBLINKING);
    EndPaint(hwnd, &ps);
    return std::optional<LRESULT>(0);
  });
  InvalidateRect(a, nullptr, FALSE);
  Pump();
  EXPECT_TRUE(hiddenDuringPaint);
  GetGUIThreadInfo(GetCurrentThreadId(), &info);
  EXPECT_EQ(info.hwndCaret, a);
  EXPECT_TRUE(info.flags & GUI_CARETBLINKING);
  DestroyCaret();
}

}  // namespace
}  // namespace folio::win::test
