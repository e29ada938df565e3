// Owner-drawn buttons ask their parent to draw them: the whole button when
// it paints, its pushed look and its focus as they change, with the states
// it is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "gdi/gdi.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/win.h"

namespace {

std::vector<std::string> g_draws;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    std::string entry = std::to_string(dis->CtlID) + (dis->CtlType == ODT_BUTTON ? " button" : " other");
    entry += dis->itemAction == ODA_DRAWENTIRE ? " entire" : dis->itemAction == ODA_SELECT ? " select" : " focus";
    if (dis->itemState & ODS_SELECTED) entry += " selected";
    if (dis->itemState & ODS_FOCUS) entry += " focus";
    if (dis->itemState & ODS_DISABLED) entry += " disabled";
    if (!dis->hDC || dis->rcItem.right != 80 || dis->rcItem.bottom != 20) entry += " bad";
    g_draws.push_back(entry);
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(OwnerDrawnButton, TheParentDrawsTheWholeButtonAndEachChange) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = u"FolioOwnerDrawHolder";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"FolioOwnerDrawHolder", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 20, owner,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
  folio::com::PumpMessages();
  EXPECT_EQ(g_draws, (std::vector<std::string>{"7 button entire"}));

  g_draws.clear();
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  SendMessageW(button, BM_SETSTATE, TRUE, 0);  // no change: nothing drawn
  SetFocus(owner);
  EXPECT_EQ(g_draws, (std::vector<std::string>{"7 button focus focus", "7 button select selected focus",
                                               "7 button select focus", "7 button select selected focus",
                                               "7 button select", "7 button focus"}));

  g_draws.clear();
  EnableWindow(button, FALSE);
  folio::com::PumpMessages();
  EXPECT_EQ(g_draws, (std::vector<std::string>{"7 button entire disabled"}));
  DestroyWindow(owner);
  UnregisterClassW(u"FolioOwnerDrawHolder", nullptr);
}

}  // namespace
