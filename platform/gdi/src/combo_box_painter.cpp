// The combo box's painting: the sunken field, the drop button at its right
// and, for a drop-down list, the chosen item's text, highlighted with a
// focus rectangle while the box has the focus.
#include "combo_box_painter.h"

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"

namespace folio::gdi {

void PaintComboBox(HDC dc, const folio::win::ComboBoxPicture& picture) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  if (picture.font) SelectObject(dc, picture.font);
  RECT field = picture.client;
  DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &field, GetSysColorBrush(picture.enabled ? COLOR_WINDOW : COLOR_3DFACE));
  if (!IsRectEmpty(&picture.button)) {
    RECT button = picture.button;
    DrawFrameControl(dc, &button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (picture.pushed ? DFCS_PUSHED : 0) | (picture.enabled ? 0 : DFCS_INACTIVE));
  }
  if (picture.showsText) {
    RECT item = picture.item;
    const bool highlighted = picture.focused && picture.enabled;
    if (highlighted) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!picture.enabled ? COLOR_GRAYTEXT
                                 : highlighted    ? COLOR_HIGHLIGHTTEXT
                                                  : COLOR_WINDOWTEXT));
    RECT text = picture.itemText;
    DrawTextW(dc, picture.text.c_str(), static_cast<int>(picture.text.size()), &text,
              DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (highlighted) DrawFocusRect(dc, &item);
  }
  RestoreDC(dc, saved);
}

}  // namespace folio::gdi
