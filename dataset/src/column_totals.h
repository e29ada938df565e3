// The sums a summary asks for on every paint: per column, the sum of every
// row of the live list that counts (level 0, not deleted), made when first
// asked and then kept current, so that a table of a million rows is not
// read again for each paint. A write of a live cell moves its column's sum
// by the difference; any other change of rows or values forgets the sums
// it may touch, to be made again when next asked.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "decimal_sum.h"

namespace folio::dataset {

struct ColumnTotal {
  __int128 whole = 0;              // integer columns
  std::optional<DecimalSum> real;  // decimal columns
};

class ColumnTotals {
 public:
  // The sum kept for the column; null when none is.
  ColumnTotal* Find(int column) {
    return column >= 0 && column < static_cast<int>(m_columns.size()) && m_columns[column] ? &*m_columns[column]
                                                                                           : nullptr;
  }
  ColumnTotal& Keep(int column, ColumnTotal total) {
    if (column >= static_cast<int>(m_columns.size())) m_columns.resize(static_cast<size_t>(column) + 1);
    return *(m_columns[column] = std::move(total));
  }
  void Forget(int column) {
    if (column >= 0 && column < static_cast<int>(m_columns.size())) m_columns[column].reset();
  }
  void Clear() { m_columns.clear(); }

 private:
  std::vector<std::optional<ColumnTotal>> m_columns;
};

}  // namespace folio::dataset
