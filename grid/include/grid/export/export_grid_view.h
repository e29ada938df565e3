// What the exports read of the grid they write out, as the grid shows it
// now; the grid implements it. Every call comes on the grid's thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/grid_model.h"

namespace folio::grid {

// The save dialog's switches the exports read and change; the grid keeps
// them (OpenSaveAsDlg is one of its saved properties).
struct ExportSaveSwitches {
  // Whether the next file export shows the Save As dialog.
  VARIANT_BOOL openSaveAsDlg = VARIANT_TRUE;
  // The grid's own question before a file is replaced; option 0x200 of the
  // text export hands it to the Save As dialog for the grid's life.
  bool overwriteQuestion = true;
};

class ExportGridView {
 public:
  virtual const CGridModel& ExportModel() const = 0;
  // Whether the grid has a data set to export at all.
  virtual bool ExportHasData() const = 0;
  virtual LONG ExportRowCount() const = 0;
  // 0 outside the columns, for an unbound column while unbound columns are
  // not shown, and, with checkShow, for a hidden column or one in a hidden
  // group.
  virtual bool ExportColumnShown(int column, bool checkShow) const = 0;
  // The data set's size of a data column (1-based); 0 when it gives none.
  virtual LONG ExportColumnSize(LONG dataColumn) const = 0;
  // A cell's value (0-based row), and a summary cell's (which: 1 or 2).
  virtual void ExportValue(int row, int column, VARIANT* value) = 0;
  // The same where the caller has the row's level already.
  virtual void ExportValueAt(int row, int column, LONG level, VARIANT* value) = 0;
  // The row's level: above 0 for subtotal rows.
  virtual LONG ExportRowLevel(int row) const = 0;
  virtual int ExportSummaryValue(int column, int which, bool byColumnId, VARIANT* value) = 0;
  // The decimal count of a cell (0-based row); -1 without a decimal setting.
  virtual int ExportColumnDecimals(int row, int column) = 0;
  // A text cell through the column's mask, as the grid paints it.
  virtual std::u16string ExportMaskedText(std::u16string_view text, int column, int row) const = 0;
  // A header title of the given kind (plain, expression, masked).
  virtual std::u16string ExportTitleText(int kind, const std::u16string& title, int expression,
                                         const std::u16string& mask, int row) const = 0;
  // What a header or summary text of a source kind (an expression's
  // result, a data-set column's value) gives; row -1 is the summary's.
  virtual void ExportSourceValue(int row, int kind, int expression, const std::u16string& literal,
                                 VARIANT* value) const = 0;
  // A cell's colours, painted as the grid paints it.
  virtual void ExportCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back,
                                COLORREF* fore) = 0;
  // Whether a check-box cell is ticked, a cell shows stars, a row repeats
  // the row above over the column's suppress run, and the column's font
  // condition holds for the row.
  virtual bool ExportCellChecked(int row, int column) const = 0;
  virtual bool ExportPasswordCell(int row, int column) const = 0;
  virtual bool ExportRepeatsRowAbove(int row, int column) const = 0;
  virtual bool ExportFontConditionHolds(int row, int column) const = 0;
  // The header and summary rows as shown (ViewHeader, ViewSummary,
  // ViewMultiSummary), whether masks apply to partial texts (UsePartMask),
  // and LineColor's text (empty for none).
  virtual bool ExportViewHeader() const = 0;
  virtual LONG ExportViewSummary() const = 0;
  virtual bool ExportViewMultiSummary() const = 0;
  virtual bool ExportUsePartMask() const = 0;
  virtual std::u16string ExportLineColor() const = 0;
  // The export's font: the grid font's face and size in points, else
  // FontName (or the catalogue's face) and FontSize; 11 points by default.
  virtual void ExportFont(std::u16string* face, int* points) const = 0;
  // The width of "0" in the grid font, in pixels.
  virtual int ExportCharWidth() const = 0;
  // The passwords a saved book gets (write reservation, opening).
  virtual void ExportBookPasswords(std::u16string* writeReserve, std::u16string* open) const = 0;
  virtual ExportSaveSwitches& ExportSwitches() = 0;
  // The page's address (empty without one), for the files rule.
  virtual std::u16string ExportPageUrl() = 0;
  // The window the exports' questions are owned by.
  virtual HWND ExportOwner() const = 0;
  // A file export wrote `path` whole.
  virtual void ExportFileWritten(const std::u16string& path) = 0;
  // The grid's error: the catalogue text of `code` with `detail` in it, or
  // with a reason on a line of its own; OnError unless `fire` is false.
  virtual void ExportError(LONG code, std::optional<std::u16string_view> detail, bool fire) = 0;
  virtual void ExportErrorWithReason(LONG code, std::u16string_view reason) = 0;
  // ErrorCode and ErrorMsg cleared before a run.
  virtual void ExportClearError() = 0;
  // A spreadsheet export ended well: OnGridToExcelSuccess with the book's
  // path (empty when no file was written).
  virtual void ExportSucceeded(const std::u16string& path) = 0;
  // Cargo becomes the saved book's path.
  virtual void ExportSetCargo(const std::u16string& cargo) = 0;

 protected:
  ~ExportGridView() = default;
};

}  // namespace folio::grid
