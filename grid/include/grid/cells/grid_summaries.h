// The summary rows' texts: one below the header or at the bottom, a second
// one above the bottom row. A column's summary is a literal, a data-set
// value, an expression or an aggregate the data set computes ("@sum",
// "@max", "@min", "@avg", "@cnt"/"@count"). The texts are kept until the
// data set tells of a change (Forget), so that repainting does not add up
// every row again.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/variant.h"
#include "grid/cells/cell_host.h"
#include "grid/grid_model.h"

namespace folio::grid {

// An aggregate ("sum", "max", "min", "avg", "cnt"/"count", ASCII case
// ignored) over every data row of a data-set column of the type; sums and
// averages only of numbers (2, 9, 3). The value's type (the column's, 3
// for averages, 2 for counts), -1 when nothing is computed (no data set,
// no column, an unknown name).
int SummaryAggregate(IDataSet* dataSet, std::u16string_view name, LONG index, LONG columnType, VARIANT* value);

class GridSummaries {
 public:
  struct Entry {
    std::u16string text;
    int type = -1;
  };

  GridSummaries(CGridModel& model, CellHost& host) : m_model(model), m_host(host) {}

  // The first (`row` 0) or second (1) summary text of a column with its
  // appended text, and its value type; aggregates run over the data-set
  // column named by the column's id. Kept until Forget.
  const Entry& Text(int column, int row);
  // The first summary text of a column over its own data column, without
  // the appended text; computed afresh.
  std::u16string OwnColumnText(int column);
  // The data set or the columns changed: every text is computed again.
  void Forget() { m_kept.clear(); }

 private:
  // The value and type of a summary source: kind 2 the data set's value of
  // row 0 (type 0), kind 4 an expression for row -1 (type by the value),
  // kind 1 an aggregate, a "$" column value or the text itself (type 1,
  // *literal).
  void Value(int column, int kind, const std::u16string& text, int expression, bool ownColumn, VARIANT* value,
             int* type, bool* literal) const;
  // The text a summary value shows: numbers grouped, dates through the
  // column's mask (or XXXX/XX/XX), other texts through its mask unless
  // `literal`.
  std::u16string Format(int column, const VARIANT& value, int type, bool literal) const;

  CGridModel& m_model;
  CellHost& m_host;
  std::map<std::pair<int, int>, Entry> m_kept;
};

}  // namespace folio::grid
