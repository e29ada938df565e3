// The mask edit's editing through its edit child: characters, keys,
// clicks, the clipboard, undo, the caret, the change handling of general
// mode, and what happens when the focus comes and goes.
#include <algorithm>

#include "core/codepage.h"
#include "core/variant.h"
#include "gdi/gdi.h"
#include "win/caret.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/win.h"
#include "win/window.h"
#include "wmaskedit.h"

namespace folio::maskedit {

namespace {

core::Variant ShortArg(int value) {
  core::Variant v;
  v.vt = VT_I2;
  v.iVal = static_cast<SHORT>(value);
  return v;
}

bool KeyUpReported(WPARAM key) {
  return key == 8 || key == 9 || key == 13 || key == 27 || (key >= 32 && key <= 40) || key == 46 ||
         (key >= 48 && key <= 57) || (key >= 65 && key <= 90) || (key >= 96 && key <= 123) ||
         (key >= 186 && key <= 192) || (key >= 219 && key <= 223) || key == 225 || key == 226;
}

}  // namespace

// ---- Window text and positions -----------------------------------------------------

std::u16string CPaxelWMaskEdit::WindowText() const {
  if (!m_edit) return {};
  const int length = GetWindowTextLengthW(m_edit);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(m_edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

std::string CPaxelWMaskEdit::WindowTextNarrow() const { return m_engine.Narrow(WindowText(), kMaxText); }

int CPaxelWMaskEdit::ByteOfWide(int wide) const {
  const std::u16string text = m_engine.Widen(m_engine.Display());
  if (wide <= 0) return 0;
  if (static_cast<size_t>(wide) >= text.size())
    return static_cast<int>(m_engine.Display().size()) + (wide - static_cast<int>(text.size()));
  return static_cast<int>(core::ToNarrow(std::u16string_view(text).substr(0, wide), m_engine.CodePage()).size());
}

int CPaxelWMaskEdit::WideOfByte(int byte) const {
  const std::string& display = m_engine.Display();
  if (byte <= 0) return 0;
  if (static_cast<size_t>(byte) >= display.size())
    return static_cast<int>(m_engine.Widen(display).size()) + (byte - static_cast<int>(display.size()));
  const size_t cut = core::CutToBytes(display, static_cast<size_t>(byte), m_engine.CodePage());
  return static_cast<int>(m_engine.Widen(std::string_view(display).substr(0, cut)).size());
}

void CPaxelWMaskEdit::ReadSelection() {
  if (!m_edit) return;
  DWORD start = 0, end = 0;
  SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  m_engine.selStart = ByteOfWide(static_cast<int>(start));
  m_engine.selEnd = ByteOfWide(static_cast<int>(end));
}

void CPaxelWMaskEdit::WriteSelection(int start, int end) {
  m_engine.selStart = start;
  m_engine.selEnd = end;
  if (m_edit) SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(WideOfByte(start)), WideOfByte(end));
}

void CPaxelWMaskEdit::ShowDisplay() {
  if (!m_edit) return;
  SetWindowTextW(m_edit, m_engine.Widen(m_engine.Display()).c_str());
}

void CPaxelWMaskEdit::NotifyChange() {
  if (RequestEdit(dispid::kText)) Changed(dispid::kText);
}

short CPaxelWMaskEdit::KeyState() const {
  return static_cast<short>((GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0));
}

void CPaxelWMaskEdit::FireKey(DISPID event, WPARAM key) {
  FireEvent(event, {ShortArg(static_cast<int>(key)), ShortArg(KeyState())});
}

bool CPaxelWMaskEdit::IsImeNative() {
  if (!m_edit) return false;
  HIMC context = ImmGetContext(m_edit);
  if (!context) return false;
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  ImmReleaseContext(m_edit, context);
  return conversion & IME_CMODE_NATIVE;
}

void CPaxelWMaskEdit::SetImeNative(bool on) {
  if (!m_edit) return;
  HIMC context = ImmGetContext(m_edit);
  if (!context) return;
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  conversion = on ? (conversion | IME_CMODE_NATIVE) : (conversion & ~IME_CMODE_NATIVE);
  ImmSetConversionStatus(context, conversion, sentence);
  ImmReleaseContext(m_edit, context);
}

// ---- The caret ---------------------------------------------------------------------------------

void CPaxelWMaskEdit::UpdateCaret() {
  m_engine.PlaceCaret();
  if (!m_edit || GetFocus() != m_edit) return;
  const int at = m_engine.dispCaret;
  WriteSelection(at, at);
  // Over a display byte the caret covers that character; at the end it is
  // one pixel wide.
  HDC dc = GetDC(m_edit);
  HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int width = 1;
  const std::u16string shown = m_engine.Widen(m_engine.Display());
  const int wide = WideOfByte(at);
  if (static_cast<size_t>(wide) < shown.size()) {
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str() + wide, 1, &size);
    width = std::max<int>(1, size.cx);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(m_edit, dc);
  CreateCaret(m_edit, nullptr, width, std::max<int>(1, metrics.tmHeight - 1));
  const LRESULT position = SendMessageW(m_edit, EM_POSFROMCHAR, static_cast<WPARAM>(wide), 0);
  if (position != -1) SetCaretPos(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
  if (!m_readOnly) ShowCaret(m_edit);
}

// ---- Characters ---------------------------------------------------------------------------------

void CPaxelWMaskEdit::OnChar(WCHAR ch, int repeat) {
  // A shortcut's command drops the control character its keys make when
  // they are translated too (Ctrl+V's 0x16); a character typed after it
  // is the user's and stays.
  if (m_swallow) {
    m_swallow = false;
    if (ch < 0x20) return;
  }
  if (m_engine.generalEdit) {
    CallEdit(WM_CHAR, ch, 1);
    FireEvent(event::kOnChar, {ShortArg(ch)});
    NotifyChange();
    return;
  }
  if (m_readOnly || repeat == 0) return;
  const std::string bytes = core::ToNarrow(std::u16string_view(&ch, 1), m_engine.CodePage());
  for (int r = 0; r < repeat; ++r) {
    if (ch == 8 || ch == 10 || ch == 13 || ch == 27) continue;
    FireEvent(event::kOnChar, {ShortArg(ch)});
    bool entered = false;
    for (char b : bytes) {
      ReadSelection();
      if (!m_engine.EnterChar(b)) continue;
      entered = true;
      ShowDisplay();
      if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric)
        WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
      else
        UpdateCaret();
    }
    if (entered) NotifyChange();
  }
}

// ---- Keys ----------------------------------------------------------------------------------------

void CPaxelWMaskEdit::OnKeyDown(WPARAM key) {
  const bool extend = GetKeyState(VK_SHIFT) < 0;
  if (m_engine.generalEdit) {
    CallEdit(WM_KEYDOWN, key, 1);
    FireKey(event::kOnKeyDown, key);
    return;
  }
  if (IsImeNative()) {
    SetImeNative(false);
    m_imeSwitched = true;
  }
  ReadSelection();
  if (m_readOnly) return;
  const bool numeric = m_engine.CurrentMode() == MaskEngine::Mode::Numeric;
  auto follow = [&] {
    if (numeric)
      m_engine.BuildNumericDisplay();
    else
      m_engine.dispCaret = m_engine.DisplayPosOf(m_engine.dataCaret);
  };
  const int valueLength = static_cast<int>(m_engine.Value().size());
  const int displayLength = static_cast<int>(m_engine.Display().size());
  const int maskLength = static_cast<int>(m_engine.Mask().size());
  bool moves = true;
  switch (key) {
    case VK_BACK:
      m_engine.KeyBackspace();
      ShowDisplay();
      NotifyChange();
      break;
    case VK_DELETE:
      m_engine.KeyDelete();
      ShowDisplay();
      NotifyChange();
      break;
    case VK_END:
      m_engine.dataCaret = valueLength;
      follow();
      if (extend) {
        m_engine.selStart = std::min(m_engine.selStart, m_engine.selEnd);
        m_engine.selEnd = displayLength;
        if (!numeric && m_engine.selStart < maskLength) HideCaret(m_edit);
      }
      break;
    case VK_HOME:
      m_engine.dataCaret = 0;
      follow();
      if (extend) {
        m_engine.selEnd = std::max(m_engine.selStart, m_engine.selEnd);
        m_engine.selStart = 0;
      }
      break;
    case VK_LEFT:
    case VK_UP:
      if (m_engine.selStart > 0) {
        m_engine.dataCaret = std::max(0, m_engine.dataCaret - 1);
        follow();
      }
      if (extend) {
        if (m_engine.selEnd > 0 && m_engine.selStart > 0) --m_engine.selStart;
        if (!numeric) HideCaret(m_edit);
      }
      break;
    case VK_RIGHT:
    case VK_DOWN:
      m_engine.dataCaret = std::min(valueLength, m_engine.dataCaret + 1);
      follow();
      if (extend) {
        if (m_engine.selEnd < displayLength) ++m_engine.selEnd;
        if (!numeric && m_engine.selStart < maskLength) HideCaret(m_edit);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      break;
    default:
      moves = false;
      break;
  }
  if (moves) {
    if (extend) {
      WriteSelection(m_engine.selStart, m_engine.selEnd);
    } else if (numeric) {
      WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
    } else {
      UpdateCaret();
    }
  }
  FireKey(event::kOnKeyDown, key);
}

void CPaxelWMaskEdit::OnKeyUp(WPARAM key) {
  if (m_readOnly && m_edit) HideCaret(m_edit);
  if (KeyUpReported(key)) FireKey(event::kOnKeyUp, key);
}

// ---- The mouse -------------------------------------------------------------------------------------

void CPaxelWMaskEdit::OnButtonUp() {
  if (m_engine.generalEdit) {
    if (m_readOnly) HideCaret(m_edit);
    return;
  }
  auto selectWhole = [&] {
    m_engine.SelectAllDisplay();
    WriteSelection(m_engine.selStart, m_engine.selEnd);
  };
  // The first click after the focus came, or every click.
  auto clickSelects = [&] {
    if (!m_selectAllOnClick) return false;
    if (m_selectAllOnClickAny) return true;
    if (m_focusCount != 1) return false;
    m_focusCount = 2;
    return true;
  };
  if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric) {
    if (m_readOnly) HideCaret(m_edit);
    ReadSelection();
    m_engine.dispCaret = m_engine.selEnd;
    m_engine.dataCaret = m_engine.DataIndexOf(m_engine.selEnd);
    if (m_selectAll) {
      if (clickSelects()) selectWhole();
    } else {
      WriteSelection(m_engine.selStart, m_engine.selEnd);
    }
    return;
  }
  ReadSelection();
  m_engine.dataCaret = m_engine.DataIndexOf(m_engine.selEnd);
  m_engine.dispCaret = m_engine.DisplayPosOf(m_engine.dataCaret);
  ReadSelection();
  HideCaret(m_edit);
  if (!m_selectAll) {
    const std::string& value = m_engine.Value();
    const bool empty = std::all_of(value.begin(), value.end(), [&](char b) { return b == m_engine.Prompt(); });
    if (m_moveCaret && empty) {
      m_engine.dataCaret = 0;
      m_engine.dispCaret = 0;
      WriteSelection(0, 0);
    }
    if (m_engine.selStart == m_engine.selEnd) UpdateCaret();
    return;
  }
  if (clickSelects())
    selectWhole();
  else if (m_engine.selStart == m_engine.selEnd)
    UpdateCaret();
}

// ---- Clipboard and undo ------------------------------------------------------------------------------

void CPaxelWMaskEdit::OnCut(bool copyFirst) {
  if (m_readOnly) return;
  ReadSelection();
  if (copyFirst) CallEdit(WM_COPY, 0, 0);
  m_engine.DeleteSelection();
  ShowDisplay();
  NotifyChange();
  if (GetKeyState(VK_SHIFT) < 0) {
    WriteSelection(m_engine.selStart, m_engine.selEnd);
  } else if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric) {
    WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
  } else {
    UpdateCaret();
  }
}

void CPaxelWMaskEdit::OnPaste() {
  if (!m_edit || m_readOnly) return;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) && !IsClipboardFormatAvailable(CF_TEXT)) return;
  if (!OpenClipboard(m_edit)) return;
  std::u16string text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  m_engine.SaveUndo();
  if (m_engine.generalEdit) {
    SendMessageW(m_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    NotifyChange();
    return;
  }
  ReadSelection();
  const bool moved = m_engine.Paste(m_engine.Narrow(text, kMaxText));
  ShowDisplay();
  if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric)
    WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
  else
    UpdateCaret();
  if (moved) NotifyChange();
}

void CPaxelWMaskEdit::OnUndo() {
  if (!m_edit) return;
  if (m_engine.generalEdit) {
    SendMessageW(m_edit, EM_UNDO, 0, 0);
  } else {
    m_engine.RestoreUndo();
    ShowDisplay();
    if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric)
      WriteSelection(m_engine.selStart, m_engine.selEnd);
    else
      UpdateCaret();
  }
  NotifyChange();
}

// ---- General mode ----------------------------------------------------------------------------------------

void CPaxelWMaskEdit::OnEditChange() {
  if (!m_engine.generalEdit || !m_edit) return;
  const std::u16string text = WindowText();
  // MaxLength counts characters here, a double-byte character as one.
  if (text.size() > m_engine.MaxLength()) {
    DWORD start = 0, end = 0;
    SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (HIMC context = ImmGetContext(m_edit)) {
      ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
      ImmReleaseContext(m_edit, context);
    }
    std::u16string replacement;
    if (m_engine.setByScript || m_acceptedText.empty()) {
      replacement = text.substr(0, m_engine.MaxLength());
      m_engine.setByScript = false;
    } else {
      replacement = m_engine.Widen(m_acceptedText);
    }
    SetWindowTextW(m_edit, replacement.c_str());
    SendMessageW(m_edit, EM_SETSEL, start > 0 ? start - 1 : 0, end > 0 ? end - 1 : 0);
  } else {
    m_acceptedText = m_engine.Narrow(text, kMaxText);
  }
  m_engine.SetDisplay(WindowTextNarrow());
  NotifyChange();
}

// ---- Focus ----------------------------------------------------------------------------------------------------

void CPaxelWMaskEdit::OnFocusGained() {
  if (m_editFocusHandled) return;
  m_editFocusHandled = true;
  m_engine.focused = true;
  const MaskEngine::Mode mode = m_engine.CurrentMode();
  if (mode == MaskEngine::Mode::Mask && !m_engine.showLiteral) {
    m_engine.BuildDisplay();
    ShowDisplay();
  }
  m_focusText = WindowText();
  m_modified = false;
  if (InPlaceActive() && !UIActive()) UIActivate();
  if (mode != MaskEngine::Mode::General) {
    if (mode == MaskEngine::Mode::Mask) HideCaret(m_edit);
    ReadSelection();
    const std::string& value = m_engine.Value();
    if (m_selectAll) {
      m_engine.dataCaret = 0;
      m_engine.SelectAllDisplay();
    } else if (m_moveCaret &&
               std::all_of(value.begin(), value.end(), [&](char b) { return b == m_engine.Prompt(); })) {
      m_engine.selStart = m_engine.selEnd = m_engine.dispCaret = 0;
    }
    WriteSelection(m_engine.selStart, m_engine.selEnd);
    if (mode == MaskEngine::Mode::Mask && m_engine.selStart == m_engine.selEnd) UpdateCaret();
    if (IsImeNative()) {
      SetImeNative(false);
      m_imeSwitched = true;
    }
  } else {
    if (m_selectAll) SendMessageW(m_edit, EM_SETSEL, 0, -1);
    if (m_language == 0 || m_language == 1) {
      if (HIMC context = ImmGetContext(m_edit)) {
        DWORD conversion = 0, sentence = 0;
        ImmGetConversionStatus(context, &conversion, &sentence);
        conversion &= ~(IME_CMODE_NATIVE | IME_CMODE_KATAKANA);
        if (m_language == 1) conversion |= IME_CMODE_NATIVE;
        ImmSetConversionStatus(context, conversion, sentence);
        ImmReleaseContext(m_edit, context);
      }
    }
  }
  if (m_readOnly) HideCaret(m_edit);
  SendMessageW(m_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               MAKELPARAM(static_cast<WORD>(m_leftMargin), static_cast<WORD>(m_rightMargin)));
  m_engine.SaveUndo();
  ++m_focusCount;
  FireEvent(event::kOnSetFocus);
}

// Answers false when a handler kept the focus in the control.
bool CPaxelWMaskEdit::OnFocusLost() {
  m_engine.focused = false;
  const MaskEngine::Mode mode = m_engine.CurrentMode();
  if (mode != MaskEngine::Mode::Mask) {
    m_engine.SetDisplay(WindowTextNarrow());
    ShowDisplay();
  } else {
    m_engine.RecheckOnLeave();
    ShowDisplay();
  }
  if (WindowText() != m_focusText) {
    m_modified = true;
    NotifyChange();
  }
  if (mode == MaskEngine::Mode::Mask && !m_engine.showLiteral)
    SetWindowTextW(m_edit, m_engine.Widen(m_engine.TrimOnLeave(WindowTextNarrow())).c_str());

  core::Variant answer;
  FireEvent(event::kOnKillFocus, {}, &answer);
  if (answer.vt != VT_EMPTY) {
    core::Variant flag;
    if (SUCCEEDED(VariantChangeType(&flag, &answer, 0, VT_BOOL)) && !flag.boolVal) {
      // Given back once the focus change is over.
      PostMessageW(ControlWindow(), kMsgRefocus, 0, 0);
      m_editFocusHandled = false;
      return false;
    }
  }
  if (m_imeSwitched) {
    SetImeNative(true);
    m_imeSwitched = false;
  }
  m_editFocusHandled = false;
  m_controlFocusHandled = false;
  m_focusCount = 0;
  if (mode == MaskEngine::Mode::Numeric && m_engine.FixTrailingPoint()) {
    ShowDisplay();
    NotifyChange();
  }
  return true;
}

// ---- The key hook ------------------------------------------------------------------------------------------------

bool CPaxelWMaskEdit::PreTranslateKey(MSG& msg, HRESULT& answer) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR && msg.message != WM_SYSKEYDOWN)
    return false;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool blocked = m_readOnly && ctrl && (msg.wParam == 'X' || msg.wParam == 'Z');
  if (!blocked && m_accelerators && ControlWindow() &&
      TranslateAcceleratorW(ControlWindow(), m_accelerators, &msg)) {
    answer = S_OK;
    return true;
  }
  if (msg.message != WM_KEYDOWN) return false;
  switch (msg.wParam) {
    case VK_BACK: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      answer = S_FALSE;
      return true;
    case VK_TAB:
      if (m_focusCount != 0) FireKey(event::kOnKeyDown, VK_TAB);
      return false;
    default:
      return false;
  }
}

// ---- The edit child's messages --------------------------------------------------------------------------------------

bool CPaxelWMaskEdit::EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (hwnd != m_edit) return false;
  result = 0;
  switch (message) {
    case WM_NCCALCSIZE:
      result = OnNcCalcSize(wParam, lParam);
      return true;
    case WM_NCHITTEST:
      result = HTCLIENT;
      return true;
    case WM_NCPAINT: {
      // The strips outside the text line carry the background; with a
      // border, the sunken edge.
      CallEdit(message, wParam, lParam);
      if (HDC dc = GetWindowDC(m_edit)) {
        FillFrame(dc);
        ReleaseDC(m_edit, dc);
      }
      return true;
    }
    case WM_CHAR:
      OnChar(static_cast<WCHAR>(wParam), LOWORD(lParam));
      return true;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return true;
    case WM_KEYUP:
      CallEdit(message, wParam, lParam);
      OnKeyUp(wParam);
      return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      CallEdit(message, wParam, lParam);
      OnButtonUp();
      return true;
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
      if (m_engine.CurrentMode() != MaskEngine::Mode::Numeric) HideCaret(m_edit);
      CallEdit(message, wParam, lParam);
      FireEvent(event::kOnDblClick);
      return true;
    case WM_CUT:
    case WM_CLEAR:
      if (m_engine.generalEdit) return false;
      OnCut(message == WM_CUT);
      return true;
    case WM_PASTE:
      OnPaste();
      return true;
    case WM_UNDO:
    case EM_UNDO:
      if (m_engine.generalEdit) return false;
      OnUndo();
      result = TRUE;
      return true;
    case WM_SETFOCUS:
      CallEdit(message, wParam, lParam);
      OnFocusGained();
      return true;
    case WM_KILLFOCUS:
      if (!OnFocusLost()) return true;
      CallEdit(message, wParam, lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace folio::maskedit
