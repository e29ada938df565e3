// The body's painter: the rows the window shows, each its indicator cell
// and its cells across the window, the area right of the last column and
// below the data set's rows, and the focus rectangle of the current row or
// cell. A cell shows its value's text or picture in its colours (the
// selection's over them), repeated values suppressed, its lines and bands,
// a drop button, a check box and the tip mark. It asks the grid, through
// GridPaintHost, for the cells' values, colours, texts and fonts.
#pragma once

#include <vector>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "gdi/ole_picture.h"
#include "grid/view/paint_host.h"

namespace folio::grid {

// Suppression of repeated values. A column's run: the columns merged with
// it, from the first of the suppressing columns before it to the last of
// its suppress level after it.
struct SuppressRun {
  int first = 0;
  int last = 0;
};
SuppressRun SuppressRunOf(const CGridModel& model, int column);
// Two cell values are the same for suppression: of one type, numbers by
// value, texts both non-empty and equal; other types never differ.
bool SameSuppressValue(const VARIANT& a, const VARIANT& b);

// SuppressLineExpr, "level,width,colour;level,width,colour": an entry of
// fewer than three fields ends the list; levels outside 1 to 9999 are
// skipped; widths outside 1 to 3 are 1.
std::vector<SuppressLine> ParseSuppressLines(const char16_t* text);

class GridBodyPainter : public GridPainter {
 public:
  using GridPainter::GridPainter;

  // `count` visible rows from `first` (0 the top row shown).
  void PaintRows(HDC dc, int first, int count);
  // The indicator column's cell: -1 the header corner, -2 the summary's,
  // else a visible row's; 1 when there is none to paint.
  int PaintIndicatorCell(HDC dc, int which);
  // The cell of a visible row at x; the column count paints the area right
  // of the last column. 1 when nothing was painted.
  int PaintCell(HDC dc, int x, int row, int column);

  // Where a cell's check box lies by its alignment (1 left, 2 centre, 3
  // right), for a check bitmap of `check`'s size.
  static RECT CheckBoxRect(const RECT& cell, int align, SIZE check);
  // A picture rendered on the cell's background inside its frame: stretched
  // to the cell (fit 1) or at its own size placed by the alignments (2).
  static void DrawCellPicture(IPicture* picture, HDC dc, const RECT& cell, COLORREF back, int fit, int valign,
                              int halign);

 private:
  int PaintEmptyRow(HDC dc, int row);
  void DrawFocusRow(HDC dc, int row);
  void DrawFocusCellRect(HDC dc, int x, int row, int column);
  // Whether row `other` differs from the painted row over the suppress run
  // of `column`; the first column of the run that differs goes to `at`.
  bool RowDiffers(int row, int other, int column, const VARIANT& painted, COLORREF back, COLORREF fore, int* at);
  void DrawCellLines(HDC dc, const RECT& cell, int column, bool runEnds);
  void DrawDropButton(HDC dc, const RECT& cell, int row, int column);
  void DrawCheckBox(HDC dc, const RECT& cell, int row, int column, int align, bool checked);
  // Past the rows that show, or below the data set's rows without FillArea.
  bool OutsideRows(int row) const;

  // The suppress-line state of the row being painted: the column where the
  // run ends and the band drawn under it.
  int m_differenceColumn = -1;
  int m_lineEntry = -1;
};

}  // namespace folio::grid
