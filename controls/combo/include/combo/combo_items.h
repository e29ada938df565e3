// The combo box's items, without windows: what `CBData` or a bound data
// set makes of them under the list properties (`CBDataColumns`,
// `ListExprFormat`, `EditExprFormat`, `SearchColumn`, `SortColumn`,
// `HeaderColumnName`, `Sort`), the order they are shown in, and the item
// methods (`AddData`, `InsertData`, `DeleteData`, `IndexOfColumn`).
//
// Positions are display positions (what `Index` and the list windows
// count) unless a name says "store": the store keeps items in the order
// they were made, and an item loaded from a data set stands at store
// position row - 1.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::combo {

// The shapes of the list (`ComboStyle`): 2 and 3 draw the columns one by
// one, 4 and 5 one text made by the list expression. 2 and 4 have an edit
// part.
inline bool MultiColumnStyle(LONG style) { return style == 2 || style == 3; }
inline bool EditableStyle(LONG style) { return style == 2 || style == 4; }

struct ComboItem {
  std::u16string sortKey;
  std::u16string searchText;   // the search columns' values, joined by ","
  std::u16string editText;     // by EditExprFormat
  std::u16string displayText;  // by ListExprFormat, styles 4 and 5
  std::vector<std::u16string> fields;
  double sortNumber = 0.0;     // a bound data set's numeric sort column
};

// A column of the multi-column list.
struct ListColumn {
  int source = -1;  // CBData: the CBDataColumns position; a data set: its column (1-based)
  int width = 0;    // pixels; 0 hides the column
  int align = 0;    // 0 left, 1 centred, 2 right
  std::u16string name;
};

// A format with the columns whose values fill its "%" in turn.
struct ColumnExpr {
  std::u16string format;
  std::vector<std::u16string> names;
  std::vector<int> columns;  // -1: a name that matched nothing
  bool set = false;
  void Clear() {
    format.clear();
    names.clear();
    columns.clear();
    set = false;
  }
};

// The list properties as the loader reads them.
struct ComboSettings {
  LONG style = 3;
  std::u16string cbData;
  std::u16string cbDataColumns;
  std::u16string listExprFormat;
  std::u16string editExprFormat;
  std::u16string searchColumn;
  std::u16string sortColumn;
  std::u16string headerColumnName;
  bool sort = false;
  int listWidth = 0;  // what columns without a width share
};

// What the loader reads of a bound data set (rows and columns 1-based).
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual LONG CountRow() = 0;
  // Below 1 when the data set has no such column.
  virtual LONG ColumnIndex(std::u16string_view name) = 0;
  virtual LONG ColumnType(LONG column) = 0;  // 2 integer, 3 decimal
  virtual std::optional<std::u16string> ColumnString(LONG row, LONG column) = 0;
  virtual std::optional<double> ColumnNumber(LONG row, LONG column) = 0;
  virtual std::optional<std::u16string> NameString(LONG row, std::u16string_view name) = 0;
};

// "%" takes the next value in turn (further ones stay when the values run
// out), a backslash the next character as it is; no values: the format.
std::u16string FormatExpr(std::u16string_view format, const std::vector<std::u16string>& values);

// A list property cut at the separators, quotes honoured and removed; with
// `dropBlanks` every blank outside quotes goes, and inside quotes a blank
// takes the next character literally. An empty last part is dropped.
std::vector<std::u16string> SplitList(std::u16string_view text, const char16_t* separators, bool dropBlanks);

// `SearchColumn` as the control keeps it: the names at "," and " ".
std::vector<std::u16string> SearchNames(std::u16string_view searchColumn);

class ComboItems {
 public:
  ComboItems();
  ~ComboItems();
  ComboItems(const ComboItems&) = delete;
  ComboItems& operator=(const ComboItems&) = delete;

  // Everything empty, the indices -1.
  void Clear();
  // The items of CBData (nothing when it is empty).
  void ParseCBData(const ComboSettings& settings);
  // The items of a bound data set.
  void LoadFromDataSet(const ComboSettings& settings, RowSource& rows);

  // An item given as fields at "^" (blanks removed). Nothing (S_OK) with a
  // bound data set, an empty CBData or an empty text; E_FAIL for a wrong
  // field count or, in styles 4 and 5, a list expression of fewer than two
  // columns. AddData places the item in the sorted order when `sort`;
  // InsertData at `index`, which must lie in 0..count (E_INVALIDARG, nothing
  // added). `position` gets where the item is shown.
  HRESULT AddData(const ComboSettings& settings, bool bound, std::u16string_view text, int* position = nullptr);
  HRESULT InsertData(const ComboSettings& settings, bool bound, int index, std::u16string_view text);
  // The item shown at `index`; false (nothing done) outside the list.
  bool DeleteData(const ComboSettings& settings, int index);
  // The position of the first item whose column `name` holds `value`; with a
  // bound data set a name that is no list column is looked up in its rows.
  int IndexOfColumn(std::u16string_view name, std::u16string_view value, RowSource* bound) const;

  int Count() const { return static_cast<int>(m_order.size()); }
  const ComboItem* Shown(int position) const;
  // The items in the order they were made.
  int StoredCount() const { return static_cast<int>(m_store.size()); }
  const ComboItem* Stored(int storeIndex) const;
  // Where the store's item is shown (-1: not listed), and the reverse.
  int DisplayIndexOf(int storeIndex) const;
  int StoreIndexOf(int position) const;
  // The data-set row of the item shown at `position` (0: none).
  LONG RowOf(int position) const { return StoreIndexOf(position) + 1; }
  // The value of the named column of the item shown at `position`; empty
  // outside the list or for a name the list does not know.
  std::u16string ValueByColumn(std::u16string_view name, int position) const;
  // The field position of a column name: a list column's in styles 2 and 3
  // and with a data set, else the CBDataColumns name's; -1 for none.
  int FieldOf(std::u16string_view name) const;

  const std::vector<ListColumn>& Columns() const { return m_columns; }
  const ColumnExpr& ListExpr() const { return m_listExpr; }
  const ColumnExpr& EditExpr() const { return m_editExpr; }
  const std::vector<std::u16string>& ColumnNames() const { return m_columnNames; }
  const std::vector<std::u16string>& HeaderNames() const { return m_headerNames; }
  int SearchIndex() const { return m_searchIndex; }
  int SortIndex() const { return m_sortIndex; }
  const std::vector<int>& SearchList() const { return m_searchList; }
  bool FromDataSet() const { return m_fromDataSet; }

 private:
  ComboItem& NewItem();
  void DropLast();
  void Show(ComboItem* item) { m_order.push_back(item); }
  void MatchSearchAndSort(const ComboSettings& settings, const std::u16string& name, int position);
  std::u16string SearchTextOf(const std::vector<std::u16string>& fields) const;
  void ApplyEditTexts(const ComboSettings& settings);
  void SortShown(bool numeric);
  void BuildListColumns(const ComboSettings& settings, const char16_t* separators);

  std::vector<std::unique_ptr<ComboItem>> m_store;
  std::vector<ComboItem*> m_order;
  std::vector<ListColumn> m_columns;
  ColumnExpr m_listExpr;
  ColumnExpr m_editExpr;
  std::vector<std::u16string> m_columnNames;
  std::vector<std::u16string> m_headerNames;
  std::vector<int> m_searchList;
  int m_searchIndex = -1;
  int m_sortIndex = -1;
  bool m_fromDataSet = false;
};

}  // namespace folio::combo
