// The text area's window: the rich edit and its re-creation, font and
// colours, focus and input method, the key hook, the commands, plain
// paste, the context menu, the wheel, change tracking and the drawing
// without a window.
#include <algorithm>
#include <climits>

#include "common/message_catalog.h"
#include "core/codepage.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/ole_color.h"
#include "textarea/textarea_messages.h"
#include "textarea/textarea_resource.h"
#include "textarea/wheel_scroll.h"
#include "win/accel.h"
#include "win/clipboard.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/imm.h"
#include "win/library.h"
#include "win/menu.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/richedit.h"
#include "win/scrollbar.h"
#include "win/win.h"
#include "win/window.h"
#include "wtextarea.h"

namespace folio::textarea {

namespace {

constexpr COLORREF kDisabledGrey = 0x808080;

bool Translated(OLE_COLOR color, COLORREF& out) { return SUCCEEDED(OleTranslateColor(color, nullptr, &out)); }

}  // namespace

// The rich edit's messages come here first.
struct RichHook {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CPaxelWTextArea*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    const WNDPROC previous = self->m_richPrevious;
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (self->m_rich == hwnd) self->m_rich = nullptr;
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->RichMessage(hwnd, message, wParam, lParam, result)) return result;
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  }
};

// ---- The rich edit --------------------------------------------------------------------------

void CPaxelWTextArea::CreateRich() {
  HWND control = ControlWindow();
  if (!control) return;
  RECT area{};
  GetClientRect(control, &area);
  if (!m_richModule) m_richModule = LoadLibraryW(u"RICHED32.DLL");
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
  style |= m_wantReturn ? ES_WANTRETURN : ES_AUTOHSCROLL;
  if (m_border) style |= WS_BORDER;
  m_rich = CreateWindowExW(m_edge ? WS_EX_CLIENTEDGE : 0, RICHEDIT_CLASS10A, u"", style, 0, 0,
                           area.right - area.left, area.bottom - area.top, control, nullptr, win::ThisModule(), nullptr);
  if (!m_rich) return;
  m_richPrevious = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_rich, GWLP_WNDPROC));
  SetWindowLongPtrW(m_rich, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(m_rich, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RichHook::Proc));
  if (!m_accelerators) m_accelerators = LoadAcceleratorsW(win::ThisModule(), MAKEINTRESOURCEW(IDR_TEXTAREA_ACCEL));
  SendMessageW(m_rich, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kDownloadLimit));
  const LRESULT mask = SendMessageW(m_rich, EM_GETEVENTMASK, 0, 0);
  SendMessageW(m_rich, EM_SETEVENTMASK, 0, mask | ENM_CHANGE);
  ApplyFont();
  OLE_COLOR ambient = 0;
  COLORREF color = 0;
  m_backColor = SUCCEEDED(GetAmbientBackColor(&ambient)) && Translated(ambient, color) ? color : 0xFFFFFF;
  m_textColor = SUCCEEDED(GetAmbientForeColor(&ambient)) && Translated(ambient, color) ? color : 0;
  SendMessageW(m_rich, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(m_backColor));
  ApplyTextColor();
}

void CPaxelWTextArea::OnCreate() {
  CreateRich();
  if (!m_rich) return;
  if (!m_text.view().empty()) {
    const std::u16string text(m_text.view());
    SetWindowTextW(m_rich, text.c_str());
    m_modified = false;
  }
  if (!m_src.view().empty()) {
    Reset();
    m_modified = false;
  }
  EnableWindow(ControlWindow(), m_enable != 0);
  if (Saved().IsMarked(dispid::kEnable)) put_Enable(VARIANT_FALSE);
  SendMessageW(m_rich, EM_SETREADONLY, m_readOnly ? TRUE : FALSE, 0);
}

void CPaxelWTextArea::DestroyRich() {
  if (m_rich) DestroyWindow(m_rich);
  m_rich = nullptr;
  if (m_richModule) FreeLibrary(m_richModule);
  m_richModule = nullptr;
}

// A new frame style: the window is made again from the stored Text (kept
// up to date when the focus leaves it), and downloads Src again.
void CPaxelWTextArea::RecreateRich() {
  if (!m_rich) return;
  DestroyWindow(m_rich);
  m_rich = nullptr;
  CreateRich();
  if (!m_rich) return;
  const std::u16string text(m_text.view());
  SetWindowTextW(m_rich, text.c_str());
  m_modified = false;
  if (!m_src.view().empty()) Reset();
  EnableWindow(m_rich, m_enable != 0);
  SendMessageW(m_rich, EM_SETREADONLY, m_readOnly ? TRUE : FALSE, 0);
  SetWindowPos(ControlWindow(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The container's font in the page's character set; without one nothing
// changes.
void CPaxelWTextArea::ApplyFont() {
  com::ComPtr<IDispatch> ambient;
  if (FAILED(GetAmbientFont(ambient.put())) || !ambient) return;
  BuildControlFont({}, 0.0f);
  if (m_rich) SendMessageW(m_rich, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
}

void CPaxelWTextArea::ApplyTextColor() {
  if (!m_rich) return;
  CHARFORMATW format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.dwEffects = 0;  // not the automatic colour
  format.crTextColor = m_textColor;
  SendMessageW(m_rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

void CPaxelWTextArea::OnAmbientChanged(DISPID) {
  ApplyFont();
  FireViewChange();
}

std::u16string CPaxelWTextArea::WindowText() const {
  if (!m_rich) return {};
  const int length = GetWindowTextLengthW(m_rich);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(m_rich, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// The window's text as the page's narrow text.
std::string CPaxelWTextArea::WindowTextNarrow() const { return core::ToNarrow(WindowText(), PageCodePage()); }

void CPaxelWTextArea::SetWindowTextNarrow(const std::string& bytes, UINT codePage) {
  if (!m_rich) return;
  const std::u16string text = core::ToWide(bytes, codePage);
  SetWindowTextW(m_rich, text.c_str());
}

// ---- Messages -------------------------------------------------------------------------------

bool CPaxelWTextArea::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      result = 0;
      return true;
    case WM_SIZE:
      if (m_rich) SetWindowPos(m_rich, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    case WM_SETFOCUS:
      OnFocusIn();
      return false;
    case WM_COMMAND:
      if (m_rich && reinterpret_cast<HWND>(lParam) == m_rich) {
        if (HIWORD(wParam) == EN_CHANGE) OnChange();
      } else if (lParam == 0) {
        OnCommand(LOWORD(wParam), false);
      }
      result = 0;
      return true;
    case WM_DESTROY:
      DestroyRich();
      if (m_accelerators) DestroyAcceleratorTable(m_accelerators);
      m_accelerators = nullptr;
      return false;
    default:
      return false;
  }
}

bool CPaxelWTextArea::RichMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_KILLFOCUS:
      m_text = core::Bstr(core::ToWide(WindowTextNarrow(), PageCodePage()));
      FireEvent(event::kOnKillFocus);
      return false;
    case WM_RBUTTONDOWN: {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &at);
      ShowContextMenu(at);
      result = 0;
      return true;
    }
    case WM_COMMAND:
      if (lParam == 0) {
        OnCommand(LOWORD(wParam), true);
        result = 0;
        return true;
      }
      return false;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      result = 0;
      return true;
    case WM_LBUTTONUP:
      if (m_readOnly) HideCaret(hwnd);
      return false;
    case WM_MOUSEACTIVATE:
      result = SendMessageW(ControlWindow(), WM_MOUSEACTIVATE, wParam, lParam);
      return true;
    default:
      return false;
  }
}

// ---- Focus and keys -------------------------------------------------------------------------

void CPaxelWTextArea::OnFocusIn() {
  if (!m_rich) return;
  HWND focus = GetFocus();
  if (!focus || !IsChild(ControlWindow(), focus)) SetFocus(m_rich);
  if (m_language == 0 || m_language == 1) {
    if (HIMC context = ImmGetContext(m_rich)) {
      DWORD conversion = 0, sentence = 0;
      ImmGetConversionStatus(context, &conversion, &sentence);
      conversion &= ~(IME_CMODE_NATIVE | IME_CMODE_KATAKANA);
      if (m_language == 1) conversion |= IME_CMODE_NATIVE;
      ImmSetConversionStatus(context, conversion, sentence);
      ImmReleaseContext(m_rich, context);
    }
  }
  if (m_readOnly) HideCaret(m_rich);
}

bool CPaxelWTextArea::PreTranslateKey(MSG& msg, HRESULT& answer) {
  if (m_accelerators && ControlWindow()) TranslateAcceleratorW(ControlWindow(), m_accelerators, &msg);
  if (msg.message == WM_KEYDOWN) {
    switch (msg.wParam) {
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        answer = S_FALSE;
        return true;
      default:
        break;
    }
  }
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
  if (!m_applyRTF && key && (msg.wParam == 'V' || msg.wParam == 'v' || msg.wParam == 0x16) &&
      (GetKeyState(VK_CONTROL) & 0x8000)) {
    answer = S_OK;  // the shortcut's plain paste has done it
    return true;
  }
  return false;
}

// ---- Commands -------------------------------------------------------------------------------

void CPaxelWTextArea::OnCommand(WORD command, bool fromMenu) {
  if (!m_rich) return;
  switch (command) {
    case ID_TEXT_CUT:
      if (fromMenu) SendMessageW(m_rich, WM_CUT, 0, 0);
      break;
    case ID_TEXT_COPY: SendMessageW(m_rich, WM_COPY, 0, 0); break;
    case ID_TEXT_DELETE:
      if (fromMenu) SendMessageW(m_rich, WM_CLEAR, 0, 0);
      break;
    case ID_TEXT_PASTE:
      // With rich text on, the edit's own Ctrl+V pastes.
      if (!m_applyRTF) PastePlain();
      else if (fromMenu) SendMessageW(m_rich, WM_PASTE, 0, 0);
      break;
    case ID_TEXT_SELECTALL: {
      CHARRANGE all{0, -1};
      SendMessageW(m_rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
      break;
    }
    default: break;
  }
}

// The clipboard's text, in the system's ANSI code page, replaces the
// selection as one undoable step.
void CPaxelWTextArea::PastePlain() {
  if (!OpenClipboard(m_rich)) return;
  std::string bytes;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const auto* chars = static_cast<const char*>(GlobalLock(data))) {
      const size_t most = GlobalSize(data);
      size_t n = 0;
      while (n < most && chars[n]) ++n;
      bytes.assign(chars, n);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  std::u16string text = core::ToWide(bytes, CP_ACP);
  // The window's text stays below INT_MAX characters.
  const size_t held = static_cast<size_t>(std::max(GetWindowTextLengthW(m_rich), 0));
  const size_t room = static_cast<size_t>(INT_MAX) - 1 > held ? static_cast<size_t>(INT_MAX) - 1 - held : 0;
  if (text.size() > room) text.resize(room);
  SendMessageW(m_rich, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CPaxelWTextArea::ShowContextMenu(POINT at) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  CHARRANGE selection{};
  SendMessageW(m_rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const bool selected = selection.cpMin != selection.cpMax;
  const bool canPaste = SendMessageW(m_rich, EM_CANPASTE, CF_TEXT, 0) != 0;
  const bool hasText = GetWindowTextLengthW(m_rich) > 0;
  const common::MessageCatalog& catalog = TextAreaMessageCatalog();
  auto add = [&](int text, UINT command, bool enabled) {
    const std::u16string label = common::LoadMessageTextW(catalog, PageCodePage(), text);
    AppendMenuW(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), command, label.c_str());
  };
  add(kMenuCut, ID_TEXT_CUT, selected);
  add(kMenuCopy, ID_TEXT_COPY, selected);
  add(kMenuPaste, ID_TEXT_PASTE, canPaste);
  add(kMenuDelete, ID_TEXT_DELETE, selected);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kMenuSelectAll, ID_TEXT_SELECTALL, hasText);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_rich, nullptr);
  DestroyMenu(menu);
}

void CPaxelWTextArea::OnWheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const WheelScroll scroll = ScrollOfWheel(delta, lines);
  const WORD up = scroll.pages ? SB_PAGEUP : SB_LINEUP;
  const WORD down = scroll.pages ? SB_PAGEDOWN : SB_LINEDOWN;
  for (int i = 0; i < std::abs(scroll.count); ++i)
    SendMessageW(m_rich, WM_VSCROLL, MAKEWPARAM(scroll.count < 0 ? up : down, 0), 0);
}

// The user's first change makes Modified true; typing the text back does
// not make it false again.
void CPaxelWTextArea::OnChange() {
  if (!m_modified && WindowTextNarrow() != m_reference) m_modified = true;
  FireOnChanged(dispid::kText);
  FireEvent(event::kOnChange);
}

// ---- Drawing --------------------------------------------------------------------------------

HRESULT CPaxelWTextArea::OnDraw(HDC dc, const RECT& bounds) {
  RECT area = bounds;
  gdi::FillColor(dc, area, m_rich || m_enable ? m_backColor : kDisabledGrey);
  if (m_rich) return S_OK;  // the rich edit shows itself
  DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, m_textColor);
  DrawTextW(dc, u"TextArea", 8, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) SelectObject(dc, oldFont);
  return S_OK;
}

}  // namespace folio::textarea
