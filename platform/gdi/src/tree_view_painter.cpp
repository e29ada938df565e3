// A tree view's own painting: the background, dotted lines joining items to
// their parents and siblings, the plus/minus buttons, state images and
// images, and the labels in the tree's font and colours; the selected label
// in the highlight colours (the 3D face with the window text when the tree
// is not focused but shows its selection always), the hot label underlined
// in the hot-track colour.
#include "tree_view_painter.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "selection_colors.h"
#include "win/metrics.h"

namespace folio::gdi {

namespace {

// Lines of the tree are dotted: every other pixel.
void DottedVertical(HDC dc, int x, int top, int bottom, COLORREF color) {
  for (int y = top + (top & 1); y < bottom; y += 2) SetPixelV(dc, x, y, color);
}
void DottedHorizontal(HDC dc, int left, int right, int y, COLORREF color) {
  for (int x = left + (left & 1); x < right; x += 2) SetPixelV(dc, x, y, color);
}

void DrawButton(HDC dc, int cx, int cy, bool expanded, COLORREF back, COLORREF line, COLORREF sign) {
  const RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
  FillColor(dc, box, back);
  HBRUSH frame = CreateSolidBrush(line);
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  for (int x = cx - 2; x <= cx + 2; ++x) SetPixelV(dc, x, cy, sign);
  if (!expanded)
    for (int y = cy - 2; y <= cy + 2; ++y) SetPixelV(dc, cx, y, sign);
}

}  // namespace

void PaintTreeView(HDC dc, const folio::win::TreeViewPicture& p) {
  const int saved = SaveDC(dc);
  FillColor(dc, p.client, p.back);
  if (p.font) SelectObject(dc, p.font);
  SetBkMode(dc, TRANSPARENT);
  // Bold items: the tree's font at bold weight.
  HFONT boldFont = nullptr;
  LOGFONTW lf{};
  if (GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf)) {
    lf.lfWeight = FW_BOLD;
    boldFont = CreateFontIndirectW(&lf);
  }
  int stateWidth = 0, stateHeight = 0, imageWidth = 0, imageHeight = 0;
  if (p.stateImages) ImageList_GetIconSize(static_cast<HIMAGELIST>(p.stateImages), &stateWidth, &stateHeight);
  if (p.normalImages) ImageList_GetIconSize(static_cast<HIMAGELIST>(p.normalImages), &imageWidth, &imageHeight);
  for (const folio::win::TreeViewRowPicture& row : p.rows) {
    const int middle = (row.row.top + row.row.bottom) / 2;
    if (p.lines) {
      for (int x : row.passing) DottedVertical(dc, x, row.row.top, row.row.bottom, p.line);
      if (row.column >= 0) {
        DottedVertical(dc, row.column, row.lineUp ? row.row.top : middle, row.lineDown ? row.row.bottom : middle + 1,
                       p.line);
        DottedHorizontal(dc, row.column, row.stateLeft - 1, middle, p.line);
      }
    }
    if (row.button && row.column >= 0) DrawButton(dc, row.column, middle, row.expanded, p.back, p.line, p.text);
    if (row.stateImage > 0 && p.stateImages)
      ImageList_Draw(static_cast<HIMAGELIST>(p.stateImages), row.stateImage, dc, row.stateLeft,
                     row.row.top + (row.row.bottom - row.row.top - stateHeight) / 2, ILD_TRANSPARENT);
    if (row.image >= 0 && p.normalImages)
      ImageList_Draw(static_cast<HIMAGELIST>(p.normalImages), row.image, dc, row.iconLeft,
                     row.row.top + (row.row.bottom - row.row.top - imageHeight) / 2, ILD_TRANSPARENT);

    COLORREF text = p.text;
    const bool highlighted = row.dropHighlighted || (row.selected && (p.focused || p.showSelectionAlways));
    if (highlighted) {
      const SelectionColors colors = SelectionColorsFor(row.dropHighlighted || p.focused);
      RECT area = p.fullRowSelect ? RECT{row.label.left, row.row.top, row.row.right, row.row.bottom} : row.label;
      FillColor(dc, area, colors.back);
      text = colors.text;
    } else if (row.hot) {
      text = GetSysColor(COLOR_HOTLIGHT);
    }
    SetTextColor(dc, text);
    HGDIOBJ oldFont = row.bold && boldFont ? SelectObject(dc, boldFont) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32W(dc, row.text.c_str(), static_cast<int>(row.text.size()), &extent);
    const int top = row.row.top + (row.row.bottom - row.row.top - extent.cy) / 2;
    TextOutW(dc, row.label.left + 2, top, row.text.c_str(), static_cast<int>(row.text.size()));
    if (row.hot) {
      // The link-like underline, a pixel below the baseline.
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      const RECT under{row.label.left + 2, top + tm.tmAscent + 1, row.label.left + 2 + extent.cx,
                       top + tm.tmAscent + 2};
      FillColor(dc, under, text);
    }
    if (oldFont) SelectObject(dc, oldFont);
    if (row.selected && p.focused) DrawFocusRect(dc, &row.label);
  }
  RestoreDC(dc, saved);
  if (boldFont) DeleteObject(boldFont);
}

}  // namespace folio::gdi
