// What the grid's painters (grid/view) read and ask of the grid: its look,
// as the control's properties set it, and GridPaintHost, which the control
// implements for what only the grid knows (title, summary and cell texts,
// the cells' values, colours and fonts, sort marks, the data set's row
// states, the focus, the page's and the library's pictures); and the base
// the painters share.
#pragma once

#include <span>
#include <string>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "gdi/ole_picture.h"
#include "grid/grid_model.h"
#include "grid/view/grid_draw.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

// One band of the suppress-line list (SuppressLineExpr): drawn under the
// end of a run of repeated values of that suppress level.
struct SuppressLine {
  int level = 0;
  int width = 1;
  COLORREF color = 0;
};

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
  // The body's.
  COLORREF indicatorBkColor = 0;     // the indicator's header corner
  COLORREF indicatorColBkColor = 0;  // the indicator's cells down the rows
  COLORREF edgeLLineColor = 0;       // left of the first column on a borderless grid; 0 none
  bool fillArea = false;             // rows past the data set's drawn as empty cells
  bool focusRect = true;             // the current row's or cell's focus rectangle
  bool cellMode = false;             // the cell cursor: the focus goes round the current cell
  bool editable = false;             // Editable: drop buttons show on the current cell
  bool toolTipMarkShow = false;      // the corner mark on cells with a tip
  // SuppressOption: colours count in the comparison unless suppressFirst;
  // every row gets its bottom line unless suppressSecond (on more than one
  // row).
  bool suppressFirst = false;
  bool suppressSecond = true;
  std::span<const SuppressLine> suppressLines;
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
  // The page's picture of a slot drawn into the rectangle (kOwnAlign: by
  // the picture's own alignment); false when it has none ready or it could
  // not be drawn.
  static constexpr int kOwnAlign = -1;
  virtual bool DrawPagePicture(int slot, HDC dc, const RECT& rect, int align) const = 0;
  // A bitmap of the grid's library and its mask centred in the rectangle,
  // and a bitmap's size.
  virtual void DrawLibraryBitmap(HDC dc, int image, int mask, const RECT& rect) const = 0;
  virtual SIZE LibraryBitmapSize(int id) const = 0;

  // The body's cells (0-based data rows): the row's level, a cell's value
  // of a column of the suppress run of `paintedColumn` (whose value is
  // `painted`), whether its value shows, its colours, the selection's
  // colours over them, its alignment, its display text and its font.
  virtual LONG RowLevel(int row) const = 0;
  virtual void RunCellValue(int row, int column, int paintedColumn, const VARIANT& painted, VARIANT* value) const = 0;
  virtual bool CellShown(int row, int column) const = 0;
  virtual void CellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore) = 0;
  virtual void SelectionColors(int row, int column, COLORREF* back, COLORREF* fore) = 0;
  virtual int CellAlign(int row, int column, const VARIANT& value) const = 0;
  virtual std::u16string BodyCellText(int level, int row, int column, const VARIANT& value) = 0;
  virtual HFONT CellFont(int row, int column) = 0;
  // A check box's colour from a colour source (kinds 5 and 6) for a row;
  // kNoColorValue or -1 when it gives none.
  virtual COLORREF CheckBoxColor(int kind, int color, int row) = 0;
  // The image set's picture a picture cell's value names; null when none.
  virtual IPicture* CellPicture(const VARIANT& value) const = 0;
  // Whether the data set's column `tipColumn` holds a tip text for a row.
  virtual bool CellHasTip(int row, const std::u16string& tipColumn) const = 0;
  // The data set's row state (1 inserted, 2 deleted, 3 updated) and its
  // column count (0 without a data set).
  virtual LONG RowStatus(int row) const = 0;
  virtual LONG DataColumnCount() const = 0;
  // The keyboard focus on the grid's window (GridHasFocus), or on it, its
  // editor or its list (FocusInGrid).
  virtual bool WindowHasFocus() const = 0;
  virtual bool FocusWithinGrid() const = 0;
  // A DC of the grid's window of its own, where the indicator's header
  // corner shows its picture (null without a window), and its release.
  virtual HDC OwnWindowDC() const = 0;
  virtual void ReleaseOwnWindowDC(HDC dc) const = 0;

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
