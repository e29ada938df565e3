// The static control paints itself (text, pictures, rectangles, frames and
// etched lines, on the colours its parent chooses) and windows show their
// borders and edges, on the surface of their top-level window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "core/wtext.h"
#include "gdi/call_log.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/syscolor.h"
#include "gdi/window_dc.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/resource.h"
#include "win/win.h"

namespace {

constexpr COLORREF kParentBack = RGB(0, 0, 128);
constexpr COLORREF kStaticBack = RGB(0, 128, 0);
constexpr COLORREF kText = RGB(255, 0, 0);

struct ParentSeen {
  bool answerColours = true;
  int colourRequests = 0;
  std::vector<int> notifications;  // STN_ codes
  int clicks = 0;                  // clicks that reached the parent itself
};
ParentSeen* g_seen = nullptr;
HBRUSH g_staticBrush = nullptr;

// A dark blue parent that shows its statics on green with red text.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
      ++g_seen->colourRequests;
      if (!g_seen->answerColours) break;
      SetTextColor(reinterpret_cast<HDC>(wParam), kText);
      SetBkColor(reinterpret_cast<HDC>(wParam), kStaticBack);
      return reinterpret_cast<LRESULT>(g_staticBrush);
    case WM_COMMAND: g_seen->notifications.push_back(HIWORD(wParam)); return 0;
    case WM_LBUTTONDOWN: ++g_seen->clicks; return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A part of a control in its window coordinates.
struct Area {
  int left, top, right, bottom;
};
// The colour one pixel of a control must have.
struct Probe {
  int x, y;
  COLORREF color;
};

class StaticPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = &m_seen;
    g_staticBrush = CreateSolidBrush(kStaticBack);
    m_parentBrush = CreateSolidBrush(kParentBack);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = m_parentBrush;
    wc.lpszClassName = u"FolioStaticPaintParent";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"FolioFramedChild";
    RegisterClassExW(&wc);
    m_parent = CreateWindowExW(0, u"FolioStaticPaintParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    UnregisterClassW(u"FolioStaticPaintParent", nullptr);
    UnregisterClassW(u"FolioFramedChild", nullptr);
    DeleteObject(g_staticBrush);
    DeleteObject(m_parentBrush);
    g_staticBrush = nullptr;
    g_seen = nullptr;
  }

  HWND Static(DWORD style, const char16_t* text, int width = 120, int height = 40) {
    return CreateWindowExW(0, u"Static", text, WS_CHILD | WS_VISIBLE | style, kX, kY, width, height, m_parent,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
  }

  // The parent's surface at a point of the control's window (the control
  // sits at kX, kY in the parent).
  COLORREF At(int x, int y) {
    folio::com::PumpMessages();
    auto surface = folio::gdi::WindowSurface(m_parent);
    return surface ? surface->Pixel(kX + x, kY + y) : CLR_INVALID;
  }
  // How many pixels of an area are neither of the backgrounds.
  int Ink(const Area& a) {
    folio::com::PumpMessages();
    auto surface = folio::gdi::WindowSurface(m_parent);
    int ink = 0;
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) {
        const COLORREF c = surface->Pixel(kX + x, kY + y);
        if (c != kStaticBack && c != kParentBack && c != GetSysColor(COLOR_3DFACE)) ++ink;
      }
    return ink;
  }
  // Whether some pixel of an area is near a colour (text is smoothed).
  bool Shows(const Area& a, COLORREF color) {
    folio::com::PumpMessages();
    auto surface = folio::gdi::WindowSurface(m_parent);
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) {
        const COLORREF c = surface->Pixel(kX + x, kY + y);
        if (std::abs(GetRValue(c) - GetRValue(color)) < 40 && std::abs(GetGValue(c) - GetGValue(color)) < 40 &&
            std::abs(GetBValue(c) - GetBValue(color)) < 40)
          return true;
      }
    return false;
  }
  // The lines DrawText laid out when the control last painted.
  static std::string DrawnLines(HWND control) {
    auto log = std::make_shared<folio::gdi::CallLog>();
    folio::gdi::SetWindowCallLog(control, log);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    folio::gdi::SetWindowCallLog(control, nullptr);
    for (const auto& call : log->Calls())
      if (call.name == "DrawText") {
        const size_t at = call.attributes.find("lines=\"");
        return call.attributes.substr(at + 7, call.attributes.find('"', at + 7) - at - 7);
      }
    return "(none)";
  }

  static constexpr int kX = 20, kY = 30;
  folio::com::testing::TempHome m_home;
  folio::com::testing::StaThread m_sta;
  ParentSeen m_seen;
  HBRUSH m_parentBrush = nullptr;
  HWND m_parent = nullptr;
};

TEST_F(StaticPaint, TextLandsWhereItsKindPutsIt) {
  struct Case {
    const char* name;
    DWORD style;
    const char16_t* text;
    std::vector<Area> inked, clean;
  };
  // The controls are 120 x 40; "Label" is far narrower than 40 pixels and a
  // line far lower than 20.
  const Case cases[] = {
      {"left", SS_LEFT, u"Label", {{0, 0, 40, 20}}, {{60, 0, 120, 40}, {0, 20, 120, 40}}},
      {"right", SS_RIGHT, u"Label", {{80, 0, 120, 20}}, {{0, 0, 60, 40}}},
      {"centre", SS_CENTER, u"Label", {{40, 0, 80, 20}}, {{0, 0, 30, 40}, {90, 0, 120, 40}}},
      {"centred on its one line", SS_LEFT | SS_CENTERIMAGE, u"Label", {{0, 10, 40, 30}}, {{0, 0, 120, 6}}},
      {"simple", SS_SIMPLE, u"Label", {{0, 0, 40, 20}}, {{60, 0, 120, 40}}},
      {"wrapped", SS_LEFT, u"word word word word word word", {{0, 0, 120, 18}, {0, 18, 120, 40}}, {}},
      {"not wrapped", SS_LEFTNOWORDWRAP, u"word word word word word word", {{0, 0, 120, 18}}, {{0, 22, 120, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND label = Static(c.style, c.text);
    for (const Area& a : c.inked) EXPECT_GT(Ink(a), 5) << a.left << "," << a.top;
    for (const Area& a : c.clean) EXPECT_EQ(Ink(a), 0) << a.left << "," << a.top;
    EXPECT_EQ(At(118, 38), kStaticBack);  // the parent's brush fills the whole control
    DestroyWindow(label);
  }
}

TEST_F(StaticPaint, AmpersandsMarkTheNextCharacterUnlessTheStyleSaysNot) {
  struct Case {
    DWORD style;
    const char16_t* text;
    int width;
    const char* lines;
  };
  const Case cases[] = {
      {SS_LEFT, u"&Name", 120, "Name"},
      {SS_LEFT | SS_NOPREFIX, u"&Name", 120, "&Name"},
      {SS_LEFT, u"Fish && Chips", 200, "Fish & Chips"},
      {SS_LEFTNOWORDWRAP | SS_NOPREFIX, u"a&&b", 120, "a&&b"},
      {SS_LEFT, u"one two", 10, "one|two"},
  };
  for (const Case& c : cases) {
    HWND label = Static(c.style, c.text, c.width);
    folio::com::PumpMessages();
    EXPECT_EQ(DrawnLines(label), c.lines) << folio::core::Utf16ToUtf8(c.text);
    DestroyWindow(label);
  }
}

TEST_F(StaticPaint, ColoursComeFromTheParentTextGreysWhenDisabled) {
  struct Case {
    const char* name;
    bool answer, enabled;
    COLORREF back, text;
  };
  const Case cases[] = {
      {"the parent's colours", true, true, kStaticBack, kText},
      {"disabled", true, false, kStaticBack, GetSysColor(COLOR_GRAYTEXT)},
      {"the parent leaves them", false, true, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_WINDOWTEXT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_seen.answerColours = c.answer;
    HWND label = Static(SS_LEFT, u"WWWW");
    if (!c.enabled) EnableWindow(label, FALSE);
    EXPECT_EQ(At(100, 30), c.back);
    EXPECT_TRUE(Shows({0, 0, 60, 20}, c.text));
    if (c.text != kText) EXPECT_FALSE(Shows({0, 0, 60, 20}, kText));
    DestroyWindow(label);
  }
}

TEST_F(StaticPaint, RectanglesFramesAndEtchedLinesDrawInTheSystemColours) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<Probe> probes;
  };
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_3DSHADOW),
                 light = GetSysColor(COLOR_3DHILIGHT);
  // The controls are 120 x 40; what a frame leaves shows the parent.
  const Case cases[] = {
      {"black rectangle", SS_BLACKRECT, {{0, 0, dark}, {60, 20, dark}, {119, 39, dark}}},
      {"grey rectangle", SS_GRAYRECT, {{60, 20, shadow}}},
      {"white rectangle", SS_WHITERECT, {{60, 20, light}}},
      {"black frame", SS_BLACKFRAME, {{0, 0, dark}, {119, 39, dark}, {60, 20, kParentBack}, {1, 1, kParentBack}}},
      {"grey frame", SS_GRAYFRAME, {{60, 0, shadow}, {0, 20, shadow}, {60, 20, kParentBack}}},
      {"white frame", SS_WHITEFRAME, {{119, 20, light}, {60, 20, kParentBack}}},
      {"etched line", SS_ETCHEDHORZ, {{60, 0, shadow}, {60, 1, light}, {60, 20, kParentBack}, {60, 39, kParentBack}}},
      {"etched upright line", SS_ETCHEDVERT, {{0, 20, shadow}, {1, 20, light}, {60, 20, kParentBack}}},
      {"etched frame", SS_ETCHEDFRAME, {{60, 0, shadow}, {60, 1, light}, {119, 20, light}, {60, 20, kParentBack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_seen.colourRequests = 0;
    HWND shape = Static(c.style, u"ignored");
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_EQ(m_seen.colourRequests, 0);  // they do not ask the parent
    DestroyWindow(shape);
  }
}

// A colour bitmap: red on the left, yellow on the right.
HBITMAP TwoColourBitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ was = SelectObject(dc, bitmap);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), yellow = CreateSolidBrush(RGB(255, 255, 0));
  RECT left{0, 0, width / 2, height}, right{width / 2, 0, width, height};
  FillRect(dc, &left, red);
  FillRect(dc, &right, yellow);
  DeleteObject(red);
  DeleteObject(yellow);
  SelectObject(dc, was);
  DeleteDC(dc);
  return bitmap;
}

TEST_F(StaticPaint, PicturesShowAtTheirSizeCentredOrStretched) {
  struct Case {
    const char* name;
    DWORD style;
    bool icon;
    SIZE size;  // the control's client size afterwards
    std::vector<Probe> probes;
  };
  constexpr COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
  // The pictures are 16 x 12 (the icon's mask lets all of it show); the
  // controls start 60 x 40.
  const Case cases[] = {
      {"bitmap", SS_BITMAP, false, {16, 12}, {{0, 0, red}, {15, 11, yellow}}},
      {"bitmap, centred", SS_BITMAP | SS_CENTERIMAGE, false, {60, 40},
       {{22, 14, red}, {37, 25, yellow}, {1, 1, red}, {58, 38, red}}},  // the margin takes the corner's colour
      {"bitmap, stretched", SS_BITMAP | SS_REALSIZECONTROL, false, {60, 40}, {{2, 38, red}, {58, 2, yellow}}},
      {"icon", SS_ICON, true, {16, 12}, {{0, 0, red}, {15, 11, yellow}}},
      {"icon, centred", SS_ICON | SS_CENTERIMAGE, true, {60, 40}, {{22, 14, red}, {37, 25, yellow}, {1, 1, kStaticBack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND picture = Static(c.style, u"", 60, 40);
    HBITMAP bitmap = TwoColourBitmap(16, 12);
    HBITMAP mask = CreateBitmap(16, 12, 1, 1, nullptr);  // all clear: the colours show
    HICON icon = nullptr;
    if (c.icon) {
      ICONINFO info{TRUE, 0, 0, mask, bitmap};
      icon = CreateIconIndirect(&info);
      ASSERT_TRUE(icon);
      // A bitmap is not what an icon static shows.
      EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
      SendMessageW(picture, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
      EXPECT_EQ(SendMessageW(picture, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
    } else {
      EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(bitmap)), 0);
      SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
      EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
    }
    RECT client{};
    GetClientRect(picture, &client);
    EXPECT_EQ(client.right, c.size.cx);
    EXPECT_EQ(client.bottom, c.size.cy);
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.color) << p.x << "," << p.y;
    DestroyWindow(picture);
    if (icon) DestroyIcon(icon);
    DeleteObject(bitmap);
    DeleteObject(mask);
  }
}

TEST_F(StaticPaint, NewTextAndFontShowAtOnce) {
  HWND label = Static(SS_LEFT, u"A");
  EXPECT_EQ(Ink({40, 0, 120, 40}), 0);
  SetWindowTextW(label, u"A longer one");
  EXPECT_GT(Ink({40, 0, 120, 20}), 5);
  // A font twice as tall reaches further down.
  EXPECT_EQ(Ink({0, 22, 120, 40}), 0);
  HFONT big = CreateFontW(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"");
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_GT(Ink({0, 22, 120, 40}), 5);
  DestroyWindow(label);
  DeleteObject(big);
}

TEST_F(StaticPaint, OnlyANotifyingStaticTakesClicks) {
  HWND quiet = Static(SS_LEFT, u"quiet");
  POINT pt{5, 5};
  ClientToScreen(quiet, &pt);
  folio::win::MouseClick(folio::win::MouseButton::Left, pt);
  folio::com::PumpMessages();
  EXPECT_EQ(m_seen.clicks, 1);  // the click went through to the parent
  EXPECT_TRUE(m_seen.notifications.empty());
  DestroyWindow(quiet);

  HWND swatch = Static(SS_NOTIFY, u"");
  folio::win::MouseClick(folio::win::MouseButton::Left, pt);
  folio::com::PumpMessages();
  EXPECT_EQ(m_seen.clicks, 1);
  EXPECT_EQ(m_seen.notifications, std::vector<int>{STN_CLICKED});
  EnableWindow(swatch, FALSE);
  EXPECT_EQ(m_seen.notifications, (std::vector<int>{STN_CLICKED, STN_DISABLE}));
  DestroyWindow(swatch);
}

TEST_F(StaticPaint, WindowsShowTheirBordersAndEdges) {
  struct EdgeProbe {
    int x, y;
    int color;  // a system colour, or -1: the child's white client area
  };
  struct Case {
    const char* name;
    DWORD style, exStyle;
    std::vector<EdgeProbe> probes;
  };
  // The children are 60 x 40; dialog frames are 3 pixels, sizing frames
  // 4, client edges 2 and static edges 1.
  const Case cases[] = {
      {"border", WS_BORDER, 0, {{0, 0, COLOR_WINDOWFRAME}, {59, 39, COLOR_WINDOWFRAME}, {1, 1, -1}}},
      {"client edge", 0, WS_EX_CLIENTEDGE,
       {{0, 0, COLOR_3DSHADOW}, {1, 1, COLOR_3DDKSHADOW}, {59, 39, COLOR_3DHILIGHT}, {58, 38, COLOR_3DLIGHT}, {2, 2, -1}}},
      {"static edge", 0, WS_EX_STATICEDGE, {{0, 0, COLOR_3DSHADOW}, {59, 39, COLOR_3DHILIGHT}, {1, 1, -1}}},
      {"sunken static", SS_SUNKEN, 0, {}},  // made below, as a static
      {"dialog frame", WS_DLGFRAME, 0,
       {{0, 0, COLOR_3DLIGHT}, {1, 1, COLOR_3DHILIGHT}, {2, 2, COLOR_3DFACE}, {59, 39, COLOR_3DDKSHADOW},
        {58, 38, COLOR_3DSHADOW}, {3, 3, -1}}},
      {"border and client edge", WS_BORDER, WS_EX_CLIENTEDGE,
       {{0, 0, COLOR_WINDOWFRAME}, {1, 1, COLOR_3DSHADOW}, {2, 2, COLOR_3DDKSHADOW}, {3, 3, -1}}},
      {"none", 0, 0, {{0, 0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool isStatic = c.style == SS_SUNKEN;
    HWND child = CreateWindowExW(c.exStyle, isStatic ? u"Static" : u"FolioFramedChild", u"",
                                 WS_CHILD | WS_VISIBLE | c.style, kX, kY, 60, 40, m_parent, nullptr, nullptr, nullptr);
    std::vector<EdgeProbe> probes = c.probes;
    if (isStatic) {
      EXPECT_TRUE(GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_STATICEDGE);
      probes = {{0, 0, COLOR_3DSHADOW}, {59, 39, COLOR_3DHILIGHT}};
    }
    for (const EdgeProbe& p : probes)
      EXPECT_EQ(At(p.x, p.y), p.color < 0 ? RGB(255, 255, 255) : GetSysColor(p.color)) << p.x << "," << p.y;
    DestroyWindow(child);
    folio::com::PumpMessages();  // the parent shows again where the child was
  }
}

// A captioned window: the bar shades from the caption colour, a line of
// the 3D face colour parts it from the client area, the title is written on
// its left and the close button sits on its right. The bar is drawn in the
// inactive colours until the window hears it is active (WM_NCACTIVATE), and
// again once it hears it no longer is.
TEST_F(StaticPaint, ACaptionBarShowsItsTitleItsCloseButtonAndWhetherItIsActive) {
  HWND child = CreateWindowExW(0, u"FolioFramedChild", u"Title", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, kX,
                               kY, 160, 80, m_parent, nullptr, nullptr, nullptr);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  const Area title{frame, frame, frame + 50, frame + caption - 1};
  EXPECT_EQ(At(frame, frame + 1), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_TRUE(Shows(title, GetSysColor(COLOR_INACTIVECAPTIONTEXT)));
  SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(At(frame, frame + 1), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(At(frame + 40, frame + caption - 1), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(At(frame + 1, frame + caption), RGB(255, 255, 255));  // the client area
  EXPECT_TRUE(Shows(title, GetSysColor(COLOR_CAPTIONTEXT)));
  // The close button: a raised face with its cross, inside the bar's right end.
  const Area close{160 - frame - caption, frame + 2, 160 - frame - 2, frame + caption - 3};
  EXPECT_TRUE(Shows(close, GetSysColor(COLOR_3DFACE)));
  EXPECT_TRUE(Shows(close, GetSysColor(COLOR_BTNTEXT)));
  EXPECT_FALSE(Shows({60, frame, 100, frame + caption - 1}, GetSysColor(COLOR_3DFACE)));
  SendMessageW(child, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(At(frame, frame + 1), GetSysColor(COLOR_INACTIVECAPTION));
  DestroyWindow(child);
}

// A window shown without being drawn (a headless browser's frame) keeps its
// caption undrawn when it is activated: nothing lands on the surface until
// the frame is painted, and then it shows the state of that moment.
TEST_F(StaticPaint, ACaptionShownWithoutDrawingIsDrawnOnlyWhenPainted) {
  HWND child = CreateWindowExW(0, u"FolioFramedChild", u"Title", WS_CHILD | WS_CAPTION | WS_SYSMENU, kX, kY, 160, 80,
                               m_parent, nullptr, nullptr, nullptr);
  SetWindowPos(child, nullptr, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  ASSERT_EQ(At(frame, frame + 1), kParentBack);
  SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(At(frame, frame + 1), kParentBack);
  SendMessageW(child, WM_NCACTIVATE, FALSE, 0);
  SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(At(frame, frame + 1), kParentBack);

  RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(At(frame, frame + 1), GetSysColor(COLOR_ACTIVECAPTION));
  // Drawn once, it follows the activation as any frame does.
  SendMessageW(child, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(At(frame, frame + 1), GetSysColor(COLOR_INACTIVECAPTION));
  DestroyWindow(child);
}

}  // namespace
