// A popup menu's item: the menu colour (the highlight while it is chosen),
// the check mark in its column, the text with its shortcut letter
// underlined and the accelerator after a tab right-aligned, grey text for a
// grayed item, and the arrow of a submenu; a separator is an etched line
// across the middle.
#include "menu_item_painter.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"

namespace folio::gdi {

void PaintMenuItem(HDC dc, const folio::win::MenuItemPicture& picture) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  RECT item = picture.item;
  const int height = item.bottom - item.top;
  // The arrow of a submenu, pointing right, in the text's colour.
  auto arrow = [&](int glyph) {
    if (!picture.submenu) return;
    const int half = 4;
    const int x = item.right - picture.arrowColumn + (picture.arrowColumn - half) / 2, y = item.top + height / 2;
    const POINT points[] = {{x, y - half}, {x + half, y}, {x, y + half}};
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(glyph));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetSysColorBrush(glyph));
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
  };
  if (picture.arrowOnly) {
    arrow(picture.grayed ? COLOR_GRAYTEXT : picture.selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    RestoreDC(dc, saved);
    return;
  }
  FillRect(dc, &item, GetSysColorBrush(picture.selected && !picture.separator ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (picture.separator) {
    RECT line{item.left + 1, item.top + (item.bottom - item.top) / 2 - 1, item.right - 1, 0};
    line.bottom = line.top + 2;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    RestoreDC(dc, saved);
    return;
  }
  HFONT bold = nullptr;
  if (picture.font) SelectObject(dc, picture.font);
  if (picture.defaultItem) {
    LOGFONTW font{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    bold = CreateFontIndirectW(&font);
    SelectObject(dc, bold);
  }
  const int glyph = picture.grayed ? COLOR_GRAYTEXT : picture.selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(glyph));
  if (picture.checked) {
    const int size = std::min(picture.checkColumn, height) - 4;
    RECT mark{item.left + (picture.checkColumn - size) / 2, item.top + (height - size) / 2, 0, 0};
    mark.right = mark.left + size;
    mark.bottom = mark.top + size;
    DrawFrameControl(dc, &mark, DFC_MENU, DFCS_MENUCHECK | (picture.grayed ? DFCS_INACTIVE : 0));
  }
  const size_t tab = picture.text.find(u'\t');
  const std::u16string label = picture.text.substr(0, tab);
  RECT text{item.left + picture.checkColumn, item.top, item.right - picture.arrowColumn, item.bottom};
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
  if (tab != std::u16string::npos) {
    const std::u16string keys = picture.text.substr(tab + 1);
    DrawTextW(dc, keys.c_str(), static_cast<int>(keys.size()), &text, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  }
  arrow(glyph);
  RestoreDC(dc, saved);
  if (bold) DeleteObject(bold);
}

}  // namespace folio::gdi
