// The header's painter: up to three bands (level-1 groups, level-2 groups,
// column titles), a column outside the groups reaching up through the bands
// above it. Group cells are drawn whole into a memory bitmap and copied from
// where their visible part begins, so that a title centred over a group is
// cut, not moved, when the group is scrolled half out. It draws where the
// geometry says and asks the grid, through GridPaintHost, for what only
// the grid knows: title texts, fonts, sort marks and pictures.
#pragma once

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/view/paint_host.h"

namespace folio::grid {

class GridHeaderPainter : public GridPainter {
 public:
  using GridPainter::GridPainter;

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
};

}  // namespace folio::grid
