// Fitting columns to their texts: a DC of the grid's window with the grid
// font to measure them on, and the script's fitting of all the columns or
// of the named ones (a divider's double click fits through HeaderMouse).
#pragma once

#include <string_view>

#include "core/windef.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

// The grid window's DC with the grid font selected, for measuring texts.
class GridFontDC {
 public:
  explicit GridFontDC(GridInputHost& host);
  ~GridFontDC();
  GridFontDC(const GridFontDC&) = delete;
  GridFontDC& operator=(const GridFontDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
  HGDIOBJ m_oldFont;
};

// Every column shown (a fixed one only with FixSizing) to its fitted width
// (its summary too, its header with AutoResizingWithHeader), or with fit
// false back to its format's width, each with OnColSizing; then the layout,
// the repaint and OnAllColSizing. Nothing without a data set.
void FitAllColumns(GridInputHost& host, const GridScroller& scroller, bool fit);
// The columns `list` names (ids separated by ";", letter case ignored;
// none: all) from the scroll position on, fixed columns left alone, to the
// width of their cell texts and header, with no event; then the layout
// and the first allowed current column and scroll position.
void FitNamedColumns(GridInputHost& host, std::u16string_view list);

}  // namespace folio::grid
