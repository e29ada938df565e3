// The cross-tab (pivot) that a Logical data set builds from the data set it
// follows. The group expression names the key columns, the pivot column
// and the value columns: every run of consecutive source rows with the same
// key texts becomes one row; every distinct text of the pivot column
// becomes one group of value columns.
//
// Columns, in order: the source's constant columns; "xkeyname_<j>" constants
// holding the distinct pivot texts (ascending by code unit); the key columns;
// then per pivot text j the columns "<value id>_<j>". Rows are computed rows
// (status 4, level 0), their cells written untracked.
//
//   source DEPT MONTH AMT: (D1, JAN, 10) (D1, FEB, 20) (D2, JAN, 5)
//   DEPT,MONTH,AMT gives xkeyname_1 = FEB, xkeyname_2 = JAN, DEPT, AMT_1,
//   AMT_2 and the rows (D1, 20, 10) and (D2, , 5).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset/view_expressions.h"

namespace folio::dataset {

class RowStore;

// The source as the cross-tab reads it: columns and rows numbered from 1.
class CrossTabSource {
 public:
  virtual ~CrossTabSource() = default;
  virtual int CountColumn() = 0;
  virtual int CountRow() = 0;
  // 0 or below when the source has no such column.
  virtual int ColumnIndex(std::u16string_view id) = 0;
  virtual std::u16string ColumnID(int column) = 0;
  virtual int ColumnType(int column) = 0;
  virtual int ColumnProp(int column) = 0;
  virtual int ColumnSize(int column) = 0;
  virtual int ColumnDec(int column) = 0;
  virtual std::u16string ConstString(int column) = 0;
  virtual std::u16string ColumnString(int row, int column) = 0;
};

class CrossTab {
 public:
  CrossTab(RowStore& store, const GroupExpression& group, CrossTabSource& source)
      : m_store(store), m_group(group), m_source(source) {}

  // Adds the columns to an empty store. False when the table stops at the
  // source's constant columns: no pivot column in the source, or no pivot
  // text; then there are no rows to build.
  bool BuildColumns();
  // Appends the rows, once the columns are built.
  void BuildRows();

 private:
  struct Entry {
    std::u16string id;
    int source = 0;  // the source column, 0 or below for none
    int type = 0, size = 0, decimals = 0;
    int own = -1;  // the key's own column, -1 for none
  };
  Entry Describe(const std::u16string& id);

  RowStore& m_store;
  const GroupExpression& m_group;
  CrossTabSource& m_source;
  int m_pivot = 0;
  std::vector<std::u16string> m_pivotTexts;
  std::vector<Entry> m_keys;
  std::vector<Entry> m_values;  // those whose source column exists
  int m_firstValueColumn = 0;
};

}  // namespace folio::dataset
