// The rows a multi-row grid shows: its row tree built from the bound data
// set as plain rows, a level tree (a level column) or subtotal groups (the
// data set's SubsumExpr), the shown rows of the page, the selected rows, and
// the insertions and removals that keep the tree aligned with the data set
// between rebuilds. The grid drives it; it needs nothing of a window.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "mgrid/layout/column.h"
#include "mgrid/view/row_tree.h"

namespace folio::mgrid {

// What the rows ask of their grid.
class CGridRowsHost {
 public:
  // OnError with the code and its text.
  virtual void FireError(int code) = 0;
  // The grid's columns (the tree column moves to their head).
  virtual std::vector<CMColumn>& RowColumns() = 0;
  // After the grid's own insertions: its row-position handler, as called by
  // the grid itself, with the data set's current row.
  virtual void OwnRowPositionChanged(long row) = 0;

 protected:
  ~CGridRowsHost() = default;
};

// One level of the data set's subtotals, in SubsumExpr order.
struct CSubsumLevel {
  long levelNumber = 0;  // the RowLevel of its subtotal rows
  long depthIndex = 0;   // 1, 2, ...: its depth in the tree
  long columnIndex = 0;  // data column of its group key
  std::u16string columnId;
};

class CGridRows {
 public:
  explicit CGridRows(CGridRowsHost& host) : m_host(host) {}

  RowTree& Tree() { return m_tree; }
  const RowTree& Tree() const { return m_tree; }
  void SetDataSet(IDataSet* dataSet) { m_dataSet = com::ComPtr<IDataSet>(dataSet); }
  IDataSet* DataSet() const { return m_dataSet.get(); }
  // CountRow of the data set; 0 without one.
  long CountRow() const;
  // The data set's current row; -1 without a data set or when it cannot be
  // read.
  long DataSetRowPosition() const;

  // ---- Builds --------------------------------------------------------------------
  // Plain rows: a leaf under the root for each row first..last (plain
  // model with a data set only).
  void BuildPlainRows(long first, long last);
  // Plain model from the start: a bare root and one node per data-set row.
  void SetupPlainRows();
  // Level model from the start: the tree column checks (errors 5, 6), the
  // level column (error 8), the tree, and the tree column moved first. False
  // on an error (the tree then holds no rows).
  bool SetupLevelRows();
  // Adds the rows after the last built node up to count from the level
  // column; error 9 stops at a level that does not fit (the rows built so
  // far stay).
  bool BuildLevelTree(long count);
  // The subtotal tree from SubsumExpr and the row levels (errors 5, 6, 10).
  bool BuildSubtotalTree();
  // Whichever build the tree's type asks for.
  void SetupRows();

  // ---- Queries -------------------------------------------------------------------
  static long RowOfNode(const RowNode* node) { return node ? node->row : -1; }
  RowNode* NodeOfRow(long row) const { return m_tree.FindByRow(row); }
  RowNode* FirstRow() const { return m_tree.Root()->firstChild; }
  // From the root, the last child again and again while it is expanded.
  RowNode* LastRow() const;
  // Whether other is reached within n steps of display order from `from`.
  bool IsWithinNext(RowNode* from, const RowNode* other, long n) const;
  // True when a comes after b in display order or b is an ancestor of a.
  bool IsAfter(const RowNode* a, const RowNode* b) const;
  // 0-based index among the shown rows of the page; -1 when not among them.
  long VisibleIndexOf(const RowNode* node) const;
  RowNode* VisibleRowAt(long index) const;
  // 1-based display position of a node counted from the first row; 0 for
  // none.
  long DisplayPositionOf(const RowNode* node) const;

  // ---- The page of shown rows (rowsPerPage rows, one more possibly cut) ---------
  // Fills the page around the node (ResetCurrent): the node and the rows
  // before it while fewer than perPage are held, then the rows after it
  // while no more than perPage are held.
  void FillAround(RowNode* node, long perPage);
  // Fills the page from the node down (perPage + 1 rows), then upward while
  // fewer than perPage rows are held when the rows ended.
  void FillFrom(RowNode* node, long perPage);
  // Scrolls as little as needed to show the node; false when it was shown.
  bool ShowRow(RowNode* node, long perPage);
  // Follows the data set's current row to a node not on the page: a node
  // shortly below the first shown row fills the page from that row, a far
  // one is shown in the middle of the page.
  void BringIntoPage(RowNode* node, long perPage);

  // ---- Insertion, removal and copies --------------------------------------------
  // The grid's Insert for each tree type. Options beyond the tables, a row
  // without a node, no data set or an insert the data set refuses change
  // nothing.
  void InsertPlainRow(long index, long option, std::u16string_view values);
  void InsertLevelRow(long index, long option, std::u16string_view values);
  void InsertSubtotalGroup(long index, long option, std::u16string_view values);
  // Deletes the rows of the subtree in the data set (children first) and
  // collects the nodes to take out of the tree: rows the data set removed
  // at once and, in subtotal mode, groups all of whose children went.
  void DeleteSubtree(RowNode* node, bool subtotalMode, std::vector<RowNode*>& removed);
  // Takes the subtree's nodes off the page; counts nodes and leaves and
  // lowers smallestRow to the smallest leaf row.
  void CollectSubtree(RowNode* node, long& count, long& leaves, long& smallestRow);
  // Copies the source subtree (rows and values) as a new subtree placed by
  // mode relative to `relative`, starting at data-set row `row`; `row` ends
  // one past the last row copied.
  void CopySubtree(RowNode* source, RowNode* relative, int mode, long& row, long levelColumn, long columnCount);
  void RenumberRows(RowNode* node, long fromRow, long delta) { m_tree.RenumberRows(node, fromRow, delta); }
  // Drops every selected row that has an ancestor among the selected rows.
  void PruneNestedSelection();

  // The grid's state kept here.
  std::deque<RowNode*> visibleRows;
  std::vector<RowNode*> selectedRows;
  std::vector<CSubsumLevel> subsumLevels;
  // Plain model: the number of row nodes (positions 1..n).
  long nodeCount = 0;
  // Set while the grid itself changes the data set's rows.
  bool suppressRowPosEcho = false;

 private:
  // The index of the column with a TREE element; -1 with an error fired
  // (5 for several, 6 for none).
  long TreeColumnIndex();
  // Moves the tree column to the head with its cells left and middle.
  void MoveTreeColumnFirst(long index, bool groupCells);
  // "name::value" pairs, separated by commas, written into the row; pairs
  // whose name is in `skip` are not written.
  void ApplyValues(long row, std::u16string_view values, const std::vector<std::u16string>& skip = {});
  // InsertRow with the row count checked: the new row, or 0 when the data
  // set did not grow.
  long InsertDataRow(long row);
  void EchoOwnPosition();

  CGridRowsHost& m_host;
  RowTree m_tree;
  com::ComPtr<IDataSet> m_dataSet;
};

}  // namespace folio::mgrid
