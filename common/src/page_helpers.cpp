#include "common/page_helpers.h"

#include "common/colors.h"
#include "gdi/objects.h"
#include "win/commdlg.h"
#include "win/dialog.h"

namespace folio::common {

namespace {

// The custom colours of this library's pages, kept while it is loaded.
COLORREF g_customColors[16] = {};

}  // namespace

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

}  // namespace folio::common
