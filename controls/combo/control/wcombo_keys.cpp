// The combo box's keys while it is the active object: which keys open,
// move through and close its lists, which search, which the Edit mode
// swallows, and the key events.
#include "wcombo.h"
#include "win/controls.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

constexpr int kMaxEditChars = 1023;

bool IsNavigationKey(WPARAM key) {
  switch (key) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT:
    case VK_HOME: case VK_END: case VK_RETURN: case VK_ESCAPE: case VK_TAB:
      return true;
    default:
      return false;
  }
}

// The keys whose release is told to the page.
bool ReportsKeyUp(WPARAM key) {
  return key == 8 || key == 9 || key == 13 || key == 27 || (key >= 32 && key <= 40) || key == 46 ||
         (key >= 48 && key <= 57) || (key >= 65 && key <= 90) || (key >= 96 && key <= 123) ||
         (key >= 186 && key <= 192) || (key >= 219 && key <= 223) || key == 225 || key == 226;
}

bool Between(WPARAM key, WPARAM low, WPARAM high) { return key >= low && key <= high; }

// Whether the Edit mode lets the key through.
bool Allowed(EditMode mode, WPARAM key) {
  switch (mode) {
    case EditMode::Numeric: return Between(key, 48, 57) || Between(key, 96, 105);
    case EditMode::Alpha: return Between(key, 65, 90) || Between(key, 97, 122);
    case EditMode::Native:
      if (GetKeyState(VK_CONTROL) < 0) return true;
      return !(Between(key, 48, 57) || Between(key, 65, 90) || Between(key, 96, 122) || Between(key, 186, 223));
    case EditMode::Normal: return true;
  }
  return true;
}

}  // namespace

std::u16string CDravoWCombo::EditText() const {
  if (!m_combo) return {};
  std::u16string text(kMaxEditChars + 1, u'\0');
  const int got = GetWindowTextW(m_combo, text.data(), kMaxEditChars + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

bool CDravoWCombo::PreTranslateKey(MSG& msg, HRESULT& answer) {
  if (!m_combo) return false;
  const WPARAM key = msg.wParam;
  if (msg.message == WM_KEYUP && ReportsKeyUp(key)) FireEvent(event::kOnKeyUp, {core::Variant(static_cast<LONG>(key))});
  if (msg.message != WM_KEYDOWN) {
    if (m_selectAllOnClick != VARIANT_FALSE && key == VK_TAB && !IsChild(ControlWindow(), GetFocus()))
      SetFocus(m_combo);
    return false;
  }
  return IsNavigationKey(key) ? OnNavigationKey(msg, answer) : OnOtherKey(msg, answer);
}

bool CDravoWCombo::OnNavigationKey(MSG& msg, HRESULT& answer) {
  const WPARAM key = msg.wParam;
  const bool editable = EditableStyle(m_comboStyle);
  const auto fire = [&] { FireEvent(event::kOnKeyDown, {core::Variant(static_cast<LONG>(key))}); };
  // The edit field moves its caret.
  if (editable && (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END)) {
    fire();
    answer = S_FALSE;
    return true;
  }
  const int shown = ListVisible();
  if (shown) {
    SendMessageW(shown == 1 ? MainList() : SearchList(), WM_KEYDOWN, key, msg.lParam);
  } else if (editable && (key == VK_UP || key == VK_DOWN)) {
    m_mainList.m_remembered = m_searchList.m_remembered = m_index;
    ShowDropDown(nullptr);
    SendMessageW(MainList(), WM_KEYDOWN, key, msg.lParam);
  } else if (editable && key == VK_RETURN) {
    const std::u16string text = EditText();
    if (!text.empty()) ShowDropDown(&text);
    fire();
    answer = S_FALSE;
    return true;
  } else if (MainList()) {
    SendMessageW(MainList(), WM_KEYDOWN, key, msg.lParam);
  }
  fire();
  if (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) return false;
  answer = S_OK;
  return true;
}

bool CDravoWCombo::OnOtherKey(MSG& msg, HRESULT& answer) {
  const WPARAM key = msg.wParam;
  if (key == 'C' && GetKeyState(VK_CONTROL) < 0 && EditableStyle(m_comboStyle)) {
    SendMessageW(m_edit ? m_edit : m_combo, WM_COPY, 0, 0);
    answer = S_OK;
    return true;
  }
  HWND imeWindow = m_edit ? m_edit : m_combo;
  // The input method's own key passes the filter: what it stands for is
  // the input method's to say.
  if (key != VK_DELETE && key != VK_BACK && key != VK_PROCESSKEY && !Allowed(m_editMode, key)) {
    answer = S_OK;
    return true;
  }
  if (m_edit) {
    LONG style = GetWindowLongW(m_edit, GWL_STYLE) & ~static_cast<LONG>(ES_UPPERCASE | ES_LOWERCASE);
    if (m_upperCase == 1) style |= static_cast<LONG>(ES_UPPERCASE);
    else if (m_upperCase == 2) style |= static_cast<LONG>(ES_LOWERCASE);
    SetWindowLongW(m_edit, GWL_STYLE, style);
  }
  if (key == VK_PROCESSKEY && m_language == 2) {
    if (HIMC context = ImmGetContext(imeWindow)) {
      DWORD conversion = 0, sentence = 0;
      ImmGetConversionStatus(context, &conversion, &sentence);
      ImmSetConversionStatus(context, conversion & ~(IME_CMODE_NATIVE | IME_CMODE_KATAKANA), sentence);
      ImmReleaseContext(imeWindow, context);
    }
    answer = S_OK;
    return true;
  }
  FireEvent(event::kOnKeyDown, {core::Variant(static_cast<LONG>(key))});
  return false;
}

}  // namespace folio::combo
