// The grid's selection without a window: presses, keys and dragged rows
// against a data set's marks, and the block of cells they leave.
#include "grid/input/grid_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace folio::grid {
namespace {

// The data set's marks: one per row.
class FakeMarks final : public RowMarks {
 public:
  explicit FakeMarks(int rows) : m_marks(rows, 0) {}
  LONG GetRowMark(int row) const override { return InRange(row) ? m_marks[row] : 0; }
  HRESULT SetRowMark(int row, LONG mark) override {
    if (InRange(row)) m_marks[row] = mark;
    return S_OK;
  }
  HRESULT MarkRows(int first, int last) override {
    for (int row = first; row <= last; ++row) SetRowMark(row, 1);
    return S_OK;
  }
  HRESULT ClearAllMarks() override {
    std::fill(m_marks.begin(), m_marks.end(), 0);
    return S_OK;
  }
  LONG GetRowCount() const override { return static_cast<LONG>(m_marks.size()); }

  std::vector<int> Marked() const {
    std::vector<int> rows;
    for (size_t row = 0; row < m_marks.size(); ++row)
      if (m_marks[row]) rows.push_back(static_cast<int>(row));
    return rows;
  }

 private:
  bool InRange(int row) const { return row >= 0 && row < static_cast<int>(m_marks.size()); }
  std::vector<LONG> m_marks;
};

constexpr int kColumns = 4;

class GridSelectionTest : public ::testing::Test {
 protected:
  // A press on (row, column) that made it the current cell, as the grid
  // hands it over.
  void Press(int row, int column, bool shift = false, bool ctrl = false, bool onIndicator = false) {
    CellPress press;
    press.row = row;
    press.column = column;
    press.shift = shift;
    press.ctrl = ctrl;
    press.rowMoved = row != m_currentRow;
    press.onIndicator = onIndicator;
    m_currentRow = row;
    m_selection.BeginPress(modes.dragRows);
    m_selection.ApplyPress(modes, press, row, column, kColumns);
  }
  void KeyTo(int row, int column, bool shift = false, bool ctrl = false) {
    const int old = m_currentRow;
    m_currentRow = row;
    m_selection.ApplyKey(modes, old, row, column, kColumns, shift, ctrl);
  }
  std::vector<int> Block() const {
    const CellBlock& b = m_selection.Block();
    return {b.startRow, b.startColumn, b.endRow, b.endColumn};
  }

  SelectionModes modes;
  FakeMarks m_marks{10};
  GridSelection m_selection{m_marks};
  int m_currentRow = -1;
};

// Shift marks from the anchor through the data set, Ctrl toggles single
// rows into the list, and a plain press after several rows were marked
// leaves its row the only one marked.
TEST_F(GridSelectionTest, PressesMarkRangesTogglesAndSingleRows) {
  modes.multiRowSelect = true;
  Press(2, 0);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2}));
  EXPECT_EQ(m_selection.AnchorRow(), 2);
  EXPECT_EQ(m_selection.MarkBreadth(), 1);

  Press(5, 0, /*shift=*/true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(m_selection.MarkedRows(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(m_selection.MarkBreadth(), 2);

  Press(8, 0, false, /*ctrl=*/true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2, 3, 4, 5, 8}));
  // The same row again (the row does not move) takes its mark back.
  Press(8, 0, false, true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(m_selection.AnchorRow(), 8);

  Press(7, 0);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{7}));
  EXPECT_EQ(m_selection.MarkedRows(), (std::vector<int>{7}));
  EXPECT_EQ(m_selection.MarkBreadth(), 1);
}

// Moving by key after a range keeps the anchor where it was: the next
// Shift selection still starts from it.
TEST_F(GridSelectionTest, KeysAfterARangeKeepTheAnchor) {
  modes.multiRowSelect = true;
  Press(3, 0);
  Press(5, 0, /*shift=*/true);
  KeyTo(6, 0);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{6}));
  EXPECT_EQ(m_selection.AnchorRow(), 3);
  KeyTo(7, 0, /*shift=*/true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{3, 4, 5, 6, 7}));
  // With Ctrl held the marks stay as they are.
  KeyTo(9, 0, false, /*ctrl=*/true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{3, 4, 5, 6, 7}));
}

// With block selection a plain press collapses the block to the cell,
// Shift grows it (its end column held inside the columns), a Ctrl press
// takes whole rows, and a Shift key moves its end with the current cell
// while the two rows lose their marks.
TEST_F(GridSelectionTest, BlockFollowsPressesAndKeys) {
  modes.blockSelect = true;
  modes.cellMode = true;
  Press(2, 1);
  EXPECT_EQ(Block(), (std::vector<int>{2, 1, 2, 1}));
  EXPECT_TRUE(m_selection.Block().IsSingleCell());

  Press(4, 9, /*shift=*/true);
  EXPECT_EQ(Block(), (std::vector<int>{2, 1, 4, 3}));
  EXPECT_TRUE(m_selection.Block().Contains(3, 2));
  EXPECT_FALSE(m_selection.Block().Contains(3, 0));

  m_marks.SetRowMark(4, 1);
  KeyTo(5, 2, /*shift=*/true);
  EXPECT_EQ(Block(), (std::vector<int>{2, 1, 5, 2}));
  // Rows 4 and 5 lost their marks; the first press's row keeps its own.
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2}));

  KeyTo(6, 2);
  EXPECT_EQ(Block(), (std::vector<int>{6, 2, 6, 2}));

  Press(1, 2, false, /*ctrl=*/true);
  EXPECT_EQ(Block(), (std::vector<int>{1, 0, 1, kColumns - 1}));
  // Dragging keeps whole rows until the pointer is released.
  EXPECT_TRUE(m_selection.ExtendBlock(3, 1, kColumns, false));
  EXPECT_EQ(Block(), (std::vector<int>{1, 0, 3, kColumns - 1}));
  EXPECT_FALSE(m_selection.ExtendBlock(3, kColumns - 1, kColumns, false));
  m_selection.EndPress();
  Press(1, 1);
  EXPECT_TRUE(m_selection.ExtendBlock(2, 2, kColumns, false));
  EXPECT_EQ(Block(), (std::vector<int>{1, 1, 2, 2}));
}

// The block spans the fixed columns and the scrolling ones: reported once
// per press, again after the pointer was released.
TEST_F(GridSelectionTest, CrossingTheFixedColumnsIsReportedOncePerPress) {
  modes.blockSelect = true;
  Press(0, 0);
  EXPECT_FALSE(m_selection.BlockCrossesFixedColumns(2));
  m_selection.ExtendBlock(0, 3, kColumns, false);
  EXPECT_FALSE(m_selection.BlockCrossesFixedColumns(0));
  EXPECT_TRUE(m_selection.BlockCrossesFixedColumns(2));
  EXPECT_FALSE(m_selection.BlockCrossesFixedColumns(2));
  m_selection.EndPress();
  EXPECT_TRUE(m_selection.BlockCrossesFixedColumns(2));
}

// A press on the row indicator selects the whole row as a block; the next
// press on a cell collapses it.
TEST_F(GridSelectionTest, IndicatorPressSelectsTheRow) {
  modes.indicatorBlockSelect = true;
  Press(4, 2, false, false, /*onIndicator=*/true);
  EXPECT_TRUE(m_selection.IndicatorSelecting());
  EXPECT_EQ(Block(), (std::vector<int>{4, 0, 4, kColumns - 1}));
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{4}));
  m_selection.EndPress();
  EXPECT_FALSE(m_selection.IndicatorSelecting());
  Press(6, 1);
  EXPECT_EQ(Block(), (std::vector<int>{6, 1, 6, 1}));
}

// With drag selection a press starts a run of rows; each new end unmarks
// the run before and marks the new one, and the release ends the run.
TEST_F(GridSelectionTest, DraggedRowsReplaceTheRunBefore) {
  modes.multiRowSelect = true;
  modes.dragRows = true;
  Press(4, 0);
  ASSERT_TRUE(m_selection.DraggingRows());
  m_selection.MarkDraggedRows(7);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{4, 5, 6, 7}));
  m_selection.MarkDraggedRows(2);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(m_selection.DragEnd(), 2);
  m_selection.EndPress();
  EXPECT_FALSE(m_selection.DraggingRows());
  // A Ctrl press on a marked row toggles it instead of dragging.
  Press(3, 0, false, /*ctrl=*/true);
  EXPECT_FALSE(m_selection.DraggingRows());
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{2, 4}));
}

// Space: Ctrl toggles the row, Shift marks from the anchor, alone it
// marks the row, the only one once several were marked.
TEST_F(GridSelectionTest, SpaceKeyMarksTogglesAndRanges) {
  m_selection.ApplySpaceKey(1, false, false);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{1}));
  m_selection.ApplySpaceKey(3, false, /*ctrl=*/true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{1, 3}));
  EXPECT_EQ(m_selection.MarkBreadth(), 2);
  m_selection.ApplySpaceKey(3, false, true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{1}));
  m_selection.ApplySpaceKey(5, /*shift=*/true, /*ctrl=*/true);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{1, 3, 4, 5}));
  m_selection.ApplySpaceKey(8, false, false);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{8}));
  EXPECT_EQ(m_selection.MarkBreadth(), 1);
}

// After the data set changed, the list is read back from its marks (with
// MultiRowSelect) or the current row is the only mark.
TEST_F(GridSelectionTest, RebuildReadsTheDataSetsMarks) {
  m_marks.MarkRows(2, 3);
  m_marks.SetRowMark(6, 1);
  m_selection.RebuildMarks(/*multiRowSelect=*/true, /*addSelectRows=*/false, /*currentRow=*/3);
  EXPECT_EQ(m_selection.MarkedRows(), (std::vector<int>{2, 3, 6}));
  EXPECT_EQ(m_selection.AnchorRow(), 3);
  EXPECT_EQ(m_selection.MarkBreadth(), 2);

  m_selection.RebuildMarks(false, false, 5);
  EXPECT_EQ(m_marks.Marked(), (std::vector<int>{5}));
  EXPECT_EQ(m_selection.MarkBreadth(), 1);

  // Without a current row nothing is marked.
  m_selection.MarkOnlyCurrentRow(-1, false);
  EXPECT_EQ(m_marks.Marked(), std::vector<int>{});
  EXPECT_EQ(m_selection.MarkBreadth(), 0);
}

}  // namespace
}  // namespace folio::grid
