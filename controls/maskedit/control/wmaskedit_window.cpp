// The mask edit's window: the edit child and its re-creation, the font, the
// background brush and the colours the edit asks for, the placement of the
// one text line, the cursor, and the drawing without a window.
#include <algorithm>
#include <map>

#include "common/colors.h"
#include "common/cursor_shapes.h"
#include "core/codepage.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/ole_color.h"
#include "maskedit/maskedit_resource.h"
#include "win/accel.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/module.h"
#include "win/win.h"
#include "win/window.h"
#include "wmaskedit.h"

namespace folio::maskedit {

namespace {

std::map<HWND, CPaxelWMaskEdit*>& Hooked() {
  static std::map<HWND, CPaxelWMaskEdit*> hooked;
  return hooked;
}

COLORREF ColorOf(const core::Bstr& text, COLORREF otherwise) {
  if (text.view().empty()) return otherwise;
  std::u16string value(text.view());
  COLORREF color = common::ParseColor(value.c_str(), 1);
  return color == static_cast<COLORREF>(-1) ? otherwise : color;
}

constexpr COLORREF kSilver = 0xC0C0C0;

}  // namespace

struct EditHook {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = Hooked().find(hwnd);
    if (it == Hooked().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
    CPaxelWMaskEdit* self = it->second;
    WNDPROC previous = self->m_editPrevious;
    if (message == WM_NCDESTROY) {
      Hooked().erase(it);
      if (self->m_edit == hwnd) self->m_edit = nullptr;
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->EditMessage(hwnd, message, wParam, lParam, result)) return result;
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  }
};

LRESULT CPaxelWMaskEdit::CallEdit(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_edit && m_editPrevious ? CallWindowProcW(m_editPrevious, m_edit, message, wParam, lParam) : 0;
}

// ---- Creation ------------------------------------------------------------------------

void CPaxelWMaskEdit::CreateEdit(bool recreate) {
  HWND control = ControlWindow();
  if (!control) return;
  RECT area{};
  GetClientRect(control, &area);
  DWORD style = static_cast<DWORD>(std::clamp(m_alignment, 0, 2)) | WS_CHILD | ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  DWORD exStyle = 0;
  if (m_border) {
    if (recreate)
      exStyle = WS_EX_WINDOWEDGE;
    else
      style |= ES_NOHIDESEL;
  } else {
    style |= WS_VISIBLE | WS_TABSTOP;
  }
  m_edit = CreateWindowExW(exStyle, u"Edit", u"", style, 0, 0, area.right - area.left, area.bottom - area.top,
                           control, nullptr, win::ThisModule(), nullptr);
  if (!m_edit) return;
  m_editPrevious = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_edit, GWLP_WNDPROC));
  Hooked()[m_edit] = this;
  SetWindowLongPtrW(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditHook::Proc));
  // The frame is laid out again now that the hook answers WM_NCCALCSIZE.
  SetWindowPos(m_edit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  m_engine.hasWindow = true;

  m_engine.dataCaret = m_engine.dispCaret = 0;
  EnableWindow(m_edit, m_enable != 0);
  if (m_readOnly) SendMessageW(m_edit, EM_SETREADONLY, TRUE, 0);
  ShowWindow(m_edit, m_visible ? SW_SHOW : SW_HIDE);
  RebuildFont();
  UpdateBrush();
  SendMessageW(m_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               MAKELPARAM(static_cast<WORD>(m_leftMargin), static_cast<WORD>(m_rightMargin)));
}

void CPaxelWMaskEdit::RecreateEdit() {
  if (!m_edit) return;
  std::u16string kept;
  if (m_engine.generalEdit) kept = WindowText();
  HWND old = m_edit;
  m_edit = nullptr;
  DestroyWindow(old);
  CreateEdit(true);
  if (!m_edit) return;
  if (!m_engine.generalEdit) {
    ShowDisplay();
    return;
  }
  SetWindowTextW(m_edit, kept.c_str());
  if (m_engine.MaxLengthAssigned()) SendMessageW(m_edit, EM_LIMITTEXT, m_engine.MaxLength(), 0);
  DWORD style = static_cast<DWORD>(GetWindowLongW(m_edit, GWL_STYLE)) & ~(ES_UPPERCASE | ES_LOWERCASE);
  if (m_engine.upperFlag == 1) style |= ES_UPPERCASE;
  if (m_engine.upperFlag == 2) style |= ES_LOWERCASE;
  SetWindowLongW(m_edit, GWL_STYLE, static_cast<LONG>(style));
}

// ---- Font and brush ----------------------------------------------------------------

void CPaxelWMaskEdit::DeleteFont() {
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
}

void CPaxelWMaskEdit::DeleteBrush() {
  if (m_brush) DeleteObject(m_brush);
  m_brush = nullptr;
}

void CPaxelWMaskEdit::RebuildFont() {
  const BYTE charset = PageCodePage() == 949 ? HANGUL_CHARSET : PageCodePage() == 932 ? SHIFTJIS_CHARSET
                                                                                      : DEFAULT_CHARSET;
  auto make = [&](std::u16string_view face) {
    // The size is a cell height in pixels, its fraction dropped.
    const int height = m_fontSize > 0 && m_fontSize < 32767 ? static_cast<int>(m_fontSize) : 0;
    std::u16string name(face.substr(0, 31));
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, name.c_str());
  };
  HFONT font = nullptr;
  if (!m_fontName.view().empty()) {
    font = make(m_fontName.view());
  } else {
    BuildControlFont({}, 0.0f);
    LOGFONTW logical{};
    if (HFONT ambient = ControlFont(); ambient && GetObjectW(ambient, sizeof logical, &logical))
      font = CreateFontIndirectW(&logical);
    else
      font = make(u"Arial");
  }
  if (!font) {
    if (m_edit) SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    return;
  }
  DeleteFont();
  m_font = font;
  if (m_edit) SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
}

std::optional<COLORREF> CPaxelWMaskEdit::AmbientBack() {
  OLE_COLOR color = 0;
  COLORREF out = 0;
  if (FAILED(GetAmbientBackColor(&color)) || FAILED(OleTranslateColor(color, nullptr, &out))) return std::nullopt;
  return out;
}

std::optional<COLORREF> CPaxelWMaskEdit::AmbientFore() {
  OLE_COLOR color = 0;
  COLORREF out = 0;
  if (FAILED(GetAmbientForeColor(&color)) || FAILED(OleTranslateColor(color, nullptr, &out))) return std::nullopt;
  return out;
}

EditColors CPaxelWMaskEdit::ColorsNow() {
  EditColors colors;
  if (!m_enable) {
    colors.back = ColorOf(m_disabledBackColor, kSilver);
    colors.fillFrame = !m_disabledBackColor.view().empty();
    colors.text = AmbientFore().value_or(0);
  } else if (m_readOnly) {
    colors.back = !m_readOnlyBackColor.view().empty() ? ColorOf(m_readOnlyBackColor, 0xFFFFFF)
                                                      : AmbientBack().value_or(0xFFFFFF);
    colors.fillFrame = !m_readOnlyBackColor.view().empty();
    colors.text = !m_readOnlyForeColor.view().empty() ? ColorOf(m_readOnlyForeColor, 0) : AmbientFore().value_or(0);
  } else if (m_inheritColor) {
    colors.back = AmbientBack().value_or(0xFFFFFF);
    colors.text = AmbientFore().value_or(0);
    colors.fillFrame = true;
  } else {
    colors.fillFrame = true;
  }
  return colors;
}

void CPaxelWMaskEdit::UpdateBrush() {
  DeleteBrush();
  if (!m_edit) return;
  COLORREF back;
  if (m_enable) {
    if (m_readOnly && !m_readOnlyBackColor.view().empty())
      back = ColorOf(m_readOnlyBackColor, 0xFFFFFF);
    else if (!m_inheritColor)
      back = 0xFFFFFF;
    else
      back = AmbientBack().value_or(0xFFFFFF);
  } else {
    back = ColorOf(m_disabledBackColor, kSilver);
  }
  m_brush = CreateSolidBrush(back);
  InvalidateRect(m_edit, nullptr, TRUE);
}

// ---- Colours, frame, line placement --------------------------------------------------------

void CPaxelWMaskEdit::FillFrame(HDC dc) {
  if (!m_edit || !m_brush) return;
  FillRect(dc, &m_layout.bandAbove, m_brush);
  FillRect(dc, &m_layout.bandBelow, m_brush);
  if (!m_border) return;
  RECT window{};
  GetWindowRect(m_edit, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  RECT top{0, 0, width, 3}, left{0, 0, 3, height};
  FillRect(dc, &top, m_brush);
  FillRect(dc, &left, m_brush);
  RECT all{0, 0, width, height};
  DrawEdge(dc, &all, EDGE_SUNKEN, BF_RECT);
}

LRESULT CPaxelWMaskEdit::OnCtlColor(UINT message, HDC dc) {
  if (message == WM_CTLCOLOREDIT) {
    if (m_inheritColor) {
      std::optional<COLORREF> back = AmbientBack();
      if (!back) return reinterpret_cast<LRESULT>(m_brush);
      SetBkColor(dc, *back);
      FillFrame(dc);
      SetTextColor(dc, AmbientFore().value_or(0));
      return reinterpret_cast<LRESULT>(m_brush);
    }
    FillFrame(dc);
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  if (m_enable && !m_readOnly) return 0;
  const EditColors colors = ColorsNow();
  SetTextColor(dc, colors.text);
  SetBkColor(dc, colors.back);
  if (colors.fillFrame) FillFrame(dc);
  return reinterpret_cast<LRESULT>(m_brush);
}

LineLayout LayOutLine(RECT r, int clientHeight, int h, int vAlign, bool border) {
  LineLayout layout;
  const RECT whole = r;
  if (border) {
    r.top += 2;
    r.bottom -= 2;
    if (r.bottom - r.top < h + 3) {
      if (vAlign == 1) r.top += 2;
      layout.client = r;
      return layout;
    }
    r.left += 2;
    r.right -= 2;
  }
  if (vAlign == 0) {
    if (border) r.top += 1;
  } else if (vAlign == 1) {
    const int room = clientHeight - h;
    const int d = room / 2;
    if (!border) {
      r.top += d;
      r.bottom -= d;
    } else {
      r.top += room % 2 == 0 ? d - 2 : d - 1;
      r.bottom -= d - 2;
    }
    layout.bandAbove = {whole.left, whole.top, whole.right, r.top};
    layout.bandBelow = {whole.left, r.bottom, whole.right, whole.bottom};
  } else if (vAlign == 2) {
    if (border && r.bottom - r.top < h + 3) h = r.bottom - r.top - 2;
    r.top += clientHeight - h - (border ? 4 : 0);
    layout.bandAbove = {whole.left, whole.top, whole.right, r.top};
  }
  layout.client = r;
  return layout;
}

int CPaxelWMaskEdit::LineHeight() const {
  HDC dc = GetDC(m_edit);
  HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  if (old) SelectObject(dc, old);
  ReleaseDC(m_edit, dc);
  return metrics.tmHeight;
}

LRESULT CPaxelWMaskEdit::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
  RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  if (!proposed) return 0;
  RECT client{};
  if (HWND control = ControlWindow()) GetClientRect(control, &client);
  // Bands are kept in the edit window's own coordinates.
  RECT local{0, 0, proposed->right - proposed->left, proposed->bottom - proposed->top};
  LineLayout layout = LayOutLine(local, client.bottom - client.top, LineHeight(), m_vAlign, m_border != 0);
  m_layout = layout;
  RECT shifted = layout.client;
  OffsetRect(&shifted, proposed->left, proposed->top);
  *proposed = shifted;
  return 0;
}

bool CPaxelWMaskEdit::OnSetCursor() {
  if (m_cursor < 0) return false;
  if (!common::ShowCursorShape(m_cursor)) common::ShowCursorShape(2);
  return true;
}

// ---- Drawing without a window ---------------------------------------------------------------

HRESULT CPaxelWMaskEdit::OnDraw(HDC dc, const RECT& bounds) {
  if (!m_visible) return S_OK;
  COLORREF back = 0xFFFFFF, text = 0;
  if (!m_enable) {
    back = ColorOf(m_disabledBackColor, kSilver);
  } else if (m_readOnly) {
    back = !m_readOnlyBackColor.view().empty() ? ColorOf(m_readOnlyBackColor, 0xFFFFFF)
           : m_inheritColor                   ? AmbientBack().value_or(0xFFFFFF)
                                              : 0xFFFFFF;
    text = !m_readOnlyForeColor.view().empty() ? ColorOf(m_readOnlyForeColor, 0)
           : m_inheritColor                    ? AmbientFore().value_or(0)
                                               : 0;
  } else if (m_inheritColor) {
    back = AmbientBack().value_or(0xFFFFFF);
    text = AmbientFore().value_or(0);
  }
  gdi::FillColor(dc, bounds, back);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  RECT area = bounds;
  if (m_border) {
    RECT edge = bounds;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    area.left += 3;
    area.top += 3;
  }
  if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric)
    m_engine.BuildNumericDisplay();
  else if (m_engine.CurrentMode() == MaskEngine::Mode::Mask)
    m_engine.BuildDisplay();
  HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
  const UINT align = m_alignment == 1 ? DT_CENTER : m_alignment == 2 ? DT_RIGHT : DT_LEFT;
  std::u16string shown = m_engine.Widen(m_engine.Display());
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &area, align | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  m_engine.ExtendPrompt();
  return S_OK;
}

// ---- The control window ------------------------------------------------------------------------

void CPaxelWMaskEdit::OnAmbientChanged(DISPID) {
  if (m_fontName.view().empty() && m_edit) RebuildFont();
  if (m_edit) UpdateBrush();
}

bool CPaxelWMaskEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      m_accelerators = LoadAcceleratorsW(win::ThisModule(), MAKEINTRESOURCEW(IDR_MASKEDIT_ACCEL));
      CreateEdit(false);
      if (m_edit) {
        if (m_engine.generalEdit) {
          SetWindowTextW(m_edit, m_engine.Widen(m_engine.Display()).c_str());
          m_acceptedText = m_engine.Display();
        } else if (m_engine.CurrentMode() == MaskEngine::Mode::Numeric) {
          std::string shown = m_engine.RetypeForWindow();
          SetWindowTextW(m_edit, m_engine.Widen(shown).c_str());
          WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
        } else {
          m_engine.BuildDisplay();
          ShowDisplay();
          UpdateCaret();
        }
        if (Saved().IsMarked(dispid::kVAlign)) RecreateEdit();
      }
      result = 0;
      return true;
    case WM_SIZE:
      if (m_edit)
        SetWindowPos(m_edit, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    case WM_SETFOCUS:
      if (m_edit && GetFocus() != m_edit) SetFocus(m_edit);
      return false;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == m_edit && m_edit) {
        if (HIWORD(wParam) == EN_CHANGE) OnEditChange();
        result = 0;
        return true;
      }
      switch (LOWORD(wParam)) {
        case kCmdCut:
          m_swallow = true;
          if (m_edit) SendMessageW(m_edit, WM_CUT, 0, 0);
          break;
        case kCmdCopy:
          m_swallow = true;
          if (m_edit) SendMessageW(m_edit, WM_COPY, 0, 0);
          break;
        case kCmdPaste:
          m_swallow = true;
          if (m_edit) SendMessageW(m_edit, WM_PASTE, 0, 0);
          break;
        case kCmdUndo:
          m_swallow = true;
          OnUndo();
          break;
        default:
          return false;
      }
      result = 0;
      return true;
    case kMsgRefocus:
      Focus();
      if (m_edit) SetFocus(m_edit);
      result = 0;
      return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) != m_edit) return false;
      result = OnCtlColor(message, reinterpret_cast<HDC>(wParam));
      return true;
    case WM_SETCURSOR:
      if (!OnSetCursor()) return false;
      result = TRUE;
      return true;
    case WM_DESTROY:
      DeleteBrush();
      DeleteFont();
      if (m_accelerators) DestroyAcceleratorTable(m_accelerators);
      m_accelerators = nullptr;
      m_engine.hasWindow = false;
      m_engine.focused = false;
      (void)hwnd;
      return false;
    default:
      return false;
  }
}

}  // namespace folio::maskedit
