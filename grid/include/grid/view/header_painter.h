// The header's painter: up to three bands (level-1 groups, level-2 groups,
// column titles), a column outside the groups reaching up through the bands
// above it. Group cells are drawn whole into a memory bitmap and copied from
// where their visible part begins, so that a title centred over a group is
// cut, not moved, when the group is scrolled half out. It draws where the
// geometry says and asks the grid, through GridHeaderHost, for what only
// the grid knows: title texts, fonts, sort marks and pictures.
#pragma once

#include <string>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/grid_model.h"
#include "grid/view/grid_draw.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

// The control's properties the header's look is made of.
struct GridHeaderLook {
  COLORREF emptyAreaColor = 0;    // right of the last column
  COLORREF fixedHeadBgColor = 0;  // fixed columns' titles with EnableFixedColumn
  bool enableFixedColumn = false;
  int sortMarkMode = 0;           // 1 the mark left of the title, 2 right of it
  int headMoveMode = 0;           // above 0: movable columns show a move button
  HFONT font = nullptr;           // the grid font
  int lineHeight = 0;             // of a title line: the grid font's
  int lineSpace = 0;              // HeaderLineSpace
  draw::HeaderEdgeStyle edge;
};

// What the header painter asks of the grid; the control implements it.
class GridHeaderHost {
 public:
  // A title by its kind (the literal, the data set's text, an expression
  // for `row`), through its mask.
  virtual std::u16string HeaderTitleText(int kind, const std::u16string& title, int expression,
                                         const std::u16string& mask, int row) const = 0;
  // The grid font with a font style's italic, underline and weight.
  virtual HFONT HeaderStyleFont(int style) = 0;
  // The indicator column's header corner.
  virtual void PaintHeaderCorner(HDC dc) = 0;
  // The sort mark a column shows (12 sortable, 13 ascending, 14
  // descending) and the width of the strip it takes.
  virtual int HeaderSortMark(int column) const = 0;
  virtual int HeaderSortMarkStrip(HDC dc, int column) const = 0;
  // The page's picture of a slot drawn into the rectangle; false when it
  // has none ready or it could not be drawn.
  virtual bool DrawPagePicture(int slot, HDC dc, const RECT& rect, int align) const = 0;
  // A bitmap of the grid's library and its mask centred in the rectangle,
  // and a bitmap's size.
  virtual void DrawLibraryBitmap(HDC dc, int image, int mask, const RECT& rect) const = 0;
  virtual SIZE LibraryBitmapSize(int id) const = 0;

 protected:
  ~GridHeaderHost() = default;
};

class GridHeaderPainter {
 public:
  GridHeaderPainter(CGridModel& model, const GridGeometry& geometry, const GridHeaderLook& look, GridHeaderHost& host)
      : m_model(model), m_geometry(geometry), m_look(look), m_host(host) {}

  // The whole header: the corner, each part's groups and titles, the area
  // right of the last column.
  void PaintRow(HDC dc);
  // A column's title cell; the column count paints the header right of the
  // last column.
  void PaintColumn(HDC dc, int x, int column);
  // A level-1 (1) or level-2 (2) group met at `column`, drawn at x.
  void PaintGroup(HDC dc, int x, int groupIndex, int column, int level);
  // The move button at the right of a cell of a band (1 titles, 2 level-2,
  // 3 level-1); the cell loses the button's width.
  void DrawMoveButton(HDC dc, RECT* cell, COLORREF back, int band);

 private:
  CGridModel& m_model;
  const GridGeometry m_geometry;
  const GridHeaderLook m_look;
  GridHeaderHost& m_host;
};

}  // namespace folio::grid
