// The combo box's theme (the XP look and its hot drop button), text dropped
// on it, the script it gives its page, and the size it asks its container
// for.
#include <algorithm>

#include "com/dispatch.h"
#include "com/dispatch_args.h"
#include "com/ole.h"
#include "combo/combo_messages.h"
#include "common/browser_window.h"
#include "core/codepage.h"
#include "gdi/gdi.h"
#include "wcombo.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

// A height the container gives above this many pixels is the list's.
constexpr int kFieldHeightLimit = 30;
// Each statement of the page script takes a line of this many characters.
constexpr size_t kScriptLineWidth = 112;

}  // namespace

// ---- Theme ----------------------------------------------------------------------------

void CDravoWCombo::OpenTheme() {
  if (!m_combo || m_theme.IsOpen()) return;
  if (m_theme.OpenThemeData(m_combo, u"COMBOBOX")) HoldUxTheme(m_themeHeld);
}

void CDravoWCombo::CloseTheme() {
  m_theme.CloseThemeData();
  FreeUxTheme(m_themeHeld);
}

HRESULT CDravoWCombo::put_XPStyle(VARIANT_BOOL newVal) {
  // Off Windows XP, or without the visual-styles module, the look is the
  // classic one whatever is asked.
  if (!IsWindowsXP() || !LoadUxTheme()) return S_OK;
  const bool on = newVal != VARIANT_FALSE;
  if (on == (m_xpStyle != VARIANT_FALSE)) return S_OK;
  if (on) {
    if (!m_theme.IsOpen() && ControlWindow()) OpenTheme();
    m_xpStyle = VARIANT_TRUE;
  } else {
    m_xpStyle = VARIANT_FALSE;
    CloseTheme();
  }
  if (HWND window = ControlWindow()) InvalidateRect(window, nullptr, TRUE);
  if (m_combo) InvalidateRect(m_combo, nullptr, TRUE);
  return S_OK;
}

bool CDravoWCombo::ThemedPaint() const {
  return m_xpStyle != VARIANT_FALSE && m_theme.IsOpen() && m_combo && IsAppThemed();
}

void CDravoWCombo::OnMouseMove(HWND hwnd) {
  if (m_xpStyle == VARIANT_FALSE || m_hot) return;
  m_hot = true;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = hwnd;
  TrackMouseEvent(&track);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(hwnd, &info)) InvalidateRect(hwnd, &info.rcButton, FALSE);
}

void CDravoWCombo::OnMouseLeave(HWND hwnd) {
  if (m_xpStyle == VARIANT_FALSE) return;
  m_hot = false;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(hwnd, &info)) InvalidateRect(hwnd, &info.rcButton, FALSE);
}

// ---- Dropped text ----------------------------------------------------------------------

DWORD CDravoWCombo::DropEffect() const { return EditableStyle(m_comboStyle) ? DROPEFFECT_COPY : DROPEFFECT_NONE; }

void CDravoWCombo::OnDrop(const common::GRID_DROP_INFO& info) {
  if (info.effect) *info.effect = DropEffect();
  std::string narrow;
  if (!common::ReadDroppedText(info.dataObject, &narrow)) return;
  // A text longer than the drop takes came cut at the limit: it ends where
  // its last whole character ends (a byte that would continue a character
  // stands for what was cut off).
  const UINT codePage = core::ResolveCodePage(PageCodePage() ? PageCodePage() : CP_ACP);
  if (narrow.size() >= common::kDragTextBytes)
    narrow.resize(core::CutToBytes(narrow + '\xA1', narrow.size(), codePage));
  const std::u16string wide = core::ToWide(narrow, codePage);
  if (m_combo) SetWindowTextW(m_combo, wide.c_str());
  FireEvent(event::kOnDataDropAfter, {core::Variant(wide)});
}

// ---- The page script -------------------------------------------------------------------

std::u16string CDravoWCombo::TridentInfoScript() {
  // Each statement with its indent; the blanks that fill its line keep it
  // apart from the next one on the single line the page runs.
  static constexpr const char16_t* kLines[] = {
      u"function vorla_ie_trident_info() {",
      u"\t\tvar rv = -1;var ua = navigator.userAgent;var re = new "
      u"RegExp(\"Trident\\/([0-9]{1,}[\\.0-9]{0,})\");",
      u"\t\tif (re.exec(ua) != null)rv = parseFloat(RegExp.$1);",
      u"\t\treturn rv;",
      u"}",
      u"function vorla_combo_extent_height() {",
      u" var ver = vorla_ie_trident_info();",
      u" if(document.documentMode < 8 && ver < 6 ) return;",
      u"\tvar objList = document.getElementsByTagName ('object');",
      u"\tfor (i=0;i<objList.length ;i++)\t{",
      u"\t\tvar obj = objList[i];",
      u"\t\tif (String(obj.classid.toUpperCase()) == 'CLSID:D8BCC087-4710-427D-B2E4-A4B93B6EA197') {",
      u"\t\t\tif(obj.style.fontSize.indexOf('pt') != -1)",
      u"\t\t\t\tobj.style.height = (parseInt(obj.style.fontSize)+1) + 'pt';",
      u"\t\t\telse if(obj.style.fontSize.indexOf('px') != -1)",
      u"\t\t\t\tobj.style.height = (parseInt(obj.style.fontSize)+1) + 'px';",
      u"\t\t\telse",
      u"\t\t\t\tobj.style.height = '13pt';",
      u"\t\t}",
      u"\t}",
      u"}",
      u" __Vorla_Combo__Height__ = typeof(__Vorla_Combo__Height__) != 'undefined' ? __Vorla_Combo__Height__ : "
      u"false;",
      u"if(!__Vorla_Combo__Height__) {",
      u"    window.vorla_combo_extent_height('onload',vorla_combo_extent_height);",
      u"    __Vorla_Combo__Height__ = true;",
      u" }",
  };
  std::u16string script;
  for (const char16_t* line : kLines) {
    std::u16string text(line);
    text.append(text.size() < kScriptLineWidth ? kScriptLineWidth - text.size() : 1, u' ');
    script += text;
  }
  return script;
}

void CDravoWCombo::InjectTridentInfoScript() {
  IOleClientSite* site = ClientSite();
  if (!site) return;
  com::ComPtr<IOleContainer> container;
  if (FAILED(site->GetContainer(container.put())) || !container) return;
  com::ComPtr<IDispatch> document = container.As<IDispatch>();
  if (!document) return;
  core::Variant window;
  com::DispArgs none;
  if (FAILED(com::InvokeByName(document.get(), u"parentWindow", DISPATCH_PROPERTYGET, none, &window)) ||
      window.vt != VT_DISPATCH || !window.pdispVal)
    return;
  com::DispArgs args(std::vector<core::Variant>{core::Variant(TridentInfoScript()), core::Variant(u"javascript")});
  core::Variant ignored;
  com::InvokeByName(window.pdispVal, u"execScript", DISPATCH_METHOD, args, &ignored);
}

// ---- Size ------------------------------------------------------------------------------

HRESULT CDravoWCombo::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  const HRESULT hr = common::ControlFrameCore::GetExtent(dwDrawAspect, psizel);
  if (FAILED(hr)) return hr;
  const LONG height = com::HimetricToPixels(psizel->cy);
  if (height > kFieldHeightLimit) m_dropHeight = static_cast<int>(height);
  // The field's height in the control font: the font set by property,
  // else the page's, else the catalogue's face at 9 points.
  if (!ControlFont()) BuildControlFont(m_fontSetByProperty ? m_fontName.view() : std::u16string_view(), m_fontSize);
  if (!ControlFont()) {
    m_fontSize = 9.0f;
    m_fontName = core::Bstr(common::LoadMessageTextW(ComboMessageCatalog(), PageCodePage(), kTextDefaultFont));
    m_fontSetByProperty = true;
    BuildControlFont(m_fontName.view(), m_fontSize);
  }
  psizel->cy = com::PixelsToHimetric(FieldHeight());
  return hr;
}

HRESULT CDravoWCombo::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
  const HRESULT hr = common::ControlFrameCore::SetObjectRects(lprcPosRect, lprcClipRect);
  if (FAILED(hr) || !lprcPosRect || lprcPosRect->left < 0) return hr;
  m_keptSize = {lprcPosRect->right - lprcPosRect->left, lprcPosRect->bottom - lprcPosRect->top};
  if (HWND window = ControlWindow())
    SetWindowPos(window, nullptr, 0, 0, m_keptSize.cx, m_combo ? FieldHeight() : m_keptSize.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  AskForBoxSize();
  return hr;
}

}  // namespace folio::combo
