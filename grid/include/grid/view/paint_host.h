// What the grid's painters (grid/view) read and ask of the grid: its look,
// as the control's properties set it, and GridPaintHost, which the control
// implements for what only the grid knows (title and summary texts, fonts,
// sort marks, the indicator column, the page's and the library's pictures);
// and the base the painters share.
#pragma once

#include <string>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/grid_model.h"
#include "grid/view/grid_draw.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

struct GridLook {
  COLORREF emptyAreaColor = 0;    // right of the last column
  COLORREF fixedHeadBgColor = 0;  // fixed columns' titles with EnableFixedColumn
  bool enableFixedColumn = false;
  int sortMarkMode = 0;           // 1 the mark left of the title, 2 right of it
  int headMoveMode = 0;           // above 0: movable columns show a move button
  COLORREF lineColor = 0;         // the cells' lines: -1 sunken edges, 0xFF000000 none
  HFONT font = nullptr;           // the grid font
  int lineHeight = 0;             // of a header line: the grid font's
  int lineSpace = 0;              // HeaderLineSpace
  draw::HeaderEdgeStyle edge;
  draw::CellTextRules cellText;
};

// A summary cell's text and its value's type (1 texts, 2 and 9 whole
// numbers, 3 decimals, 0 the data set's value; -1 none).
struct GridSummaryText {
  std::u16string text;
  int type = -1;
};

class GridPaintHost {
 public:
  // A title by its kind (the literal, the data set's text, an expression
  // for `row`), through its mask.
  virtual std::u16string HeaderTitleText(int kind, const std::u16string& title, int expression,
                                         const std::u16string& mask, int row) const = 0;
  // The grid font with a font style's italic, underline and weight.
  virtual HFONT StyleFont(int style) = 0;
  // The indicator column's cell: -1 the header corner, -2 the summary's.
  virtual void PaintIndicator(HDC dc, int which) = 0;
  // The sort mark a column shows (12 sortable, 13 ascending, 14
  // descending) and the width of the strip it takes.
  virtual int HeaderSortMark(int column) const = 0;
  virtual int HeaderSortMarkStrip(HDC dc, int column) const = 0;
  // The first (0) or second (1) summary text of a column.
  virtual GridSummaryText SummaryText(int column, int which) = 0;
  // The page's picture of a slot drawn into the rectangle; false when it
  // has none ready or it could not be drawn.
  virtual bool DrawPagePicture(int slot, HDC dc, const RECT& rect, int align) const = 0;
  // A bitmap of the grid's library and its mask centred in the rectangle,
  // and a bitmap's size.
  virtual void DrawLibraryBitmap(HDC dc, int image, int mask, const RECT& rect) const = 0;
  virtual SIZE LibraryBitmapSize(int id) const = 0;

 protected:
  ~GridPaintHost() = default;
};

// What each painter draws with: the column model (painters keep the fonts
// of font styles in it), the geometry, the look and the host.
class GridPainter {
 public:
  GridPainter(CGridModel& model, const GridGeometry& geometry, const GridLook& look, GridPaintHost& host)
      : m_model(model), m_geometry(geometry), m_look(look), m_host(host) {}

 protected:
  CGridModel& m_model;
  const GridGeometry m_geometry;
  const GridLook m_look;
  GridPaintHost& m_host;
};

}  // namespace folio::grid
