// What the exports and the script getters take of the cells: a cell's
// value with combo and lookup codes translated, the summary values, a value
// written as text the way the cells show it, and the records of whole rows
// that a long export's worker asks the grid's thread for. Rows are 0-based.
#pragma once

#include <string>
#include <vector>

#include "core/variant.h"
#include "grid/cells/cell_host.h"
#include "grid/cells/cell_presenter.h"
#include "grid/grid_model.h"

namespace folio::grid {

struct ExportRowRecord;

class CellExportValues {
 public:
  CellExportValues(CGridModel& model, CellPresenter& cells, CellHost& host)
      : m_model(model), m_cells(cells), m_host(host) {}

  // A cell value as text (-1 the summary position): texts through the
  // column's mask, numbers as the cells show them (commas dropped with
  // `noCommas`), other types empty.
  std::u16string FormatSourceValueText(const VARIANT& value, int column, bool noCommas, int row);
  // A cell's value as the exports take it: the subtotal source on subtotal
  // rows, the value source otherwise, combo codes and lookup codes
  // translated (a lookup that finds nothing gives `lookupdefaultstring`
  // when it has one). `level` is the row's level where the caller has it.
  void GetExportValue(int row, int column, VARIANT* value);
  void GetExportValue(int row, int column, LONG level, VARIANT* value);
  void TranslateListValue(int row, int column, VARIANT* value);
  // The first (`which` 1) or second (2) summary value of a column as the
  // exports take it, and its type mark (the column's data type; 3 for
  // averages and real expression values, 2 counts and whole ones, 9 64-bit
  // ones, 1 texts). Aggregates run over the data-set column named by the
  // column's id when `byColumnId`, else over the column's own.
  int GetExportSummaryValue(int column, int which, bool byColumnId, VARIANT* value);
  // The records of rows [first, first + count) over `columns` columns (the
  // run's model; columns the grid no longer has give empty cells).
  void FillExportRows(int columns, int first, int count, std::vector<ExportRowRecord>* rows);

 private:
  CGridModel& m_model;
  CellPresenter& m_cells;
  CellHost& m_host;
};

}  // namespace folio::grid
