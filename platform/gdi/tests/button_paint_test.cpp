// The standard button paints itself: push buttons, check boxes, radio
// buttons and group boxes in their states, on the colours their parent
// chooses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "gdi/window_dc.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/win.h"

namespace {

HBRUSH g_staticBrush = nullptr;

// A parent that paints check boxes, radio buttons and group boxes on a
// green of its own.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC && g_staticBrush) return reinterpret_cast<LRESULT>(g_staticBrush);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ButtonPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"FolioButtonPaintParent";
    RegisterClassExW(&wc);
    m_parent = CreateWindowExW(0, u"FolioButtonPaintParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    UnregisterClassW(u"FolioButtonPaintParent", nullptr);
    if (g_staticBrush) DeleteObject(g_staticBrush);
    g_staticBrush = nullptr;
  }

  HWND Button(DWORD style, const char16_t* text, RECT at = {10, 10, 110, 34}) {
    return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                           at.bottom - at.top, m_parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
  }

  // The shapes the button drew when it last painted (fills and text left out).
  static std::vector<std::string> Shapes(HWND button) {
    auto log = std::make_shared<folio::gdi::CallLog>();
    folio::gdi::SetWindowCallLog(button, log);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    folio::gdi::SetWindowCallLog(button, nullptr);
    std::vector<std::string> shapes;
    for (const auto& call : log->Calls())
      if (call.name == "DrawFrameControl" || call.name == "DrawFocusRect" || call.name == "FrameRect" ||
          call.name == "DrawEdge")
        shapes.push_back(call.name + "(" + call.args + ")");
    return shapes;
  }

  folio::com::testing::TempHome m_home;
  folio::com::testing::StaThread m_sta;
  HWND m_parent = nullptr;
};

TEST_F(ButtonPaint, EachKindDrawsItsFaceOrBoxInItsState) {
  struct Case {
    const char* name;
    DWORD style;
    UINT check;
    bool focus, disable, push;
    std::vector<std::string> shapes;
  };
  // Buttons are 100 x 24: boxes are 13 pixels, centred, at the left.
  const Case cases[] = {
      {"push", BS_PUSHBUTTON, 0, false, false, false, {"DrawFrameControl(0,0,100,24,4,0x10)"}},
      {"pushed", BS_PUSHBUTTON, 0, false, false, true, {"DrawFrameControl(0,0,100,24,4,0x210)"}},
      {"default, focused",
       BS_DEFPUSHBUTTON,
       0,
       true,
       false,
       false,
       {"FrameRect(0,0,100,24)", "DrawFrameControl(1,1,99,23,4,0x10)", "DrawFocusRect(4,4,96,20)"}},
      {"check box", BS_AUTOCHECKBOX, BST_UNCHECKED, false, false, false, {"DrawFrameControl(0,5,13,18,4,0x0)"}},
      {"checked", BS_AUTOCHECKBOX, BST_CHECKED, false, false, false, {"DrawFrameControl(0,5,13,18,4,0x400)"}},
      {"indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, false, false, false, {"DrawFrameControl(0,5,13,18,4,0x408)"}},
      {"box on the right", BS_AUTOCHECKBOX | BS_LEFTTEXT, BST_CHECKED, false, false, false,
       {"DrawFrameControl(87,5,100,18,4,0x400)"}},
      {"radio, disabled, checked", BS_AUTORADIOBUTTON, BST_CHECKED, false, true, false,
       {"DrawFrameControl(0,5,13,18,4,0x504)"}},
      {"radio, pushed", BS_RADIOBUTTON, BST_UNCHECKED, false, false, true, {"DrawFrameControl(0,5,13,18,4,0x204)"}},
      {"push-like check box, checked", BS_AUTOCHECKBOX | BS_PUSHLIKE, BST_CHECKED, false, false, false,
       {"DrawFrameControl(0,0,100,24,4,0x210)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND button = Button(c.style, u"Label");
    SendMessageW(button, BM_SETCHECK, c.check, 0);
    if (c.push) SendMessageW(button, BM_SETSTATE, TRUE, 0);
    if (c.focus) SetFocus(button);
    if (c.disable) EnableWindow(button, FALSE);
    folio::com::PumpMessages();
    EXPECT_EQ(Shapes(button), c.shapes);
    DestroyWindow(button);
  }
}

// The focus of a check box or radio button surrounds its text, not its box.
TEST_F(ButtonPaint, ABoxButtonsFocusSurroundsItsText) {
  HWND button = Button(BS_AUTORADIOBUTTON, u"Label");
  SetFocus(button);
  folio::com::PumpMessages();
  const std::vector<std::string> shapes = Shapes(button);
  ASSERT_EQ(shapes.size(), 2u);
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(shapes[1].c_str(), "DrawFocusRect(%d,%d,%d,%d)", &left, &top, &right, &bottom), 4);
  EXPECT_EQ(left, 16);  // the text starts 4 pixels after the 13-pixel circle
  EXPECT_GT(right, left + 10);
  EXPECT_LT(right, 100);
  EXPECT_GT(top, 0);
  EXPECT_LT(bottom, 24);
}

TEST_F(ButtonPaint, AGroupBoxFramesFromTheMiddleOfItsCaption) {
  HWND group = Button(BS_GROUPBOX, u"Colour", {0, 0, 120, 80});
  folio::com::PumpMessages();
  const std::vector<std::string> shapes = Shapes(group);
  ASSERT_EQ(shapes.size(), 1u);
  int top = 0;
  ASSERT_EQ(std::sscanf(shapes[0].c_str(), "DrawEdge(0,%d,120,80", &top), 1);
  EXPECT_GT(top, 2);
  EXPECT_LT(top, 12);
}

// Pixels: the parent's colour around a check box's text, the text itself,
// the white inside of the box; a push button's face in the 3D colour.
TEST_F(ButtonPaint, ButtonsShowOnTheWindowsSurface) {
  g_staticBrush = CreateSolidBrush(RGB(0, 128, 0));
  HWND check = Button(BS_AUTOCHECKBOX, u"Check", {10, 10, 110, 34});
  HWND push = Button(BS_PUSHBUTTON, u"Push", {10, 50, 110, 74});
  folio::com::PumpMessages();
  auto surface = folio::gdi::WindowSurface(m_parent);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->Pixel(105, 12), RGB(0, 128, 0));  // the parent's choice
  EXPECT_EQ(surface->Pixel(16, 22), GetSysColor(COLOR_WINDOW));  // inside the box
  int textPixels = 0;
  for (int x = 27; x < 100; ++x)
    for (int y = 12; y < 32; ++y)
      if (surface->Pixel(x, y) != RGB(0, 128, 0)) ++textPixels;
  EXPECT_GT(textPixels, 10);
  EXPECT_EQ(surface->Pixel(15, 55), GetSysColor(COLOR_3DFACE));
  DestroyWindow(check);
  DestroyWindow(push);
}

}  // namespace
