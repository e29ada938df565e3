// The drawing primitives the grid's painters share: a cell's text by its
// column's margins, mask and line rules; a header cell's lines of text; the
// header cells' edges; masked bitmaps. Each deletes what it makes and
// leaves the DC's font and colours as it found them.
#pragma once

#include <string_view>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "gdi/ole_picture.h"
#include "grid/grid_column.h"

namespace folio::grid::draw {

// -1 and 0xFF000000 stand for no colour: the DC's colour stays.
bool IsNoColor(COLORREF color);

// What a cell text's layout reads of the grid: whether line breaks show
// (ViewCRLF), and the row height a multi-line text is centred in.
struct CellTextRules {
  bool viewCRLF = false;
  int rowHeight = 20;
};
// Fills the rectangle (unless `back` is no colour) and draws the text
// (none for a null text) inside the column's margins (3 pixels without a
// column): through its display mask, on one line or wrapped as it asks.
// `align` 2 centres, 3 aligns right.
void CellText(HDC dc, const RECT& rect, const char16_t* text, int align, COLORREF back, COLORREF fore,
              const CGridColumn* column, HFONT font, const CellTextRules& rules);

// A header text's lines: cut at backslashes, else at semicolons, each
// trimmed of blanks and tabs, `lineHeight` apart plus `lineSpace` after a
// line with text; as a block centred in the rectangle, or from its top
// (`valign` 1) or bottom (3).
void MultiLineText(HDC dc, const RECT& rect, std::u16string_view text, int align, COLORREF back, COLORREF fore,
                   HFONT font, int valign, int lineHeight, int lineSpace);

// How header cells are edged (HeadBorder 0-3 the raised and sunken
// edges; 4 lines right and below in the head line colour, and on the left
// of the first cell with HeadLeftTopLine on a borderless grid).
struct HeaderEdgeStyle {
  int headBorder = 0;
  COLORREF headLineColor = 0;
  int borderStyle = 0;
  bool headLeftTopLine = false;
};
void HeaderEdge(HDC dc, RECT rect, const HeaderEdgeStyle& style);

// The grid font selected into a DC for a scope (none: the DC's stays), and
// the height and width of "0" in it measured into `height` and `width`
// (left as they are when nothing could be measured).
class FontScope {
 public:
  FontScope(HDC dc, HFONT font, int& height, int& width);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

// Hundredths of millimetres to pixels of the device.
SIZE HimetricToPixels(LONG x, LONG y, HDC dc);

// A font of the grid font's face and size with a font style's italic (2,
// 4, 5, 7), underline (3, 5, 6, 7) and weight (bold 1, 4, 6, 7); null
// without a font. The caller deletes it.
HFONT StyleFont(HFONT font, int style);

// A picture's size in pixels of the device.
SIZE PicturePixels(HDC dc, IPicture* picture);
// A picture the page gave drawn into the rectangle by its fit (1 stretched
// to the rectangle; larger than it, 0 shrunk to it and 2 its top-left part
// clipped) and, when it fits, its alignment code (3 centred, 2 bottom, 4
// right, 6 bottom right, else top left). What the picture's Render answers.
HRESULT DrawPicture(HDC dc, IPicture* picture, const RECT& rect, int fit, int alignCode);

// The image through its mask (none: copied as it is) at x, y.
void MaskedBitmap(HDC dc, HBITMAP image, HBITMAP mask, int x, int y, int cx, int cy);
// The same centred in the rectangle.
void CenteredBitmap(HDC dc, HBITMAP image, HBITMAP mask, SIZE size, const RECT& rect);

}  // namespace folio::grid::draw
