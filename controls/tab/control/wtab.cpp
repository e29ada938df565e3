// The tab strip's properties, persistence and the change of the active tab
// by script, mouse and keys.
#include "wtab.h"

#include "com/property_bag.h"
#include "common/colors.h"
#include "core/property_answer.h"
#include "core/variant.h"
#include "tab/tab_messages.h"
#include "win/win.h"
#include "win/paint.h"
#include "win/window.h"

namespace folio::tab {

using core::Answer;
using core::BstrView;

CPaxelWTab::CPaxelWTab() : m_format(kInitialFormat), m_tabs(ParseFormat(kInitialFormat)) {}

CPaxelWTab::~CPaxelWTab() { DestroyControlWindow(); }

// ---- Properties --------------------------------------------------------------


// The DIVs are switched with the tabs as they still are; an empty text
// keeps them.
HRESULT CPaxelWTab::put_Format(BSTR newVal) {
  m_format = core::Bstr(BstrView(newVal));
  m_active = 0;
  SwitchDivs(0, true);
  if (!BstrView(newVal).empty()) m_tabs = ParseFormat(m_format.get());
  FireViewChange();
  Saved().Mark(dispid::kFormat);
  return S_OK;
}

HRESULT CPaxelWTab::PutColor(ColorProperty& color, BSTR value, DISPID dispid) {
  color.text = core::Bstr(BstrView(value));
  if (!BstrView(value).empty()) color.given = true;
  FireViewChange();
  Saved().Mark(dispid);
  return S_OK;
}

HRESULT CPaxelWTab::get_BackColor(BSTR* pVal) { return Answer(pVal, m_backColor.text); }
HRESULT CPaxelWTab::put_BackColor(BSTR newVal) { return PutColor(m_backColor, newVal, dispid::kBackColor); }
HRESULT CPaxelWTab::get_TextColor(BSTR* pVal) { return Answer(pVal, m_textColor.text); }
HRESULT CPaxelWTab::put_TextColor(BSTR newVal) { return PutColor(m_textColor, newVal, dispid::kTextColor); }
HRESULT CPaxelWTab::get_DisableBackColor(BSTR* pVal) { return Answer(pVal, m_disableBackColor.text); }
HRESULT CPaxelWTab::put_DisableBackColor(BSTR newVal) {
  return PutColor(m_disableBackColor, newVal, dispid::kDisableBackColor);
}
HRESULT CPaxelWTab::get_DisableTextColor(BSTR* pVal) { return Answer(pVal, m_disableTextColor.text); }
HRESULT CPaxelWTab::put_DisableTextColor(BSTR newVal) {
  return PutColor(m_disableTextColor, newVal, dispid::kDisableTextColor);
}

HRESULT CPaxelWTab::put_FontName(BSTR newVal) {
  m_fontName = core::Bstr(BstrView(newVal));
  FireViewChange();
  Saved().Mark(dispid::kFontName);
  return S_OK;
}

HRESULT CPaxelWTab::put_FontSize(float newVal) {
  m_fontSize = newVal;
  FireViewChange();
  Saved().Mark(dispid::kFontSize);
  return S_OK;
}

HRESULT CPaxelWTab::get_ErrorCode(LONG* pVal) { return Answer(pVal, ErrorCode()); }
HRESULT CPaxelWTab::get_ErrorMsg(BSTR* pVal) { return Answer(pVal, ErrorMsg()); }
HRESULT CPaxelWTab::get_TabItemCount(LONG* pVal) { return Answer(pVal, static_cast<LONG>(m_tabs.size())); }
HRESULT CPaxelWTab::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CPaxelWTab::put_Enable(VARIANT_BOOL newVal) {
  if (newVal == m_enable) return S_OK;
  m_enable = newVal;
  Saved().Mark(dispid::kEnable);
  if (HWND window = ControlWindow()) {
    EnableWindow(window, newVal != 0);
    FireOnChanged(dispid::kEnable);
  }
  return S_OK;
}

HRESULT CPaxelWTab::get_ActiveIndex(LONG* pVal) { return Answer(pVal, static_cast<LONG>(m_active + 1)); }
// A script's choice asks nobody: no veto events.
HRESULT CPaxelWTab::put_ActiveIndex(LONG newVal) {
  if (newVal < 1 || newVal > static_cast<LONG>(m_tabs.size())) return SetError(kErrIndexRange), S_OK;
  const int previous = m_active + 1;
  m_active = newVal - 1;
  FireViewChange();
  if (newVal != previous) SwitchDivs(m_active, false);
  Saved().Mark(dispid::kActiveIndex);
  return S_OK;
}

HRESULT CPaxelWTab::get_ShowFocus(VARIANT_BOOL* pVal) { return Answer(pVal, static_cast<VARIANT_BOOL>(m_showFocus)); }
HRESULT CPaxelWTab::put_ShowFocus(VARIANT_BOOL newVal) {
  m_showFocus = newVal;
  return S_OK;
}

HRESULT CPaxelWTab::get_TabTitle(LONG idx, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (idx < 0 || idx >= static_cast<LONG>(m_tabs.size())) return SetError(kErrIndexRange), S_OK;
  *pVal = core::Bstr(m_tabs[idx].title).Detach();
  return S_OK;
}

// The title changes on the screen only: Format keeps the old one, so the
// change is not saved.
HRESULT CPaxelWTab::put_TabTitle(LONG idx, BSTR newVal) {
  if (idx < 0 || idx >= static_cast<LONG>(m_tabs.size())) return SetError(kErrIndexRange), S_OK;
  m_tabs[idx].title = std::u16string(BstrView(newVal));
  FireViewChange();
  return S_OK;
}

HRESULT CPaxelWTab::Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) {
  if (!bag) return E_POINTER;
  HRESULT hr = ControlFrameCore::Save(bag, clearDirty, saveAll);
  if (FAILED(hr)) return hr;
  if (m_showFocus != 0) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = 1;
    hr = bag->Write(u"ShowFocus", &value);
  }
  return FAILED(hr) ? hr : S_OK;
}

// ---- Choosing a tab ----------------------------------------------------------

// The asking events go to every sink with one answer, cleared before each
// call: the last sink decides. No answer (a handler that returns nothing)
// allows; so does any value whose low 16 bits are not all zero.
bool CPaxelWTab::AskScripts(DISPID event, int index) {
  core::Variant answer;
  FireEvent(event, {core::Variant(static_cast<LONG>(index))}, &answer);
  if (answer.vt == VT_EMPTY) return true;
  core::Variant number;
  if (FAILED(VariantChangeType(&number, &answer, 0, VT_I4))) return true;
  return (number.lVal & 0xFFFF) != 0;
}

bool CPaxelWTab::ScriptsAllow(int candidate) {
  return AskScripts(event::kCanSelChange, m_active + 1) && AskScripts(event::kPreSelChangeNotify, candidate + 1);
}

void CPaxelWTab::Select(int index) {
  m_active = index;
  FireViewChange();
  SwitchDivs(index, false);
}

void CPaxelWTab::OnPress(POINT at) {
  if (m_enable == VARIANT_FALSE) return;
  HWND window = ControlWindow();
  if (window && GetFocus() != window) SetFocus(window);
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (static_cast<int>(i) == m_active || !PtInRect(&m_tabs[i].rect, at)) continue;
    if (ScriptsAllow(static_cast<int>(i))) Select(static_cast<int>(i));
    return;
  }
}

// Left and Right choose the neighbouring tab; the key goes on to the
// container either way.
bool CPaxelWTab::PreTranslateKey(MSG& msg, HRESULT&) {
  if (msg.message != WM_KEYDOWN || m_tabs.empty()) return false;
  int candidate;
  if (msg.wParam == VK_LEFT)
    candidate = m_active - 1;
  else if (msg.wParam == VK_RIGHT)
    candidate = m_active + 1;
  else
    return false;
  if (candidate < 0 || candidate >= static_cast<int>(m_tabs.size())) return false;
  if (!ScriptsAllow(candidate)) return false;
  Select(candidate);
  if (HWND window = ControlWindow()) InvalidateRect(window, nullptr, TRUE);
  return false;
}

void CPaxelWTab::OnAmbientChanged(DISPID) {
  if (!OwnFont()) BuildControlFont({}, 0.0f);
  FireViewChange();
}

bool CPaxelWTab::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      BuildControlFont(m_fontName.view(), m_fontSize);
      SwitchDivs(m_active, true);
      result = 0;
      return true;
    case WM_SETFOCUS:
      if (InPlaceActive()) {
        if (!UIActive()) UIActivate();
        put_ActiveIndex(m_active + 1);
      }
      m_focused = true;
      return false;
    case WM_KILLFOCUS:
      m_focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      return false;
    case WM_ERASEBKGND:
      OnEraseBackground(reinterpret_cast<HDC>(wParam));
      result = 1;
      return true;
    case WM_LBUTTONDOWN:
      OnPress(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace folio::tab
