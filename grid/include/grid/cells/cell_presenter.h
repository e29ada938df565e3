// What a body cell shows: whether it shows its value, its colours (with the
// selection colours), alignment and display text (numbers by the column's
// decimals, masks, password stars, combo, lookup and check-box texts). It
// reads the column model, the data set and the page's answers only, never
// painting state, so that the painter, the exports and the script getters
// all read cells the same way. Rows are 0-based.
#pragma once

#include <string>
#include <string_view>

#include "core/variant.h"
#include "core/windef.h"
#include "grid/cells/cell_host.h"
#include "grid/grid_model.h"

namespace folio::grid {

class CellPresenter {
 public:
  CellPresenter(CGridModel& model, CellHost& host) : m_model(model), m_host(host) {}

  // A hidden column, or one whose show expression is false for the row,
  // paints no value.
  bool IsCellShown(int row, int column) const;
  // Kind 1 the literal, kind 4 the expression for the row; empty without a
  // data set.
  void GetSourceValue(int row, int kind, int expression, const std::u16string& literal, VARIANT* value) const;
  // Another column's value in the row; the painted column's is `painted`.
  void GetColumnCellValue(int row, int column, int paintedColumn, const VARIANT& painted, VARIANT* value) const;
  // Colour sources: 0 the value, 1 the default (negative numbers in red
  // for texts), 2 a data-set column, 3 the page's OnUserColor, 4 an
  // expression; text colours also 5 and 6 (strict, no fallback).
  COLORREF ResolveBackColor(int kind, int value, COLORREF fallback, int row);
  COLORREF ResolveTextColor(int kind, int value, COLORREF fallback, int row, const VARIANT& cellValue);
  // A cell's colours before the selection: subtotal rows (level above 0)
  // use the column's sub-colours where it has them.
  void GetCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore);
  // Highlight, selection colour table and block, for a data row.
  void ApplyCellSelectionColors(int row, int column, COLORREF* back, COLORREF* fore);
  // 1 left, 2 centre, 3 right.
  int CellAlignment(int row, int column, const VARIANT& value) const;
  // A text through the column's mask (or its mask expression for the row).
  std::u16string FormatMaskedText(std::u16string_view text, int column, int row) const;
  bool IsPasswordCell(int row, int column) const;
  // What a body cell shows for its value (not the suppression).
  std::u16string CellDisplayText(int level, int row, int column, const VARIANT& value);
  // Combo, lookup and check-box texts; false when the style gives none.
  bool GetExportCellText(const VARIANT& value, int row, int column, bool drawValue, int level, std::u16string* text);
  // The lookup data set of a column, found on the page by its element id
  // on first use and kept by the column.
  IDataSet* LookupDataSet(int column);
  // The display value of the lookup row whose code is `code`: the
  // `lookupdisplay` column, else the first display column. False when the
  // lookup data set is not on the page or no row holds the code.
  bool LookupValue(int column, const std::u16string& code, VARIANT* value);
  // The lookup's display value written by its type.
  bool LookupDisplayText(int column, const std::u16string& code, bool dataRow, int row, std::u16string* text);

 private:
  bool ReadColorSource(int kind, int value, int row, VARIANT* out);
  COLORREF ColorFromSource(int kind, int value, int row, COLORREF byDefault);
  std::u16string NumberText(int row, int column, const VARIANT& value, bool roundFirst);

  CGridModel& m_model;
  CellHost& m_host;
};

}  // namespace folio::grid
