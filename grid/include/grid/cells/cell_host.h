// What the cell readers (CellPresenter, CellExportValues) ask of the grid
// that owns them; the control implements CellHost. The readers hold the
// column model themselves and reach the data set through it. Every call
// comes on the grid's thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "com/com.h"
#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/grid_keywords.h"
#include "grid/input/grid_selection.h"

namespace folio::grid {

// The grid's properties that decide a cell's colours and texts.
struct CellSettings {
  // DefaultColor's background and text colours (common::kNoColor: none).
  COLORREF defaultBgColor = 0x1000000;
  COLORREF defaultTextColor = 0x1000000;
  // UsePartMask: masks apply to texts shorter than the mask.
  bool usePartMask = false;
  // The page's code page; 0 before the grid is sited.
  UINT codePage = 0;
};

// What decides a body cell's selection colours: the switches, where the
// cursor and the block are, whether the grid has the focus, and the
// selection colour table (pairs by LookupHighlightSlot; kNoColor: none).
struct CellSelectionState {
  SelectionModes modes;
  bool focused = false;
  bool colSelect = false;
  bool ignoreSelectionColor = false;
  int currentRow = -1;
  CellBlock block;
  std::array<COLORREF, kHighlightColorCount> colors{};
};

class CellHost {
 public:
  virtual CellSettings CellLook() const = 0;
  virtual CellSelectionState CellSelection() const = 0;
  // The data set's row level (0-based row; above 0 for subtotal rows), the
  // grid's mark of a row, and the rows the data set holds.
  virtual LONG CellRowLevel(int row) const = 0;
  virtual LONG CellRowMark(int row) const = 0;
  virtual LONG CellRowCount() const = 0;
  // The page's OnUserColor answer for a row (0-based) and a colour key;
  // empty without one.
  virtual std::u16string CellUserColor(int row, std::u16string_view key) = 0;
  // The page's element of that id (a lookup's data set); null when the
  // page has none.
  virtual com::ComPtr<IUnknown> CellPageObject(std::u16string_view id) = 0;

 protected:
  ~CellHost() = default;
};

}  // namespace folio::grid
