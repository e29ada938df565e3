// The grid's selection: the block of cells, the rows the grid marks and
// what a pressed pointer selects. The marks themselves are the data set's
// (RowMarks); the selection remembers which rows it marked, the row Shift
// selects from and whether one row or several are marked.
#pragma once

#include <vector>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::grid {

// The data set's row marks through 0-based rows, as the grid reaches them;
// the grid implements it. Without a data set no row reads marked and
// nothing is set.
class RowMarks {
 public:
  virtual LONG GetRowMark(int row) const = 0;
  virtual HRESULT SetRowMark(int row, LONG mark) = 0;
  // The rows first..last marked.
  virtual HRESULT MarkRows(int first, int last) = 0;
  virtual HRESULT ClearAllMarks() = 0;
  virtual LONG GetRowCount() const = 0;

 protected:
  ~RowMarks() = default;
};

// The grid's switches a click or a key selects by.
struct SelectionModes {
  bool multiRowSelect = false;        // MultiRowSelect
  bool blockSelect = false;           // BlockSelectMode
  bool indicatorBlockSelect = false;  // IndicatorBlockSelectMode
  bool blockRowUnit = false;          // BlockSelectRowUnitMode
  bool dragRows = false;              // MultiRowSelectMDragMode with MultiRowSelect
  bool cellMode = false;              // a cell cursor: ColSelect or Editable
  bool editable = false;              // Editable
};

// The block of cells (0-based), from where it started to where it ends.
struct CellBlock {
  int startColumn = 0;
  int startRow = 0;
  int endColumn = 0;
  int endRow = 0;

  bool IsSingleCell() const { return startRow == endRow && startColumn == endColumn; }
  int TopRow() const { return startRow < endRow ? startRow : endRow; }
  int BottomRow() const { return startRow < endRow ? endRow : startRow; }
  int LeftColumn() const { return startColumn < endColumn ? startColumn : endColumn; }
  int RightColumn() const { return startColumn < endColumn ? endColumn : startColumn; }
  bool Contains(int row, int column) const {
    return row >= TopRow() && row <= BottomRow() && column >= LeftColumn() && column <= RightColumn();
  }
};

// A press on a body cell, after the current cell moved to it (or stayed).
struct CellPress {
  int row = 0;
  int column = 0;
  bool shift = false;
  bool ctrl = false;
  // The press moved the current row.
  bool rowMoved = false;
  // The press is on the row indicator.
  bool onIndicator = false;
};

class GridSelection {
 public:
  explicit GridSelection(RowMarks& marks) : m_marks(marks) {}
  GridSelection(const GridSelection&) = delete;
  GridSelection& operator=(const GridSelection&) = delete;

  CellBlock& Block() { return m_block; }
  const CellBlock& Block() const { return m_block; }
  // The block shrunk to the current cell; its end column held inside the
  // `columnCount` columns.
  void CollapseBlock(int currentRow, int currentColumn, int columnCount);

  // ---- The grid's marks ----
  const std::vector<int>& MarkedRows() const { return m_markedRows; }
  int AnchorRow() const { return m_anchorRow; }
  // 1 while one row is marked, 2 once a range or a toggle marked several.
  int MarkBreadth() const { return m_markBreadth; }
  // The data set's marks the selection writes through.
  const RowMarks& Marks() const { return m_marks; }
  // The list forgotten, the data set's marks left as they are.
  void ForgetMarks() { m_markedRows.clear(); }
  // The listed rows unmarked in the data set, and the list forgotten.
  void UnmarkListed();
  // The current row becomes the only row the grid marks: after every mark
  // was cleared (clearAll), or after the grid took back its own marks.
  void MarkOnlyCurrentRow(int currentRow, bool clearAll);
  // With MultiRowSelect the list follows the data set's marks; otherwise
  // the current row is the one marked row.
  void RebuildMarks(bool multiRowSelect, bool addSelectRows, int currentRow);
  void AddMarkedRange(int from, int to);
  // The rows from the anchor to `row` marked in the data set and listed
  // (all marks cleared first unless `keep`); breadth 2.
  void MarkFromAnchor(int row, bool keep);
  // Space on the current row with MultiRowSelect: Shift marks from the
  // anchor, Ctrl toggles the row, alone it marks the row (the only one
  // after several were marked).
  void ApplySpaceKey(int row, bool shift, bool ctrl);

  // The current row moved by a key from oldRow to currentRow.
  void ApplyKey(const SelectionModes& modes, int oldRow, int currentRow, int currentColumn, int columnCount,
                bool shift, bool ctrl);
  // A press on a body cell; the current cell is where the press left it.
  void ApplyPress(const SelectionModes& modes, const CellPress& press, int currentRow, int currentColumn,
                  int columnCount);

  // ---- What the pressed pointer drags ----
  // A press begins: with dragRows a move may mark a run of rows.
  void BeginPress(bool dragRows) { m_dragPending = dragRows; }
  bool DraggingRows() const { return m_dragAnchor >= 0; }
  int DragEnd() const { return m_dragEnd; }
  // The run of rows from the press's row to `row` marked; the run it
  // replaces unmarked first.
  void MarkDraggedRows(int row);
  bool IndicatorSelecting() const { return m_indicatorSelecting; }
  bool BlockDragging() const { return m_blockDragging; }
  void SetBlockDragging(bool dragging) { m_blockDragging = dragging; }
  // The block's end follows the pointer to (row, column), whole rows with
  // rowUnit or a Ctrl press; false when it is there already.
  bool ExtendBlock(int row, int column, int columnCount, bool rowUnit);
  // True the first time in a drag that the block spans both the fixed
  // columns and the scrolling ones.
  bool BlockCrossesFixedColumns(int fixedColumns);
  // The pointer released: nothing is dragged any more.
  void EndPress();

 private:
  void MarkOnly(int row);

  RowMarks& m_marks;
  CellBlock m_block;
  std::vector<int> m_markedRows;
  int m_anchorRow = -1;
  int m_markBreadth = 0;
  bool m_dragPending = false;
  bool m_blockDragging = false;
  bool m_wholeRowBlock = false;
  bool m_blockCrossed = false;
  bool m_indicatorSelecting = false;
  bool m_indicatorShown = false;
  int m_dragAnchor = -1;
  int m_dragEnd = -1;
  int m_dragPrevFirst = -1;
  int m_dragPrevLast = -1;
};

}  // namespace folio::grid
