#include "common/page_helpers.h"

#include "com/dispatch.h"
#include "common/colors.h"
#include "core/bstr.h"
#include "core/bstr_text.h"
#include "gdi/objects.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/paint.h"

namespace folio::common {

namespace {

// The custom colours of this library's pages, kept while it is loaded.
COLORREF g_customColors[16] = {};

}  // namespace

core::Variant PageProperty(IDispatch* object, DISPID dispid) {
  core::Variant value;
  com::GetProperty(object, dispid, &value);
  return value;
}

std::u16string PageText(IDispatch* object, DISPID dispid) {
  const core::Variant value = PageProperty(object, dispid);
  return std::u16string(core::TextOf(value));
}

UINT PageCheck(IDispatch* object, DISPID dispid) {
  const core::Variant value = PageProperty(object, dispid);
  core::Variant truth;
  if (FAILED(VariantChangeType(&truth, &value, 0, VT_BOOL))) return BST_UNCHECKED;
  return truth.boolVal ? BST_CHECKED : BST_UNCHECKED;
}

std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start) {
  return ChoosePageColor(owner, start, g_customColors);
}

std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start, COLORREF (&customColors)[16]) {
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = start;
  cc.lpCustColors = customColors;
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorW(&cc)) return std::nullopt;
  return cc.rgbResult;
}

void SetDlgItemColorText(HWND dialog, int item, COLORREF color) {
  if (color > 0xFFFFFF) return;
  SetDlgItemTextW(dialog, item, ColorToPageText(color).c_str());
}

SwatchBrush::~SwatchBrush() {
  if (m_brush) DeleteObject(m_brush);
}

HBRUSH SwatchBrush::Make(COLORREF color) {
  if (m_brush) DeleteObject(m_brush);
  m_brush = CreateSolidBrush(color);
  return m_brush;
}

HBRUSH PageColors::Brush(HWND dialog, HWND control) {
  for (const Field& field : m_fields)
    if (control == GetDlgItem(dialog, field.swatch)) return m_brush.Make(field.color);
  return nullptr;
}

void PageColors::Show(HWND dialog, DISPID dispid, const std::u16string& text, bool first) {
  for (Field& field : m_fields) {
    if (field.dispid != dispid) continue;
    SetDlgItemTextW(dialog, field.edit, text.c_str());
    field.color = ParseColor(text.c_str(), m_style.wantError);
    if (first) field.firstText = text;
    InvalidateRect(GetDlgItem(dialog, field.swatch), nullptr, TRUE);
  }
}

bool PageColors::Click(HWND dialog, int id) {
  for (Field& field : m_fields) {
    if (id != field.swatch) continue;
    if (std::optional<COLORREF> chosen = ChoosePageColor(dialog, field.color)) {
      field.color = *chosen;
      if (m_style.lowerCaseText) {
        BSTR text = ColorToHexText(*chosen);
        SetDlgItemTextW(dialog, field.edit, text);
        SysFreeString(text);
      } else {
        SetDlgItemColorText(dialog, field.edit, *chosen);
      }
      InvalidateRect(GetDlgItem(dialog, field.swatch), nullptr, TRUE);
    }
    return true;
  }
  return false;
}

}  // namespace folio::common
