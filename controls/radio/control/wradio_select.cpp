// The chosen item: chosen by a press on a button, by the arrow keys, by a
// value (DataValue, CodeValue, a data set's cell); its events, and the
// focus that goes to its button.
#include "win/input.h"
#include "win/send.h"
#include "win/win.h"
#include "win/window.h"
#include "wradio.h"

namespace folio::radio {

// 1025 (a choice) and 1026 (a click): the item is chosen, its value goes to
// the value data set (or to the property sinks) and the event follows once
// the press is handled. A choice of the item last reported reports nothing.
void CPaxelWRadio::OnSelect(LONG n, bool click) {
  const LONG old = m_selected;
  m_selected = n;
  if (!click) {
    if (n == m_lastReported) return;
    m_lastReported = n;
  }
  if (CRadio* button = Button(old)) button->DrawCircle(false, false);
  CRadio* button = Button(n);
  if (!button) return;
  button->DrawCircle(true, false);
  if (m_bound) {
    WriteSelection();
  } else {
    FireOnChanged(dispid::kDataValue);
    FireOnChanged(dispid::kCodeValue);
  }
  if (HWND window = ControlWindow()) PostMessageW(window, click ? kRadioFireClick : kRadioFireSelChange, 0, 0);
}

void CPaxelWRadio::FocusSelected() {
  if (m_buttons.empty()) return;
  CRadio* button = Button(m_selected);
  if (!button) button = m_buttons.front().get();
  if (button->m_hWnd && IsWindow(button->m_hWnd)) {
    if (!button->m_disabled) SetFocus(button->m_hWnd);
    button->DrawCircle(button == Button(m_selected), false);
  }
  m_lastReported = -1;
}

void CPaxelWRadio::SelectByText(const core::Bstr& value) {
  if (CRadio* button = Button(m_selected)) button->DrawCircle(false, false);
  m_selected = -1;
  const std::string text = ToPage(value.view());
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i]->m_text != text) continue;
    m_selected = static_cast<LONG>(i + 1);
    m_buttons[i]->DrawCircle(true, true);
  }
}

// Also marks every button that matches as already reported, so that a
// press on it while it has the focus reports only the click.
void CPaxelWRadio::SelectByCode(const core::Bstr& value) {
  if (!m_buttons.empty()) {
    if (CRadio* button = Button(m_selected)) button->DrawCircle(false, false);
    m_selected = -1;
  }
  const std::string code = ToPage(value.view());
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    CRadio& button = *m_buttons[i];
    if (button.m_code != code) {
      button.m_notify = 1;
      continue;
    }
    button.m_notify = 0;
    m_selected = static_cast<LONG>(i + 1);
    button.DrawCircle(true, false);
  }
}

void CPaxelWRadio::MoveSelection(LONG to) {
  CRadio* target = Button(to);
  if (!target) return;
  if (target->m_hWnd) SetFocus(target->m_hWnd);
  if (CRadio* old = Button(m_selected)) old->DrawCircle(false, false);
  target->DrawCircle(true, false);
  if (HWND window = ControlWindow()) SendMessageW(window, kRadioSelect, static_cast<WPARAM>(to), 0);
}

// The arrow keys move the choice: Left and Right to the neighbour, Up to
// the first item, Down to the last. Every key but Tab stays with the
// control's window.
bool CPaxelWRadio::PreTranslateKey(MSG& msg, HRESULT& answer) {
  if (msg.message != WM_KEYDOWN || msg.wParam == VK_TAB) return false;
  const auto count = static_cast<LONG>(m_buttons.size());
  if (count > 0) {
    LONG to = 0;
    switch (msg.wParam) {
      case VK_LEFT:
        if (m_selected > 1) to = m_selected - 1;
        break;
      case VK_RIGHT:
        if (m_selected <= count - 1) to = m_selected < 1 ? 1 : m_selected + 1;
        break;
      case VK_UP:
        if (m_selected != 1) to = 1;
        break;
      case VK_DOWN:
        if (m_selected != count) to = count;
        break;
      default: break;
    }
    if (to > 0) MoveSelection(to);
  }
  answer = S_FALSE;
  return true;
}

}  // namespace folio::radio
