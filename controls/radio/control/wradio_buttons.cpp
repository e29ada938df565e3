// The item buttons: one "button" window per item, drawn by the control,
// made, moved and removed with the items; a press on one tells the control
// which item was chosen before the button takes the focus.
#include "gdi/gdi.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/win.h"
#include "win/window.h"
#include "wradio.h"

namespace folio::radio {

// ---- CRadio ------------------------------------------------------------------

CRadio::CRadio(CPaxelWRadio* owner, std::string text, std::string code)
    : m_text(std::move(text)), m_code(std::move(code)), m_owner(owner) {}

CRadio::~CRadio() { UnsubclassWindow(); }

bool CRadio::SubclassWindow(HWND hwnd) {
  if (!hwnd || m_hWnd) return false;
  m_hWnd = hwnd;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CRadio::WindowProc)));
  return m_previous != nullptr;
}

// Unforced: a procedure set over ours after the subclass stays, and the
// record is only forgotten.
void CRadio::UnsubclassWindow() {
  if (!m_hWnd) return;
  if (IsWindow(m_hWnd)) {
    if (GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CRadio::WindowProc) && m_previous)
      SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
  }
  m_hWnd = nullptr;
}

LRESULT CALLBACK CRadio::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CRadio*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->m_hWnd != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_LBUTTONDOWN) return self->OnLButtonDown(message, wParam, lParam);
  return CallWindowProcW(self->m_previous, hwnd, message, wParam, lParam);
}

// A press on a disabled item is swallowed. Otherwise the control hears of
// the choice (1025, only the first time while the button keeps the focus)
// and of the click (1026) before the button takes the press.
LRESULT CRadio::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_disabled) return 1;
  const HWND hwnd = m_hWnd;
  const WNDPROC previous = m_previous;
  const auto n = static_cast<WPARAM>(GetDlgCtrlID(hwnd));
  HWND parent = GetParent(hwnd);
  const bool focused = GetFocus() == hwnd;
  const bool report = !focused || m_notify == 1;
  if (report) SendMessageW(parent, kRadioSelect, n, 0);
  SendMessageW(parent, kRadioClick, n, 0);
  // What the control did may have made its buttons again: this record and
  // its window are then gone.
  if (!IsWindow(hwnd)) return 0;
  if (focused && report) m_notify = 0;
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

void CRadio::DrawCircle(bool checked, bool label) {
  if (!m_hWnd) return;
  HDC dc = GetDC(m_hWnd);
  if (!dc) return;
  RECT circle = m_rcCircle;
  DrawFrameControl(dc, &circle, DFC_BUTTON,
                   DFCS_BUTTONRADIO | (checked ? DFCS_CHECKED : 0) | (m_disabled ? DFCS_INACTIVE : 0));
  if (label) {
    InvalidateRect(m_hWnd, &m_rcText, TRUE);
    HGDIOBJ oldFont = m_owner->Font() ? SelectObject(dc, m_owner->Font()) : nullptr;
    const std::u16string text = m_owner->FromPage(m_text);
    RECT rect = m_rcText;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER);
    if (oldFont) SelectObject(dc, oldFont);
  }
  ReleaseDC(m_hWnd, dc);
}

// ---- The control's buttons -----------------------------------------------------

CRadio* CPaxelWRadio::Button(LONG n) const {
  if (n < 1 || n > static_cast<LONG>(m_buttons.size())) return nullptr;
  return m_buttons[static_cast<size_t>(n - 1)].get();
}

int CPaxelWRadio::MeasureItem(HDC dc, const std::string& text, int previous) const {
  const std::u16string wide = FromPage(text);
  SIZE size{};
  if (!GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size)) return previous;
  return size.cx + kItemMargin;
}

void CPaxelWRadio::CreateButtons() {
  HWND window = ControlWindow();
  if (m_cols == 0 || !window || !m_layout) return;
  DestroyButtons();
  HDC dc = GetDC(window);
  HGDIOBJ oldFont = dc && ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  const bool pack = m_autoMargin != VARIANT_FALSE;
  int width = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const CBuffer& item = *m_items[i];
    if (pack && dc) width = MeasureItem(dc, item.Text(), width);
    const RECT rect = m_layout->GetItemRect(static_cast<int>(i), width, pack);
    const std::u16string title = FromPage(item.Text());
    HWND hwnd = CreateWindowExW(0, u"button", title.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, window,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(i + 1)), nullptr, nullptr);
    if (!hwnd) continue;
    auto button = std::make_unique<CRadio>(this, item.Text(), item.Code());
    button->SubclassWindow(hwnd);
    button->m_disabled = item.Disabled() ? 1 : 0;
    m_buttons.push_back(std::move(button));
  }
  if (oldFont) SelectObject(dc, oldFont);
  if (dc) ReleaseDC(window, dc);
}

void CPaxelWRadio::DestroyButtons() {
  // The array is emptied first: a window that goes may still send to the
  // control.
  std::vector<std::unique_ptr<CRadio>> buttons;
  buttons.swap(m_buttons);
  for (auto& button : buttons) {
    HWND hwnd = button->m_hWnd;
    button->UnsubclassWindow();
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  }
}

// Without a font the items are not measured: packed items are then as wide
// as their circle's margin.
void CPaxelWRadio::MoveButtons() {
  HWND window = ControlWindow();
  if (!window || !m_layout) return;
  HDC dc = ControlFont() ? GetDC(window) : nullptr;
  HGDIOBJ oldFont = dc ? SelectObject(dc, ControlFont()) : nullptr;
  const bool pack = m_autoMargin != VARIANT_FALSE;
  int width = kItemMargin;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    CRadio& button = *m_buttons[i];
    if (pack && dc) width = MeasureItem(dc, button.m_text, width);
    const RECT rect = m_layout->GetItemRect(static_cast<int>(i), width, pack);
    MoveWindow(button.m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  }
  if (oldFont) SelectObject(dc, oldFont);
  if (dc) ReleaseDC(window, dc);
}

void CPaxelWRadio::ClearAll() {
  m_items.clear();
  DestroyButtons();
  m_layout.reset();
}

}  // namespace folio::radio
