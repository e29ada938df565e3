// A list view's own painting in report view: the background; each row's
// image from the small image list, its item's text in the first column and
// its sub-items' texts in the others, each cut with an ellipsis where its
// column ends; the selected row's band in the selection colours (none while
// the list is not focused, unless it shows its selection always); grid
// lines between the cells; the focus rectangle around the focused row's
// band; and over the rows the header, a raised button per column with its
// title, and one more filling the header's rest.
#include "list_view_painter.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/imagelist.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "selection_colors.h"
#include "win/commctrl.h"

namespace folio::gdi {

namespace {

using folio::win::ListViewPicture;
using folio::win::ListViewRowPicture;

constexpr int kLabelMargin = folio::win::kListViewLabelMargin;
constexpr int kCellMargin = folio::win::kListViewCellMargin;

UINT Alignment(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

void DrawCellText(HDC dc, const std::u16string& text, RECT area, UINT alignment) {
  if (text.empty() || area.right <= area.left) return;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintRow(HDC dc, const ListViewPicture& p, const ListViewRowPicture& row, int imageHeight) {
  const bool highlighted = row.selected && (p.focused || p.showSelectionAlways);
  const SelectionColors colors = SelectionColorsFor(p.focused);
  if (highlighted) FillColor(dc, row.band, colors.back);
  if (row.image >= 0 && p.smallImages)
    ImageList_Draw(static_cast<HIMAGELIST>(p.smallImages), row.image, dc, row.imageLeft,
                   row.row.top + (row.row.bottom - row.row.top - imageHeight) / 2, ILD_TRANSPARENT);
  for (size_t c = 0; c < p.columns.size(); ++c) {
    const RECT& column = p.columns[c].button;
    // The item's text stays in its first column, left-aligned after its
    // image; a sub-item's keeps its column's alignment.
    const RECT area =
        c == 0 ? RECT{row.label.left + kLabelMargin, row.row.top, column.right - kLabelMargin, row.row.bottom}
               : RECT{column.left + kCellMargin, row.row.top, column.right - kCellMargin, row.row.bottom};
    const bool onBand = highlighted && row.band.left < column.right && row.band.right > column.left;
    SetTextColor(dc, onBand ? colors.text : p.text);
    DrawCellText(dc, c < row.texts.size() ? row.texts[c] : std::u16string(), area,
                 c == 0 ? DT_LEFT : Alignment(p.columns[c].format));
  }
}

// Lines in the 3D face colour at the right edge of each column and at the
// bottom of each row, on down the client area past the last row.
void PaintGridLines(HDC dc, const ListViewPicture& p) {
  const COLORREF color = GetSysColor(COLOR_3DFACE);
  for (const auto& column : p.columns)
    FillColor(dc, RECT{column.button.right - 1, p.items.top, column.button.right, p.items.bottom}, color);
  if (p.rowHeight <= 0) return;
  for (int y = p.items.top + p.rowHeight - 1; y < p.items.bottom; y += p.rowHeight)
    FillColor(dc, RECT{p.items.left, y, p.items.right, y + 1}, color);
}

void PaintHeader(HDC dc, const ListViewPicture& p) {
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  LONG right = p.header.left;
  for (const auto& column : p.columns) {
    RECT button = column.button;
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    DrawCellText(dc, column.title,
                 RECT{column.button.left + kCellMargin, column.button.top, column.button.right - kCellMargin,
                      column.button.bottom},
                 Alignment(column.format));
    right = std::max(right, column.button.right);
  }
  if (right < p.header.right) {
    RECT rest{right, p.header.top, p.header.right, p.header.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
  }
}

}  // namespace

void PaintListView(HDC dc, const ListViewPicture& p) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  FillColor(dc, p.client, p.back);
  if (p.font) SelectObject(dc, p.font);
  SetBkMode(dc, TRANSPARENT);
  int imageWidth = 0, imageHeight = 0;
  if (p.smallImages) ImageList_GetIconSize(static_cast<HIMAGELIST>(p.smallImages), &imageWidth, &imageHeight);
  for (const ListViewRowPicture& row : p.rows) PaintRow(dc, p, row, imageHeight);
  if (p.gridLines) PaintGridLines(dc, p);
  for (const ListViewRowPicture& row : p.rows)
    if (row.focused) DrawFocusRect(dc, &row.band);
  if (!IsRectEmpty(&p.header)) PaintHeader(dc, p);
  RestoreDC(dc, saved);
}

}  // namespace folio::gdi
