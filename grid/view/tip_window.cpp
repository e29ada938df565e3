// The tool-tip window: its states on two timers, the text asked of the
// grid, and the window placed and painted as grid/view lays the tip out.
#include "grid/view/tip_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/codepage.h"
#include "gdi/gdi.h"
#include "win/paint.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"
#include "win/timer.h"

namespace folio::grid {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;

void RegisterTipClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &CToolTip::Proc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kToolTipClass;
  registered = RegisterClassExW(&wc) != 0;
}

RECT WorkArea() {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

bool CToolTip::Create(HWND owner) {
  if (m_hwnd) return true;
  RegisterTipClass();
  m_owner = owner;
  m_hwnd = CreateWindowExW(0, kToolTipClass, u"", WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
  if (!m_hwnd) return false;
  SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_state = kIdle;
  return true;
}

void CToolTip::Destroy() {
  if (m_hwnd) {
    KillTimer(m_hwnd, kShowTimer);
    KillTimer(m_hwnd, kHideTimer);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
  if (m_font) {
    DeleteObject(m_font);
    m_font = nullptr;
  }
  m_state = kIdle;
}

void CToolTip::Move(int x, int y) {
  if (!m_hwnd || (x == m_point.x && y == m_point.y)) return;
  m_point = POINT{x, y};
  switch (m_state) {
    case kIdle:
      SetTimer(m_hwnd, kShowTimer, static_cast<UINT>(std::max(m_settings.showDelay, 0)), nullptr);
      m_state = kWaiting;
      break;
    case kWaiting:
      SetTimer(m_hwnd, kShowTimer, static_cast<UINT>(std::max(m_settings.showDelay, 0)), nullptr);
      break;
    case kShown:
      KillTimer(m_hwnd, kHideTimer);
      Hide();
      break;
  }
}

void CToolTip::Hide() {
  if (!m_hwnd) return;
  KillTimer(m_hwnd, kShowTimer);
  ShowWindow(m_hwnd, SW_HIDE);
  m_state = kIdle;
}

void CToolTip::SaveSettings() {
  m_saved = m_settings;
  m_overridden = true;
}

void CToolTip::RestoreSettings() {
  if (!m_overridden) return;
  m_settings = m_saved;
  m_overridden = false;
}

void CToolTip::ShowTip() {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (cursor.x != m_point.x || cursor.y != m_point.y || !IsWindow(m_owner)) return;
  auto request = std::make_unique<GRID_TIP_REQUEST>();
  std::memset(request.get(), 0, sizeof *request);
  request->x = cursor.x;
  request->y = cursor.y;
  SendMessageW(m_owner, WM_GRID_TIPTEXT, 0, reinterpret_cast<LPARAM>(request.get()));
  const size_t length = std::min<size_t>(static_cast<size_t>(std::max(request->length, 0)), sizeof request->text - 1);
  if (length == 0) {
    // An override asked for a showing that shows nothing: it is over too.
    RestoreSettings();
    m_state = kIdle;
    return;
  }
  m_shown = m_settings;
  const ToolTipSettings& look = m_shown;
  const std::u16string text = core::ToWide(std::string_view(request->text, length), m_codePage);
  HDC dc = GetDC(m_hwnd);
  if (m_font) DeleteObject(m_font);
  m_font = CreateTipFont(dc, request->font, look, m_codePage);
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  m_layout = LayOutTip(dc, text, request->splitAtSemicolon != 0, look, cursor, WorkArea());
  SelectObject(dc, oldFont);
  ReleaseDC(m_hwnd, dc);
  const RECT& window = m_layout.window;
  m_cursor = cursor;
  SetWindowPos(m_hwnd, HWND_TOPMOST, window.left, window.top, window.right - window.left, window.bottom - window.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_hwnd, nullptr, TRUE);
  UpdateWindow(m_hwnd);
  SetTimer(m_hwnd, kHideTimer, static_cast<UINT>(std::max(look.showTime, 0)), nullptr);
  m_state = kShown;
  RestoreSettings();
}

void CToolTip::Paint(HDC dc) {
  RECT client{};
  GetClientRect(m_hwnd, &client);
  PaintTip(dc, client, m_layout, m_font, m_shown);
}

LRESULT CALLBACK CToolTip::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tip = reinterpret_cast<CToolTip*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!tip) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      tip->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      KillTimer(hwnd, wParam);
      if (wParam == kShowTimer) tip->ShowTip();
      else if (wParam == kHideTimer) tip->Hide();
      return 0;
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      if (p.x != tip->m_point.x && p.y != tip->m_point.y) tip->Hide();
      return 0;
    }
    case WM_GRID_TIPHIDE: tip->Hide(); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace folio::grid
