// System metrics, colours and parameters.
#include "win/metrics.h"
#include "win/sys_colors.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/hresult.h"
#include "user.h"
#include "win/send.h"

using folio::win::detail::LockUser;
using folio::win::detail::U;

int GetSystemMetrics(int nIndex) {
  // Screen-dependent values first, then the fixed table of a 96-dpi screen
  // with the classic look: 16-pixel scroll bars, 19-pixel captions and menu
  // bars (18 + the separating line), 4-pixel sizing frames, 3-pixel dialog
  // frames, 2-pixel 3D edges, 32-pixel icons and cursors.
  auto [screen, work] = folio::win::detail::Screen();
  const int cxFrame = 4, cyCaption = 19;
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top - cyCaption;
    case SM_CXMAXTRACK: return screen.cx + 2 * cxFrame + 4;
    case SM_CYMAXTRACK: return screen.cy + 2 * cxFrame + 4;
    case SM_CXMAXIMIZED: return work.right - work.left + 2 * cxFrame;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 2 * cxFrame;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION:
    case SM_CYMENU: return cyCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return cxFrame;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_ARRANGE: return 8;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
    case SM_IMMENABLED: return 1;
    case SM_DBCSENABLED: return 1;  // the default system code page (949) is a double-byte one
    case SM_CMOUSEBUTTONS: return 3;
    case SM_NETWORK: return 3;
    default: return 0;
  }
}

namespace {

// No desktop theme here: the standard colours of a Windows 7 / 10 desktop,
// the same for windows and for everything the drawing layer draws.
constexpr COLORREF kDefaultColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(51, 153, 255),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // (unused index 25)
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

constexpr int kColorCount = static_cast<int>(std::size(kDefaultColors));

// The colours as SetSysColors left them (any thread may read them).
std::atomic<COLORREF>* Colors() {
  static std::atomic<COLORREF>* colors = [] {
    auto* table = new std::atomic<COLORREF>[kColorCount];
    for (int i = 0; i < kColorCount; ++i) table[i].store(kDefaultColors[i]);
    return table;
  }();
  return colors;
}

}  // namespace

DWORD GetSysColor(int nIndex) {
  if (nIndex < 0 || nIndex >= kColorCount) return 0;
  return Colors()[nIndex].load(std::memory_order_relaxed);
}


namespace {

bool ValidWorkArea(const RECT& rc, SIZE screen) {
  return rc.left >= 0 && rc.top >= 0 && rc.right <= screen.cx && rc.bottom <= screen.cy && rc.left < rc.right &&
         rc.top < rc.bottom;
}

void BroadcastToTops(UINT msg, WPARAM wParam) {
  std::vector<HWND> tops;
  {
    auto lock = LockUser();
    if (auto* desktop = folio::win::detail::FindWindowLocked(U().desktop)) tops = desktop->children;
  }
  for (HWND top : tops) SendMessageW(top, msg, wParam, 0);
}

void BroadcastChange(UINT action) { BroadcastToTops(WM_SETTINGCHANGE, action); }

template <typename T>
BOOL Put(PVOID out, T value) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<T*>(out) = value;
  return TRUE;
}

}  // namespace

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  BOOL changed = FALSE;
  {
    auto lock = LockUser();
    auto& u = U();
    switch (uiAction) {
      case SPI_GETWORKAREA: return Put(pvParam, folio::win::detail::Screen().work);
      case SPI_SETWORKAREA: {
        auto area = folio::win::detail::Screen();
        RECT rc = pvParam ? *static_cast<RECT*>(pvParam) : RECT{0, 0, area.screen.cx, area.screen.cy};
        if (!ValidWorkArea(rc, area.screen)) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return FALSE;
        }
        area.work = rc;
        folio::win::detail::SetScreen(area);
        changed = TRUE;
        break;
      }
      case SPI_GETWHEELSCROLLLINES: return Put<UINT>(pvParam, u.wheelLines);
      case SPI_SETWHEELSCROLLLINES: u.wheelLines = uiParam; changed = TRUE; break;
      case SPI_GETWHEELSCROLLCHARS: return Put<UINT>(pvParam, u.wheelChars);
      case SPI_SETWHEELSCROLLCHARS: u.wheelChars = uiParam; changed = TRUE; break;
      case SPI_GETMOUSEHOVERTIME: return Put<UINT>(pvParam, u.hoverTime);
      case SPI_SETMOUSEHOVERTIME: u.hoverTime = std::max<UINT>(uiParam, 10); changed = TRUE; break;
      case SPI_GETMOUSEHOVERWIDTH: return Put<UINT>(pvParam, u.hoverWidth);
      case SPI_SETMOUSEHOVERWIDTH: u.hoverWidth = uiParam; changed = TRUE; break;
      case SPI_GETMOUSEHOVERHEIGHT: return Put<UINT>(pvParam, u.hoverHeight);
      case SPI_SETMOUSEHOVERHEIGHT: u.hoverHeight = uiParam; changed = TRUE; break;
      case SPI_SETDOUBLECLICKTIME: u.doubleClickTime = uiParam ? uiParam : 500; changed = TRUE; break;
      case SPI_GETCARETWIDTH: return Put<DWORD>(pvParam, 1);
      case SPI_GETKEYBOARDSPEED: return Put<DWORD>(pvParam, 31);
      case SPI_GETKEYBOARDDELAY: return Put<int>(pvParam, 1);
      case SPI_GETBEEP:
      case SPI_GETDRAGFULLWINDOWS:
      case SPI_GETFONTSMOOTHING:
      case SPI_GETGRADIENTCAPTIONS: return Put<BOOL>(pvParam, TRUE);
      case SPI_GETMENUDROPALIGNMENT:
      case SPI_GETMENUANIMATION:
      case SPI_GETCOMBOBOXANIMATION:
      case SPI_GETLISTBOXSMOOTHSCROLLING:
      case SPI_GETKEYBOARDCUES:
      case SPI_GETTOOLTIPANIMATION:
      case SPI_GETFLATMENU: return Put<BOOL>(pvParam, FALSE);
      case SPI_GETBORDER: return Put<int>(pvParam, 1);
      case SPI_GETMOUSE: {
        if (!pvParam) return Put<int>(pvParam, 0);
        int* values = static_cast<int*>(pvParam);
        values[0] = 6, values[1] = 10, values[2] = 1;
        return TRUE;
      }
      default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
  }
  if (changed && (fWinIni & SPIF_SENDCHANGE)) BroadcastChange(uiAction);
  return TRUE;
}

namespace folio::win {

void SetScreenSize(int width, int height) {
  auto lock = LockUser();
  auto& u = U();
  detail::ScreenArea area;
  area.screen = {std::max(width, 1), std::max(height, 1)};
  area.work = {0, 0, area.screen.cx, std::max(area.screen.cy - 30, 1)};
  detail::SetScreen(area);
  if (auto* desktop = detail::FindWindowLocked(u.desktop)) {
    desktop->rect = {0, 0, area.screen.cx, area.screen.cy};
    desktop->client = desktop->rect;
  }
}

}  // namespace folio::win

BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  if (cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues))) return FALSE;
  for (int i = 0; i < cElements; ++i)
    if (lpaElements[i] < 0 || lpaElements[i] >= kColorCount) return FALSE;
  for (int i = 0; i < cElements; ++i) Colors()[lpaElements[i]].store(lpaRgbValues[i] & 0xFFFFFF, std::memory_order_relaxed);
  if (cElements > 0) BroadcastToTops(WM_SYSCOLORCHANGE, 0);
  return TRUE;
}
