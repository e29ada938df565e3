// The grid's column model: the columns, the two levels of header groups,
// the colour key list and the expression pool, as the Format language
// declares them, and what a parse leaves on the grid (the fixed part, the
// kinds of tags met, the edit-none count, the rearrange-allowed flag).
//
// A Format text, in the tag language of common/tag_parse.h:
//   <FC> id=CODE, name=Code, width=80 </FC>            a fixed column
//   <X> name=Sales <C> id=QTY </C> <C> id=AMT </C> </X>  a level-1 group
//   <G> ... </G>, <FG>/<T> ... </T>                      level-2 groups
//   <R> <C> id=VAL_$$, value=$VAL_$$ </C> </R>           repeated once per
//       cross-tab key column xkeyname_1, xkeyname_2, ... ("_$$" becomes _1, _2, ...)
// Attribute names and keywords ignore ASCII case; nothing in a Format is an
// error: unknown tags and attributes are dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/expr_evaluator.h"
#include "common/item_array.h"
#include "common/text_array.h"
#include "grid/grid_column.h"

namespace folio::grid {

// What the end of a parse needs of the control's window; a model without a
// host skips those steps.
class GridFormatHost {
 public:
  virtual bool HasWindow() = 0;
  // Commits an open edit, recomputes the layout, keeps the scroll position
  // and the current cell in range, refreshes the scroll bars and repaints.
  virtual void RelayoutAfterFormat() = 0;
  // SortView is LEFT, RIGHT or HIDDEN.
  virtual bool IsSortViewOn() = 0;
  // The cell-picture cache emptied and filled anew from every picture column.
  virtual void ReloadColumnPictures() = 0;
  // The page's code page, for texts read as narrow digits.
  virtual UINT CodePage() = 0;

 protected:
  ~GridFormatHost() = default;
};

using ColumnArray = common::COwningItemArray<CGridColumn>;
using GroupArray = common::COwningItemArray<CGridHeaderGroup>;

class CGridModel {
 public:
  CGridModel() = default;
  CGridModel(const CGridModel&) = delete;
  CGridModel& operator=(const CGridModel&) = delete;

  void SetHost(GridFormatHost* host) { m_host = host; }
  void SetDataSet(IDataSet* dataSet) { m_dataSet = dataSet; }
  IDataSet* DataSet() const { return m_dataSet; }

  // Parses the Format text into the columns and groups. The edit-none
  // count is only added to (the caller sets it to 0 first).
  void ParseFormat(std::u16string_view format);
  // Matches the data columns to the data set's columns; 1 without a data
  // set (nothing changes), else 0.
  int BindColumnsToDataSet();
  // Columns whose value begins with "{crosstab" cannot be sorted.
  void ClearCrosstabSort();
  // The pool entry of an equal text (ASCII case ignored) or a new one; -1
  // for an empty text. Entries are never removed.
  int FindOrAddExpression(std::u16string_view text);
  const common::CExprEvaluator* Expression(int index) const;
  // The first column whose id equals `id` without regard to ASCII case; -1
  // for none.
  int FindColumnNoCase(std::u16string_view id) const;
  // The first column whose id equals `id` exactly; -1 for none.
  int FindColumn(std::u16string_view id) const;
  // The id of a column (0-based); empty for a column that does not exist.
  std::u16string_view ColumnId(int column) const {
    const CGridColumn* c = columns.GetAt(column);
    return c ? std::u16string_view(c->id) : std::u16string_view();
  }
  int ExpressionCount() const { return static_cast<int>(m_expressions.size()); }

  // Whether a cell may be edited: the caller's switches (a data set, the
  // grid Editable, an editor window) and then the column and the data set.
  bool IsCellEditable(int row, int column, bool editable, bool editorExists) const;
  // The value a body cell holds (0-based row; level as the data set gives
  // it): a data row reads its data-set column or evaluates its formula; a
  // subtotal row takes the column's subtotal source when it has one.
  void GetCellValue(int level, int row, int column, VARIANT* value) const;
  // The decimal count of a cell (0-based row): the column's `dec`, or the
  // number its data-set column or expression gives for the row (truncated;
  // an expression with `round` in the form count * 100 + 100), keeping the
  // trim mark; -1 for a column without a decimal setting.
  int ColumnDecimals(int row, int column);

  // The column order (moving columns and groups by their headers, and
  // rearranging by script). Group records keep their indexes; only their
  // `firstcolumn` and `lastcolumn` follow, by RenumberGroups.
  //
  // Columns [first, first + count) as a block to stand before column
  // `before` (the column count: at the end); false, and nothing moved, for
  // a block outside the columns or a `before` inside it.
  bool MoveColumnBlock(int first, int count, int before);
  // Two blocks that do not overlap change places.
  bool SwapColumnBlocks(int first1, int count1, int first2, int count2);
  // Every group's first and last column from its columns' places; a group
  // without columns keeps its numbers.
  void RenumberGroups();
  // "fixed ids : scrolling ids" (ids by commas, letter case ignored): the
  // blocks of columns sharing a `topid` brought into that order, the fixed
  // ones first and the blocks not named hidden; the groups take their first
  // column's fixing and showing, and the scrolling starts after the fixed
  // columns. False, and nothing changed, for an empty order, one of more
  // than two parts, one naming an unknown or repeated id, or where the
  // Format's top-level blocks do not allow it.
  bool Rearrange(std::u16string_view order);

  ColumnArray columns;
  GroupArray topGroups;  // level 1: X, FX
  GroupArray groups;     // level 2: G, FG, T
  common::CTextArray colorKeys;

  int fixedColumnCount = 0;
  int hasTopGroups = 0;
  int hasGroups = 0;
  int hasRepeat = 0;
  int hasFixedPart = 0;
  int editNoneCount = 0;
  int rearrangeAllowed = 1;
  int formatChanged = 0;
  // Where the end of a parse puts the view: the first scrollable column,
  // the lowest current column, the horizontal scroll position and the
  // current column.
  int firstScrollColumn = 0;
  int currentColumnMin = 0;
  int scrollColumn = 0;
  int currentColumn = 0;
  // The column the data set is sorted by (-1: none) and its direction, as
  // a title's click or the data set's sort text last set them.
  int sortColumn = -1;
  bool sortAscending = true;

 private:
  struct ParseState;
  void ApplyGroupAttribute(ParseState& s, CGridHeaderGroup& g, std::u16string_view name, std::u16string_view value);
  void ApplyColumnAttribute(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view value);
  bool ApplyContent(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view value);
  bool ApplyAppearance(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view value);
  bool ApplyEditing(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view value);
  bool ApplyLists(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view value);
  int RepeatCount() const;

  GridFormatHost* m_host = nullptr;
  IDataSet* m_dataSet = nullptr;  // not held: the control holds it
  std::vector<std::unique_ptr<common::CExprEvaluator>> m_expressions;
};

// Replaces every "_$$" (exact case) of a text of more than 3 characters by
// "_" and the number. False, and `out` unchanged, when nothing was replaced.
bool SubstituteRepeatMarker(std::u16string_view text, int number, std::u16string* out);
// Digits with at most one ".": without it first is the number and second
// 0; with it the digits on each side (an empty side 0). Anything else, or
// an empty text, gives -1 and -1.
void ParseDigitLimit(std::string_view text, int* first, int* second);
// "default" 0, "bold" 1, "italic" 2, "under"/"underline" 3, "bolditalic" 4,
// "underitalic" 5, "underbold"/"boldunder" 6, "underbolditalic"/
// "boldunderitalic" 7 (ASCII case ignored); other words leave the code.
int ParseFontStyle(std::u16string_view text, int* code);

}  // namespace folio::grid
