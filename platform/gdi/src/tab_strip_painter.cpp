// The tab control's painting: the raised panel its pages sit on and, over
// its top edge, the tabs. Each tab has a highlight line on its left and top
// (the top corners cut by a pixel) and a shadow on its right, its text
// centred with the '&' of its shortcut letter underlining it; the chosen
// tab is two pixels wider on each side and two higher, and the panel's top
// line is left out under it, so that it reads as the front card.
#include "tab_strip_painter.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"

namespace folio::gdi {

namespace {

using TabLook = folio::win::TabStripPicture;

void Line(HDC dc, int left, int top, int right, int bottom, int sysColor) {
  if (right <= left || bottom <= top) return;
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// The chosen tab as it stands out of the row.
RECT Raised(const RECT& tab) { return RECT{tab.left - 2, tab.top - 2, tab.right + 2, tab.bottom + 1}; }

void PaintTab(HDC dc, const TabLook& picture, size_t i) {
  const bool chosen = static_cast<int>(i) == picture.current;
  const TabLook::Tab& tab = picture.tabs[i];
  const RECT r = chosen ? Raised(tab.rect) : tab.rect;
  RECT face{r.left + 1, r.top + 1, r.right - 2, r.bottom};
  FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
  Line(dc, r.left, r.top + 2, r.left + 1, r.bottom, COLOR_3DHILIGHT);       // left
  Line(dc, r.left + 1, r.top + 1, r.left + 2, r.top + 2, COLOR_3DHILIGHT);  // corner
  Line(dc, r.left + 2, r.top, r.right - 2, r.top + 1, COLOR_3DHILIGHT);     // top
  Line(dc, r.right - 2, r.top + 1, r.right - 1, r.top + 2, COLOR_3DDKSHADOW);
  Line(dc, r.right - 2, r.top + 2, r.right - 1, r.bottom, COLOR_3DSHADOW);  // right, inner
  Line(dc, r.right - 1, r.top + 2, r.right, r.bottom, COLOR_3DDKSHADOW);    // right, outer
  if (tab.text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(picture.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT text{r.left + 1, r.top + 1, r.right - 2, r.bottom - (chosen ? 1 : 0)};
  DrawTextW(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  if (chosen && picture.focused) {
    RECT used = text;
    DrawTextW(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &used, DT_SINGLELINE | DT_CALCRECT);
    const int width = used.right - used.left, height = used.bottom - used.top;
    RECT focus{text.left + (text.right - text.left - width) / 2 - 2,
               text.top + (text.bottom - text.top - height) / 2 - 1, 0, 0};
    focus.right = focus.left + width + 4;
    focus.bottom = focus.top + height + 2;
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace

void PaintTabStrip(HDC dc, const TabLook& picture) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  if (picture.font) SelectObject(dc, picture.font);
  RECT client = picture.client;
  FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
  RECT panel = picture.panel;
  DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT | BF_SOFT);
  // The tabs behind first, the chosen one last, over the panel's top line.
  for (size_t i = 0; i < picture.tabs.size(); ++i)
    if (static_cast<int>(i) != picture.current) PaintTab(dc, picture, i);
  if (picture.current >= 0 && static_cast<size_t>(picture.current) < picture.tabs.size())
    PaintTab(dc, picture, static_cast<size_t>(picture.current));
  RestoreDC(dc, saved);
}

}  // namespace folio::gdi
