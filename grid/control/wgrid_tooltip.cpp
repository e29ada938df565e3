// The tool-tip window: its states on two timers, the text asked of the
// grid, wrapping, placement beside the pointer on the work area, and the
// drawing.
#include "wgrid_tooltip.h"

#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "gdi/gdi.h"
#include "grid/text_split.h"
#include "wgrid.h"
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

std::vector<std::u16string> Split(const std::u16string& text, const char16_t* separators) {
  return SplitText(text, separators, u'\\', false, false, false);
}

int Extent(HDC dc, std::u16string_view text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The length of the next character (a surrogate pair is one).
size_t CharLength(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF ? 2 : 1;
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

  // The grid font, with the face and the size the settings name.
  LOGFONTW lf{};
  if (!request->font || !GetObjectW(request->font, sizeof lf, &lf)) GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  HDC dc = GetDC(m_hwnd);
  if (!look.fontName.empty()) {
    const std::u16string face = core::ToWide(look.fontName, m_codePage);
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  }
  if (look.fontSize > 0) lf.lfHeight = -MulDiv(look.fontSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
  if (m_font) DeleteObject(m_font);
  m_font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  m_lineHeight = std::max<int>(tm.tmHeight, 1);

  const int sides = look.leftMargin + look.rightMargin;
  int wrap = 0;
  if (look.width == 0) {
    wrap = AutomaticWidth(dc, text, m_lineHeight) - 1;
  } else {
    wrap = look.width;
    // Room for the margins only where a double-byte character still fits.
    if (sides + Extent(dc, u"\uAC00") + 5 < wrap) wrap -= sides;
  }
  m_lines.clear();
  for (const std::u16string& line : Split(text, u"\n")) {
    std::vector<std::u16string> parts = request->splitAtSemicolon ? Split(line, u";") : std::vector<std::u16string>{line};
    if (parts.empty()) parts.emplace_back();
    for (const std::u16string& part : parts) {
      std::u16string_view rest = part;
      while (wrap > 0 && !rest.empty() && Extent(dc, rest) + 5 > wrap) {
        // Before the character that overflows; at least one per line.
        size_t at = CharLength(rest, 0);
        while (at < rest.size() && Extent(dc, rest.substr(0, at + CharLength(rest, at))) + 5 <= wrap)
          at += CharLength(rest, at);
        m_lines.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at);
      }
      m_lines.emplace_back(rest);
    }
  }
  int widest = 0;
  for (const std::u16string& line : m_lines) widest = std::max(widest, Extent(dc, line));
  SelectObject(dc, oldFont);
  ReleaseDC(m_hwnd, dc);
  const int width = widest + 5 + sides;
  const int height = static_cast<int>(m_lines.size()) * m_lineHeight + look.topMargin + look.bottomMargin + 2;

  // At the pointer; left of it when it would pass the right edge from the
  // right half; above it when that fits, else below it from the upper half.
  const RECT work = WorkArea();
  int x = cursor.x;
  if (x + width > work.right && cursor.x > (work.left + work.right) / 2) x = cursor.x - width;
  int y = cursor.y - height;
  if (y < work.top && cursor.y < (work.top + work.bottom) / 2) y = cursor.y + 1;
  m_cursor = cursor;
  SetWindowPos(m_hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_hwnd, nullptr, TRUE);
  UpdateWindow(m_hwnd);
  SetTimer(m_hwnd, kHideTimer, static_cast<UINT>(std::max(look.showTime, 0)), nullptr);
  m_state = kShown;
  RestoreSettings();
}

int CToolTip::AutomaticWidth(HDC dc, std::u16string_view text, int lineHeight) const {
  const RECT work = WorkArea();
  const ToolTipSettings& look = m_shown;
  const long long right = work.right - m_point.x, left = m_point.x - work.left;
  const long long above = m_point.y - work.top, below = work.bottom - m_point.y;
  const long long sides = look.leftMargin + look.rightMargin;
  const long long d = right - sides, e = left - sides;
  const long long extent = Extent(dc, text);
  if (extent <= d || extent <= e) return 0;
  const int extra = right < 50 ? 100 : right < 100 ? 50 : right < 150 ? 40 : right < 200 ? 30 : 20;
  const double margins = look.topMargin + look.bottomMargin + look.leftMargin + look.rightMargin;
  const double area = static_cast<double>(lineHeight) * static_cast<double>(extent) * (1.0 + (margins + extra) / 100.0);
  const double rightAbove = static_cast<double>(right * above), belowRight = static_cast<double>(below * right);
  const double leftAbove = static_cast<double>(left * above), belowLeft = static_cast<double>(below * left);
  const bool rightSide = area < rightAbove || area < belowRight ||
                         (!(area < leftAbove) && !(area < belowLeft) && leftAbove < rightAbove && belowLeft < rightAbove);
  return static_cast<int>(std::max(rightSide ? d : e, 0LL));
}

void CToolTip::Paint(HDC dc) {
  const ToolTipSettings& look = m_shown;
  RECT client{};
  GetClientRect(m_hwnd, &client);
  HBRUSH brush = CreateSolidBrush(look.backColor);
  HPEN pen = CreatePen(PS_SOLID, 0, look.edgeColor);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, client.left, client.top, client.right, client.bottom);
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.textColor);
  for (size_t i = 0; i < m_lines.size(); ++i)
    TextOutW(dc, look.leftMargin + 2, static_cast<int>(i) * m_lineHeight + look.topMargin + 1, m_lines[i].c_str(),
             static_cast<int>(m_lines[i].size()));
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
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
