// The summary band's painter: one row under the header (ViewSummary 2) or
// at the bottom (1), with a second row above the bottom one when
// ViewMultiSummary is on. Each column's cell shows its summary texts with
// their own colours and alignment, its lines and its left and right bands.
#pragma once

#include "grid/view/paint_host.h"

namespace folio::grid {

class GridSummaryPainter : public GridPainter {
 public:
  using GridPainter::GridPainter;

  // The indicator's summary cell, each visible column's, the area right of
  // the last column; nothing without summary rows.
  void PaintRows(HDC dc);
  // A column's cells; the column count paints the area right of the last
  // column.
  void PaintCell(HDC dc, int x, int column);

  // A summary text's alignment: its own, else centred for the data set's
  // values and texts, else the column's, else right for numbers.
  static int Align(const CGridColumn* column, int valueType, int explicitAlign);
};

}  // namespace folio::grid
